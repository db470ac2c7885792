#pragma once

// Small EMF+ pages for the player's tests: a reference device that puts one device pixel on
// one output pixel, an EMF+ header at 100 dpi (an inch is 100 pixels, a point 100/72), the
// records a test writes, and questions about the rendered pixels.

#include "EmfWriter.h"
#include "InkPixels.h"
#include "PlusWriter.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <span>

namespace plustest {

using emfwriter::Payload;
using emfwriter::PlusBrush;
using emfwriter::PlusPoint;
using emfwriter::PlusRect;
using emfwriter::PlusWriter;

constexpr std::uint32_t kOpaqueBlack = 0xFF000000, kOpaqueRed = 0xFFFF0000, kOpaqueBlue = 0xFF0000FF,
                        kOpaqueGreen = 0xFF00FF00, kOpaqueWhite = 0xFFFFFFFF;

// EMF+ record types the writer has no helper for, and the property values.
namespace type {
constexpr std::uint16_t SetAntiAliasMode = 0x401E, SetTextRenderingHint = 0x401F, SetInterpolationMode = 0x4021,
                        SetPixelOffsetMode = 0x4022, SetCompositingMode = 0x4023;
}
constexpr int kUnitWorld = 0, kUnitDisplay = 1, kUnitPixel = 2, kUnitPoint = 3, kUnitInch = 4, kUnitDocument = 5,
              kUnitMillimeter = 6;
constexpr int kReplace = 0, kIntersect = 1, kUnion = 2, kXor = 3, kExclude = 4, kComplement = 5;

class PlusPage {
public:
    explicit PlusPage(int width = 100, int height = 100, bool dual = false)
        : width_(width), height_(height), emf_(width * 100 + 1, height * 100 + 1, width, height, width, height),
          plus_(emf_)
    {
        plus_.header(dual, 100, 100);
    }

    PlusWriter& plus() { return plus_; }
    emfwriter::EmfWriter& emf() { return emf_; }

    // A solid pen object of the width (world units) and colour, at slot id.
    void pen(int id, float width, std::uint32_t argb = kOpaqueBlack, const emfwriter::PlusPenStyle& style = {})
    {
        plus_.object(emfwriter::plusobject::kPen, id, PlusWriter::pen(width, PlusWriter::solidBrush(argb), style));
    }
    void brush(int id, const Payload& brush) { plus_.object(emfwriter::plusobject::kBrush, id, brush); }
    void fill(PlusRect rect, std::uint32_t argb = kOpaqueBlack) { plus_.fillRects(PlusBrush::color(argb), {rect}); }

    // Plays the page onto an image of its own size, white unless said otherwise; with a clip,
    // through a painter clipped to it, as a band of the page is drawn.
    QImage render(emf::Picture picture = emf::Picture::Plus, QImage::Format format = QImage::Format_RGB32,
                  QColor background = Qt::white, const QRect& clip = {})
    {
        plus_.endOfFile();
        const QByteArray bytes = emf_.finish();
        QImage image(width_, height_, format);
        image.fill(background);
        const auto metafile =
            emf::Metafile::fromBytes(std::as_bytes(std::span<const char>(bytes.constData(), std::size_t(bytes.size()))));
        if (metafile) {
            QPainter painter(&image);
            if (!clip.isNull())
                painter.setClipRect(clip);
            emf::play(*metafile, painter, QRectF(0, 0, width_, height_), picture);
        }
        return image;
    }

private:
    int width_, height_;
    emfwriter::EmfWriter emf_;
    PlusWriter plus_;
};

using testsupport::ink;
using testsupport::inkBounds;
using testsupport::inkCount;

// Ink at the pixel or one of its eight neighbours: for points on thin lines.
inline bool inkNear(const QImage& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (ink(image, x + dx, y + dy))
                return true;
    return false;
}

inline QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

} // namespace plustest
