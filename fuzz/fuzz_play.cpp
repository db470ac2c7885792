// libFuzzer target: opens a metafile from the fuzzer's bytes and plays it into an image of a
// size the input chooses (its last byte), from a thumbnail to a maximised window: costs that
// grow with the output size show only there. It plays the preview's picture and then the EMF+
// picture (a page without EMF+ records plays its GDI records twice). Any crash, sanitizer
// report, timeout or runaway allocation is a finding.
//
// Playback stops after a time limit, as the viewer's does after its own: a page that is slow
// only in sum (and many are, under the sanitizers and the fuzzer's tracing, which make it ten
// to thirty times slower) ends there. An input that still runs past the fuzzer's limit of a
// second has a single step that ignores the playback's limit: the cost no limit can save a
// window from.

#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace {

// The reference size first: a well-formed metafile ends in EMR_EOF, whose last byte is 0.
constexpr QSize kSizes[] = {{600, 848}, {234, 331}, {2000, 2000}, {1643, 930}, {150, 212}, {1240, 1754}, {848, 600}};
constexpr std::chrono::milliseconds kTimeLimit(300);

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text playback needs the font database, hence an application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto metafile = emf::Metafile::fromBytes(std::as_bytes(std::span(data, size)));
    if (!metafile)
        return 0;
    const QSize output = kSizes[data[size - 1] % std::size(kSizes)];
    QImage image(output, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const emf::Picture picture : {emf::Picture::Preview, emf::Picture::Plus}) {
        image.fill(Qt::white);
        emf::play(*metafile, painter, QRectF(QPointF(0, 0), QSizeF(output)), picture, kTimeLimit);
    }
    return 0;
}
