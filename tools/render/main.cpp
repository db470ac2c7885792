// quorvel-render: plays enhanced metafiles into PNG images with the viewer's own engine and
// preview rules (white background, picture frame stretched onto the image, landscape pages
// into the top half).

#include "metafile/Metafile.h"
#ifdef QUORVEL_RENDER_JOBS
#include "JobRender.h"
#endif
#include "PlusListing.h"
#include "playback/Player.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kExitDrawn = 0;
constexpr int kExitNotMetafile = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: quorvel-render [--size WxH] [--landscape] [--plus] [--repeat N] [--stats] INPUT.emf OUTPUT.png\n"
    "       quorvel-render --job JOB.ini --out-dir DIR [--size WxH]\n"
    "       quorvel-render --list-plus INPUT.emf\n";

struct Options {
    int width = 600;
    int height = 848;
    bool landscape = false;
    int repeat = 1;
    bool stats = false;
    bool plus = false; // --plus: the EMF+ records of a page that has them
    std::string input;
    QString output;
    std::string job; // --job: every page of a job into outDir
    std::string listPlus; // --list-plus: the EMF+ records of a page, as text
    QString outDir;
};

bool parseSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000)
        return false;
    width = w;
    height = h;
    return true;
}

std::optional<Options> parseArguments(const std::vector<std::string>& args)
{
    Options options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--size" && hasValue) {
            if (!parseSize(args[++i], options.width, options.height))
                return std::nullopt;
        } else if (arg == "--repeat" && hasValue) {
            options.repeat = std::atoi(args[++i].c_str());
            if (options.repeat < 1)
                return std::nullopt;
        } else if (arg == "--list-plus" && hasValue) {
            options.listPlus = args[++i];
        } else if (arg == "--job" && hasValue) {
            options.job = args[++i];
        } else if (arg == "--out-dir" && hasValue) {
            options.outDir = QFile::decodeName(args[++i].c_str());
        } else if (arg == "--landscape") {
            options.landscape = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--plus") {
            options.plus = true;
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (!options.listPlus.empty())
        return args.size() == 2 ? std::optional<Options>(options) : std::nullopt;
    if (!options.job.empty() || !options.outDir.isEmpty()) {
        // A job brings its own pages and orientation.
        if (options.job.empty() || options.outDir.isEmpty() || !positional.empty() || options.landscape
            || options.stats || options.plus || options.repeat != 1)
            return std::nullopt;
        return options;
    }
    if (positional.size() != 2)
        return std::nullopt;
    options.input = positional[0];
    options.output = QFile::decodeName(positional[1].c_str());
    return options;
}

struct Rendering {
    QImage image;
    emf::PlaybackStats stats;
    double medianMs = 0;
};

// Opens and plays the file repeat times onto a white page, as the preview does on every
// redraw; the time of each is open + fill + play (the page is allocated once, as the preview
// keeps its image). The first opening has already been checked by the caller.
Rendering render(const Options& options)
{
    Rendering result;
    result.image = QImage(options.width, options.height, QImage::Format_RGB32);
    std::vector<double> times;
    for (int i = 0; i < options.repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        result.image.fill(Qt::white);
        const auto metafile = emf::Metafile::open(options.input);
        if (metafile) {
            QPainter painter(&result.image);
            const int bottom = options.landscape ? options.height / 2 : options.height;
            result.stats = emf::play(*metafile, painter, QRectF(0, 0, options.width, bottom),
                                     options.plus ? emf::Picture::Plus : emf::Picture::Preview);
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    result.medianMs = times[times.size() / 2];
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // A batch tool: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto options = parseArguments(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    if (!options->listPlus.empty())
        return listPlusRecords(options->listPlus, stdout);
    if (!options->job.empty()) {
#ifdef QUORVEL_RENDER_JOBS
        return renderJob(options->job, options->outDir, QSize(options->width, options->height), argc, argv);
#else
        std::fputs("quorvel-render: this build has no job support (--job)\n", stderr);
        return kExitUsage;
#endif
    }
    // Refused before the application starts, so that the error is the only line printed.
    if (!emf::Metafile::open(options->input)) {
        std::error_code error;
        const bool exists = std::filesystem::exists(options->input, error);
        std::fprintf(stderr, "quorvel-render: %s: %s\n", options->input.c_str(),
                     exists ? "not an enhanced metafile" : "no such file");
        return kExitNotMetafile;
    }
    QGuiApplication app(argc, argv);
    const auto rendering = render(*options);
    if (!rendering.image.save(options->output, "PNG")) {
        std::fprintf(stderr, "quorvel-render: cannot write %s\n", qPrintable(options->output));
        return kExitNotMetafile;
    }
    if (options->stats)
        std::printf("records=%d unsupported=%d ms=%.2f\n", rendering.stats.records, rendering.stats.unsupported,
                    rendering.medianMs);
    return kExitDrawn;
}
