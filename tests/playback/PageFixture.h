#pragma once

// Small pages for the vector playback tests: a metafile whose reference device maps one
// logical unit (MM_TEXT) onto one output pixel, the records the tests need, and questions
// about the rendered pixels.

#include "EmfWriter.h"
#include "InkPixels.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace playbacktest {

using emfwriter::Payload;
using emfwriter::Point;

constexpr std::uint32_t rgb(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

constexpr std::uint32_t kBlack = rgb(0, 0, 0);
constexpr std::uint32_t kRed = rgb(255, 0, 0);
constexpr std::uint32_t kBlue = rgb(0, 0, 255);

// Object indexes the tests use; the page reserves them all.
constexpr int kPen = 1, kBrush = 2, kSpare = 3, kLastIndex = 8;

// Stock objects, as SelectObject names them.
constexpr std::uint32_t kNullBrush = 0x80000005, kNullPen = 0x80000008, kBlackPen = 0x80000007;

// GDI's constants the tests write.
namespace gdi {
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5, PS_INSIDEFRAME = 6, PS_USERSTYLE = 7,
              PS_ALTERNATE = 8;
constexpr int PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200;
constexpr int PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000;
constexpr int PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000;
constexpr int BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3;
constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;
constexpr std::uint8_t PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;
} // namespace gdi

// Record types the writer has no helper for.
namespace type {
constexpr std::uint32_t PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6,
                        PolyPolyline = 7, PolyPolygon = 8, OffsetClipRgn = 26, SetMetaRgn = 28,
                        ScaleViewportExtEx = 31, ScaleWindowExtEx = 32, ModifyWorldTransform = 36,
                        AngleArc = 41, Arc = 45, Chord = 46, Pie = 47, ArcTo = 55, PolyDraw = 56,
                        SetArcDirection = 57, SetMiterLimit = 58, FlattenPath = 65, WidenPath = 66,
                        SelectClipPath = 67, AbortPath = 68, ExtSelectClipRgn = 75, PolyBezier16 = 85,
                        Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88, PolylineTo16 = 89,
                        PolyPolyline16 = 90, PolyPolygon16 = 91, PolyDraw16 = 92, ExtCreatePen = 95;
}

// A page of width x height pixels, one logical unit per pixel until a test changes the mapping.
class Page {
public:
    explicit Page(int width = 100, int height = 100)
        : width_(width), height_(height),
          // 1 mm per device pixel; a frame one hundredth of a millimetre wider than the page
          // so that its right edge (frame right - left) spans exactly the page.
          writer_(width * 100 + 1, height * 100 + 1, width, height, width, height)
    {
        // The object table is sized by the highest index created: reserve the tests' indexes.
        writer_.createBrush(kLastIndex, gdi::BS_NULL, 0);
    }

    emfwriter::EmfWriter& w() { return writer_; }

    void pen(int style, int width, std::uint32_t color = kBlack)
    {
        writer_.createPen(kPen, style, width, color);
        writer_.selectObject(kPen);
    }
    // ExtCreatePen with a solid or hatched brush and optional user style entries.
    void extPen(int style, int width, std::uint32_t color = kBlack, const std::vector<std::uint32_t>& entries = {},
                int brushStyle = gdi::BS_SOLID, int hatch = 0)
    {
        Payload p;
        p.u32(kPen).u32(0).u32(0).u32(0).u32(0); // no brush bitmap
        p.u32(std::uint32_t(style)).u32(std::uint32_t(width)).u32(std::uint32_t(brushStyle)).u32(color);
        p.u32(std::uint32_t(hatch)).u32(std::uint32_t(entries.size()));
        for (std::uint32_t e : entries)
            p.u32(e);
        writer_.record(type::ExtCreatePen, p);
        writer_.selectObject(kPen);
    }
    void brush(int style, std::uint32_t color = kBlack, int hatch = 0)
    {
        writer_.createBrush(kBrush, style, color, hatch);
        writer_.selectObject(kBrush);
    }
    void nullPen() { writer_.selectObject(kNullPen); }
    void nullBrush() { writer_.selectObject(kNullBrush); }
    // A solid brush and no pen: figures come out as their filled interior.
    void fillOnly(std::uint32_t color = kBlack)
    {
        nullPen();
        brush(gdi::BS_SOLID, color);
    }
    // A one-pixel pen and no brush: figures come out as their outline.
    void outlineOnly(std::uint32_t color = kBlack)
    {
        pen(gdi::PS_SOLID, 0, color);
        nullBrush();
    }

    void poly(std::uint32_t type, const std::vector<Point>& points, bool sixteenBit)
    {
        Payload p;
        p.rect(0, 0, -1, -1).u32(std::uint32_t(points.size()));
        for (const Point& pt : points)
            sixteenBit ? p.i16(std::int16_t(pt.x)).i16(std::int16_t(pt.y)) : p.i32(pt.x).i32(pt.y);
        writer_.record(type, p);
    }
    void polyPoly(std::uint32_t type, const std::vector<std::vector<Point>>& figures, bool sixteenBit)
    {
        writer_.polyPoly(type, figures, sixteenBit);
    }
    void polyDraw(const std::vector<std::pair<Point, std::uint8_t>>& points, bool sixteenBit)
    {
        Payload p;
        p.rect(0, 0, -1, -1).u32(std::uint32_t(points.size()));
        for (const auto& [pt, kind] : points)
            sixteenBit ? p.i16(std::int16_t(pt.x)).i16(std::int16_t(pt.y)) : p.i32(pt.x).i32(pt.y);
        for (const auto& point : points)
            p.u8(point.second);
        writer_.record(sixteenBit ? type::PolyDraw16 : type::PolyDraw, p);
    }
    // Arc, Chord, Pie and ArcTo: the box and the two radial points.
    void arcLike(std::uint32_t type, int l, int t, int r, int b, Point start, Point end)
    {
        writer_.record(type, {l, t, r, b, start.x, start.y, end.x, end.y});
    }
    void angleArc(Point centre, int radius, float start, float sweep)
    {
        Payload p;
        p.i32(centre.x).i32(centre.y).u32(std::uint32_t(radius)).f32(start).f32(sweep);
        writer_.record(type::AngleArc, p);
    }
    void modifyWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy, int mode)
    {
        Payload p;
        p.f32(m11).f32(m12).f32(m21).f32(m22).f32(dx).f32(dy).u32(std::uint32_t(mode));
        writer_.record(type::ModifyWorldTransform, p);
    }
    // EMR_EXTSELECTCLIPRGN with rectangles in device pixels; none at all for a null region.
    void selectClipRegion(int mode, const std::vector<QRect>& rects, bool nullRegion = false)
    {
        writer_.extSelectClipRgn(mode, rects, nullRegion);
    }
    void fillPage() { writer_.rectangle(-10, -10, width_ + 10, height_ + 10); }

    // The finished metafile, for a test that plays it its own way.
    QByteArray bytes() { return writer_.finish(); }

    // Plays the page onto a white image of its own size (or another size).
    QImage render() { return render(width_, height_); }
    QImage render(int width, int height) { return render(QSize(width, height), QRectF(0, 0, width, height)); }
    // Plays the page onto part of a larger image.
    QImage render(QSize imageSize, const QRectF& destination)
    {
        const QByteArray bytes = writer_.finish();
        QImage image(imageSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        const auto metafile =
            emf::Metafile::fromBytes(std::as_bytes(std::span<const char>(bytes.constData(), std::size_t(bytes.size()))));
        if (metafile) {
            QPainter painter(&image);
            emf::play(*metafile, painter, destination);
        }
        return image;
    }

private:
    int width_, height_;
    emfwriter::EmfWriter writer_;
};

using testsupport::ink;
using testsupport::inkBounds;
using testsupport::inkCount;

inline bool white(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// The lengths of the ink and gap runs along row y from x0 to x1 (exclusive), ink first.
inline std::vector<int> runsAlongRow(const QImage& image, int y, int x0, int x1)
{
    std::vector<int> runs;
    bool current = true;
    int length = 0;
    for (int x = x0; x < x1; ++x) {
        if (ink(image, x, y) == current) {
            ++length;
        } else {
            runs.push_back(length);
            current = !current;
            length = 1;
        }
    }
    runs.push_back(length);
    return runs;
}

// The ink rows crossing column x.
inline std::vector<int> inkRowsAt(const QImage& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (ink(image, x, y))
            rows.push_back(y);
    return rows;
}

} // namespace playbacktest
