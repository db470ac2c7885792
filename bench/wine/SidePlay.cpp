// Our side of bench/wine-side-by-side.sh, the twin of wine_play.c with the same arguments and
// output:
//   quorvel_side_play WIDTH HEIGHT REPEATS keep|new FILE...
// For each file, one untimed play first (faces and caches warm, the file known to open), then
// REPEATS timed plays, each: open, a white page, play, close, with the preview's own drawing
// function. With "keep" the page is allocated once per size, as the viewer keeps its preview
// bitmap between redraws; with "new" every timed play allocates its own and frees it.
// Prints "name<TAB>median ms" per file, or "name<TAB>failed".

#include "metafile/Metafile.h"
#include "playback/PreviewBitmap.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool playOnce(QImage& page, const char* path, QSize size)
{
    const auto metafile = emf::Metafile::open(path);
    if (!metafile)
        return false;
    emf::drawPreview(page, size, 1, &*metafile, false);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6 || (std::strcmp(argv[4], "keep") != 0 && std::strcmp(argv[4], "new") != 0)) {
        std::fputs("usage: quorvel_side_play WIDTH HEIGHT REPEATS keep|new FILE...\n", stderr);
        return 2;
    }
    const QSize size(std::atoi(argv[1]), std::atoi(argv[2]));
    const int repeats = std::atoi(argv[3]);
    const bool fresh = std::strcmp(argv[4], "new") == 0;
    if (size.isEmpty() || repeats <= 0) {
        std::fputs("quorvel_side_play: WIDTH, HEIGHT and REPEATS must be positive\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    QImage kept(size, QImage::Format_RGB32);
    std::vector<double> times(std::size_t(repeats), 0.0);
    for (int f = 5; f < argc; ++f) {
        const std::string name = std::filesystem::path(argv[f]).filename().string();
        bool ok = playOnce(kept, argv[f], size);
        for (int r = 0; r < repeats && ok; ++r) {
            QElapsedTimer timer;
            timer.start();
            if (fresh) {
                QImage page;
                ok = playOnce(page, argv[f], size);
            } else {
                ok = playOnce(kept, argv[f], size);
            }
            times[std::size_t(r)] = timer.nsecsElapsed() / 1e6;
        }
        if (!ok) {
            std::printf("%s\tfailed\n", name.c_str());
        } else {
            std::sort(times.begin(), times.end());
            std::printf("%s\t%.3f\n", name.c_str(), times[times.size() / 2]);
        }
        std::fflush(stdout);
    }
    return 0;
}
