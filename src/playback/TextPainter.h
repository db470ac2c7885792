#pragma once

// Draws a laid-out run: the opaque rectangle and background, the glyphs (one positioned glyph
// run per face, not one call per character), then underline and strikeout, all turned with the
// text. Or, while a path is being recorded, gives the glyphs' outlines instead.

#include "playback/GlyphMapping.h"
#include "playback/TextLayout.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace emf {

struct TextPaint {
    QColor text;
    QColor background;
    bool opaqueCells = false;             // the background mode is OPAQUE
    std::optional<QPolygonF> opaqueArea;  // ETO_OPAQUE, output coordinates
    std::optional<QPolygonF> clipArea;    // ETO_CLIPPED, output coordinates
};

// Paints onto a painter already set up with the context's clip; leaves its transform as it
// found it only for the clip, so callers set theirs again before drawing.
void paintRun(QPainter& painter, const QTransform& deviceToOutput, const TextFrame& frame, const RunLayout& layout,
              RunGlyphs& glyphs, const TextPaint& paint);

// The glyphs' outlines, in reference device pixels.
QPainterPath runOutline(const TextFrame& frame, const RunLayout& layout, const RunGlyphs& glyphs);

} // namespace emf
