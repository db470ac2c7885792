#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRgb>

#include <array>
#include <cstddef>

namespace emf {

// The premultiplied colour a brush lays on each device pixel, exactly as the painter's own
// fill would lay it, for the rasterizer to blend row by row without asking Qt to fill.
//
// A brush that repeats by whole pixels (Qt's patterns, a texture moved but not turned or
// scaled) is asked of Qt once over one row of copies of its tile, which then repeats: those
// are the hatches of thousands of small figures, each of which cost Qt's rasterizer its whole
// set-up and a hand-off to its thread pool. A gradient is painted by Qt over the figure's box,
// a rectangle Qt fills without its rasterizer (its colours a level apart at most where Qt's
// step along a row starts elsewhere). Turned and scaled textures are left to Qt.
class BrushColours {
public:
    // Whether a brush can be laid this way by the painter: one Qt fills in device
    // coordinates (no painter transform, gradients in logical mode), a gradient or a
    // repeating one.
    static bool takes(const QPainter& painter, const QBrush& brush);

    // Prepares the colours of brush, filled by painter, over box (device pixels).
    void prepare(const QPainter& painter, const QBrush& brush, const QRect& box);

    // The colours of row y from x on, in the prepared box, as far as reach(x) says.
    const QRgb* at(int y, int x) const
    {
        if (!tiled_)
            return reinterpret_cast<const QRgb*>(box_.constScanLine(y - boxCorner_.y())) + (x - boxCorner_.x());
        const QImage& colours = tile_->colours;
        return reinterpret_cast<const QRgb*>(colours.constScanLine(wrap(y, colours.height()))) + wrap(x, tile_->period);
    }
    // How many pixels from x on at() hands over in one piece.
    int reach(int x) const { return tiled_ ? tile_->colours.width() - wrap(x, tile_->period) : boxEnd_ - x; }
    // Whether every colour is opaque.
    bool opaque() const { return opaque_; }

private:
    static int wrap(int v, int n)
    {
        const int r = v % n;
        return r < 0 ? r + n : r;
    }
    bool prepareTile(const QPainter& painter, const QBrush& brush);
    void prepareBox(const QPainter& painter, const QBrush& brush, const QRect& box);

    // A repeating brush's colours from device pixel (0, 0), over its height and a whole
    // number of its widths (its period), and the brush and origin they were made for. The
    // last few are kept: a page's swatches take turns with a handful of hatches.
    struct Tile {
        QBrush brush;
        QPointF origin;
        QPainter::RenderHints hints;
        QImage colours;
        int period = 1;
    };
    std::array<Tile, 8> tiles_;
    std::size_t nextTile_ = 0;
    const Tile* tile_ = nullptr;
    bool tiled_ = false;
    bool opaque_ = false;
    // Any other brush: its colours over the box (kept from fill to fill, grown as needed).
    QImage box_;
    QPoint boxCorner_;
    int boxEnd_ = 0;
};

} // namespace emf
