// libFuzzer target: opens a metafile from the fuzzer's bytes and plays it into a small image,
// the preview's picture and then its EMF+ picture (a page without EMF+ records plays its GDI
// records twice). Any crash, sanitizer report, timeout or runaway allocation is a finding.

#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <span>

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
    QImage image(150, 212, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const emf::Picture picture : {emf::Picture::Preview, emf::Picture::Plus}) {
        image.fill(Qt::white);
        emf::play(*metafile, painter, QRectF(0, 0, image.width(), image.height()), picture);
    }
    return 0;
}
