#pragma once

// Where the glyphs of a text run go: the geometry of GDI's text output. Nothing here draws.
//
// The device is the one drawn on: the output, the picture frame's mapping onto it included.
// Glyphs are described in em space: x along the glyph's baseline, y down, one unit per em.
// GM_COMPATIBLE lays the run out on the device: only the font's height is scaled by the
// mapping, its width keeps its own proportions, and the glyphs stay upright, never mirrored,
// however the mapping flips the axes; the escapement turns the run counter-clockwise as the
// page is seen, clockwise where the mapping mirrors it. GM_ADVANCED lays the run out in logical
// space and lets the whole world-to-device transform act on it, so a mirroring or shearing
// transform mirrors or shears the glyphs, and the orientation turns the glyphs apart from the
// baseline.

#include "playback/text/FaceMetrics.h"

#include <QPointF>
#include <QPolygonF>
#include <QTransform>

#include <cstdint>
#include <vector>

namespace emf {

namespace align {
constexpr std::uint32_t kUpdateCp = 0x0001;
constexpr std::uint32_t kHorizontalMask = 0x0006;
constexpr std::uint32_t kLeft = 0x0000, kRight = 0x0002, kCenter = 0x0006;
constexpr std::uint32_t kVerticalMask = 0x0018;
constexpr std::uint32_t kTop = 0x0000, kBottom = 0x0008, kBaseline = 0x0018;
} // namespace align

// The space a run is laid out in.
struct TextSpace {
    QTransform logicalToDevice;
    bool advanced = false;           // the record's graphics mode is GM_ADVANCED
    double devicePixelsPerInch = 96; // vertically: the unit of the default font height
    // Upright runs put their reference point, cell offsets and glyph origins on whole pixels,
    // as GDI does; left off for outlines.
    bool snapToPixels = false;
};

// What the layout needs of the selected font.
struct TextFont {
    std::int32_t height = 0;      // LOGFONT: < 0 em height, > 0 cell height, 0 a default
    std::int32_t width = 0;       // average character width, 0 for the face's own
    std::int32_t escapement = 0;  // tenths of a degree
    std::int32_t orientation = 0; // tenths of a degree
    FaceMetrics metrics;
};

// The frame of a run: how big the glyphs are and where advances point.
class TextFrame {
public:
    TextFrame(const TextSpace& space, const TextFont& font);

    // False for a degenerate mapping or font size: nothing can be drawn.
    bool isValid() const { return valid_; }
    // Em space to device pixels (linear).
    const QTransform& glyphToDevice() const { return glyphToDevice_; }
    // An advance in logical units, (along the baseline, towards the glyph's top) to a device
    // vector.
    QPointF advanceToDevice(QPointF logical) const { return advanceToDevice_.map(logical); }
    // The logical advance of a glyph the font advances by em ems.
    double logicalAdvance(double em) const { return em * logicalPerEm_; }
    const FaceMetrics& metrics() const { return metrics_; }

private:
    QTransform glyphToDevice_;
    QTransform advanceToDevice_;
    double logicalPerEm_ = 0;
    FaceMetrics metrics_;
    bool valid_ = false;
};

// A run laid out, in device pixels.
struct RunLayout {
    std::vector<QPointF> origins; // each glyph's origin on the baseline
    QPolygonF cell;               // the character cells, for an opaque background
    QPolygonF underline;          // empty unless asked for
    QPolygonF strikeout;
    QPointF nextPosition;         // logical: the current position after the run (TA_UPDATECP)
};

struct Decorations {
    bool underline = false;
    bool strikeout = false;
};

// Lays a run out from its reference point (logical) with the advances (logical units, one
// per glyph) and the text alignment. Underline and strikeout are at least a device pixel
// thick.
RunLayout layOutRun(const TextFrame& frame, const TextSpace& space, const std::vector<QPointF>& advances,
                    QPointF reference, std::uint32_t textAlign, Decorations decorations);

} // namespace emf
