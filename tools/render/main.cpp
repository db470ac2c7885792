// quorvel-render: plays enhanced metafiles into PNG images with the viewer's own engine and
// preview rules (white background, picture frame stretched onto the image, landscape pages
// into the top half).

#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kExitDrawn = 0;
constexpr int kExitNotMetafile = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: quorvel-render [--size WxH] [--landscape] [--repeat N] [--stats] INPUT.emf OUTPUT.png\n";

struct Options {
    int width = 600;
    int height = 848;
    bool landscape = false;
    int repeat = 1;
    bool stats = false;
    std::string input;
    QString output;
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
        } else if (arg == "--landscape") {
            options.landscape = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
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

// Opens and plays the file repeat times, as the preview does on every redraw.
std::optional<Rendering> render(const Options& options)
{
    Rendering result;
    std::vector<double> times;
    for (int i = 0; i < options.repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImage image(options.width, options.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        const auto metafile = emf::Metafile::open(options.input);
        if (!metafile)
            return std::nullopt;
        QPainter painter(&image);
        const int bottom = options.landscape ? options.height / 2 : options.height;
        result.stats = emf::play(*metafile, painter, QRectF(0, 0, options.width, bottom));
        painter.end();
        times.push_back(timer.nsecsElapsed() / 1e6);
        result.image = std::move(image);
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
    QGuiApplication app(argc, argv);
    const auto rendering = render(*options);
    if (!rendering) {
        std::fprintf(stderr, "quorvel-render: %s: not an enhanced metafile\n", options->input.c_str());
        return kExitNotMetafile;
    }
    if (!rendering->image.save(options->output, "PNG")) {
        std::fprintf(stderr, "quorvel-render: cannot write %s\n", qPrintable(options->output));
        return kExitNotMetafile;
    }
    if (options->stats)
        std::printf("records=%d unsupported=%d ms=%.2f\n", rendering->stats.records, rendering->stats.unsupported,
                    rendering->medianMs);
    return kExitDrawn;
}
