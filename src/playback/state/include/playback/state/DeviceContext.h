#pragma once

#include "metafile/Geometry.h"
#include "playback/state/ClipArea.h"
#include "playback/state/GdiObjects.h"

#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <cstdint>

namespace emf {

// GDI's modes and their defaults, as the records name them.
namespace mode {
constexpr std::uint32_t kMapText = 1, kMapLoMetric = 2, kMapHiMetric = 3, kMapLoEnglish = 4, kMapHiEnglish = 5,
                        kMapTwips = 6, kMapIsotropic = 7, kMapAnisotropic = 8;
constexpr std::uint32_t kTransparent = 1, kOpaque = 2;
constexpr std::uint32_t kAlternate = 1, kWinding = 2;
constexpr std::uint32_t kCounterClockwise = 1, kClockwise = 2;
constexpr std::uint32_t kGraphicsCompatible = 1, kGraphicsAdvanced = 2;
constexpr std::uint32_t kRop2CopyPen = 13;
constexpr std::uint32_t kBlackOnWhite = 1;
} // namespace mode

// The path being recorded between EMR_BEGINPATH and EMR_ENDPATH, and the finished path until
// a record uses it. Points are kept in output pixels, where GDI keeps them (on its device), so
// a path built under one transform and filled under another lands where it was recorded.
struct PathState {
    bool recording = false;  // between BeginPath and EndPath
    bool closed = false;     // EndPath seen: ready to fill, stroke or clip
    bool figureOpen = false; // the last figure ends at the current position and goes on from it
    bool full = false;       // the size cap was reached: later figures are left out
    // WidenPath made the figures a pen's outline: their area is what the winding rule fills
    // (the pen's whole stroke), whatever the fill mode.
    bool widened = false;
    QPainterPath output;
};

// The state of the playback device context: everything SaveDC saves and RestoreDC brings back.
// A plain value: saving copies it, and the objects in it are shared, immutable references.
struct DeviceContext {
    // Mapping: logical -> (world) -> page -> (window/viewport) -> reference device pixels.
    std::uint32_t mapMode = mode::kMapText;
    PointL windowOrg;
    SizeL windowExt{1, 1};
    PointL viewportOrg;
    SizeL viewportExt{1, 1};
    QTransform world;
    std::uint32_t graphicsMode = mode::kGraphicsCompatible;

    // Selected objects; never null once playback has started.
    PenRef pen;
    BrushRef brush;
    FontRef font;
    PaletteRef palette;
    // DC_PEN and DC_BRUSH colours.
    ColorRef dcPenColor{0, 0, 0, 0};
    ColorRef dcBrushColor{255, 255, 255, 0};

    // Attributes.
    ColorRef textColor{0, 0, 0, 0};
    ColorRef backgroundColor{255, 255, 255, 0};
    std::uint32_t backgroundMode = mode::kOpaque;
    std::uint32_t polyFillMode = mode::kAlternate;
    std::uint32_t rop2 = mode::kRop2CopyPen;
    std::uint32_t stretchBltMode = mode::kBlackOnWhite;
    std::uint32_t textAlign = 0;
    std::uint32_t arcDirection = mode::kCounterClockwise;
    float miterLimit = 10.0f;
    std::int32_t textJustificationExtra = 0;
    std::int32_t textJustificationCount = 0;
    std::int32_t charExtra = 0;
    std::uint32_t mapperFlags = 0;
    std::uint32_t layout = 0;
    PointL brushOrigin;
    QPointF currentPosition; // logical units

    // Clipping, in output coordinates. The effective clip is both intersected.
    ClipArea clip = ClipArea::everything();
    ClipArea metaClip = ClipArea::everything();

    PathState path;
};

} // namespace emf
