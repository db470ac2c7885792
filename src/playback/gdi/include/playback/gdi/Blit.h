#pragma once

// Putting bitmaps on the output: decoding a transfer's source at the resolution its
// destination needs, and drawing it, or the brush, with a raster operation.

#include "metafile/Dib.h"
#include "playback/raster/DibDecoder.h"

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <optional>

namespace emf {

class RecordPlayer;

// The output pixels a transfer touches: a polygon, and when the transfer is axis-aligned the
// whole pixels it covers (edges rounded the same way everywhere, so that tiles meet exactly).
struct OutputArea {
    QPolygonF polygon;
    std::optional<QRect> pixels;
    QRect bounds() const { return pixels ? *pixels : polygon.boundingRect().toAlignedRect(); }
};
// A rectangle under a transform to output coordinates.
OutputArea outputArea(const QTransform& toOutput, const QRectF& rect);

// The transform that maps rect (whose extent may be negative, which mirrors) onto the
// parallelogram with corners topLeft, topRight and bottomLeft.
QTransform rectToParallelogram(const QPointF& origin, const QSizeF& extent, const QPointF& topLeft,
                               const QPointF& topRight, const QPointF& bottomLeft);

// Where a transfer's source lands: its rectangle in top-down bitmap pixels and their mapping
// to the output.
struct BlitPlacement {
    QRectF source; // normalised
    QTransform sourceToOutput;
};

// A decoded source ready to draw: its pixels' mapping to the output (whole output pixels when
// axis-aligned) and whether to smooth when drawing.
struct PlacedImage {
    QImage image;
    QTransform imageToOutput;
    OutputArea area;
    bool smooth = false;
};

struct SourceOptions {
    DibColors colors;
    bool alpha = false;            // keep per-pixel alpha (AlphaBlend)
    bool monochromeReduce = false; // shrink with the stretch mode's AND/OR (1-bit sources)
    std::optional<QRgb> transparent; // source pixels of this colour are left out (TransparentBlt)
    std::uint32_t startScan = 0;     // the scan lines the bits hold (SetDIBitsToDevice)
    std::optional<std::uint32_t> scanCount;
};

// Decodes the part of a bitmap that can show, decimated to the output's resolution. Nothing
// when nothing of it lands inside the clip, or when the bitmap is malformed (then malformed
// is set).
std::optional<PlacedImage> placeSource(RecordPlayer& player, const DibBits& bitmap, const BlitPlacement& placement,
                                       const SourceOptions& options, bool& malformed);

// The colours for a transfer's source: the selected palette, and the text and background
// colours for a monochrome GDI bitmap.
SourceOptions blitSourceOptions(const RecordPlayer& player, const DibBits& bitmap);

// Draws a placed image as it is (SRCCOPY), with a constant opacity.
void drawPlaced(RecordPlayer& player, const PlacedImage& placed, double opacity = 1.0);

// A masked transfer's mask, placed like its source.
struct PlacedMask {
    const PlacedImage* image = nullptr;
    std::uint8_t backgroundOp = 0xAA; // where the mask is 0
};

// Combines brush, source and destination with a ternary operation over area (the source, when
// given, supplies its own area). Pixel exact on image targets; elsewhere Qt's composition
// modes stand in where they can.
void rasterBlit(RecordPlayer& player, const OutputArea& area, std::uint32_t rop, const PlacedImage* source,
                const PlacedMask& mask = {});

} // namespace emf
