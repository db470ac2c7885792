// quorvel-render: plays enhanced metafiles into PNG images with the viewer's own engine and
// preview rules (white background, picture frame stretched onto the image, landscape pages
// into the top half).

#include "CommandLine.h"
#include "RenderApplication.h"
#include "RenderExit.h"
#include "metafile/Metafile.h"
#ifdef QUORVEL_RENDER_JOBS
#include "JobRender.h"
#endif
#include "PlusListing.h"
#include "PngFile.h"
#include "playback/PreviewBitmap.h"

#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using render::Options;

struct Rendering {
    QImage image;
    emf::PlaybackStats stats;
    double medianMs = 0;
};

// Opens and plays the file repeat times onto a white page, as the preview does on every
// redraw; the time of each is open + fill + play (the page is allocated once, as the preview
// keeps its image). The first opening has already been checked by the caller.
Rendering drawPage(const Options& options)
{
    Rendering result;
    const QSize size(options.width, options.height);
    result.image = QImage(size, QImage::Format_RGB32); // allocated once: drawPreview reuses it
    std::vector<double> times;
    for (int i = 0; i < options.repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto metafile = emf::Metafile::open(options.input);
        result.stats = emf::drawPreview(result.image, size, 1, metafile ? &*metafile : nullptr, options.landscape,
                                        options.plus ? emf::Picture::Plus : emf::Picture::Preview);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    result.medianMs = times[times.size() / 2];
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    using render::CommandLine;
    // Job files are read in the user's locale, as the viewer reads them.
    std::setlocale(LC_ALL, "");
    // A batch tool: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const CommandLine command = render::parseCommandLine(render::toArguments(argc, argv));
    switch (command.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(command.help), stdout);
        return render::ExitDrawn;
    case CommandLine::Action::ShowVersion:
        std::puts("quorvel-render " QUORVEL_VERSION);
        return render::ExitDrawn;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "quorvel-render: %s\n%s", qPrintable(command.error), render::Usage);
        return render::ExitUsage;
    case CommandLine::Action::Run:
        break;
    }
    const Options& options = command.options;
    if (options.mode == Options::Mode::ListPlus)
        return listPlusRecords(options.listPlus, stdout);
    if (options.mode == Options::Mode::Job) {
#ifdef QUORVEL_RENDER_JOBS
        return renderJob(options.job, options.outDir, QSize(options.width, options.height), options.png, argv[0]);
#else
        std::fputs("quorvel-render: this build has no job support (--job)\n", stderr);
        return render::ExitUsage;
#endif
    }
    // Refused before the application starts, so that the error is the only line printed.
    if (!emf::Metafile::open(options.input)) {
        std::error_code error;
        const bool exists = std::filesystem::exists(options.input, error);
        std::fprintf(stderr, "quorvel-render: %s: %s\n", options.input.c_str(),
                     exists ? "not an enhanced metafile" : "no such file");
        return render::ExitNotDrawn;
    }
    const render::RenderApplication application(argv[0]);
    const auto rendering = drawPage(options);
    if (!render::writePng(rendering.image, options.output, options.png)) {
        std::fprintf(stderr, "quorvel-render: cannot write %s\n", qPrintable(options.output));
        return render::ExitNotWritten;
    }
    if (options.stats)
        std::printf("records=%d unsupported=%d ms=%.2f\n", rendering.stats.records, rendering.stats.unsupported,
                    rendering.medianMs);
    return render::ExitDrawn;
}
