#pragma once

// Draws a laid-out run: the opaque rectangle and background, the glyphs (one positioned glyph
// run per face, not one call per character), then underline and strikeout, all turned with the
// text. Or, while a path is being recorded, gives the glyphs' outlines instead.

#include "playback/text/GaspTable.h"
#include "playback/text/GlyphMapping.h"
#include "playback/text/TextLayout.h"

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
    // How the glyphs are rasterized when the page says (GDI+'s text rendering hint); otherwise
    // as each face's 'gasp' table asks.
    std::optional<GlyphRendering> rendering;
};

// Paints a run laid out in output coordinates onto a painter already clipped to the context's
// clip. The painter's transform is left at the identity.
void paintRun(QPainter& painter, const TextFrame& frame, const RunLayout& layout, RunGlyphs& glyphs,
              const TextPaint& paint);

// Paints only the opaque rectangle, for runs without characters.
void paintOpaqueArea(QPainter& painter, const TextPaint& paint);
// The same for an upright rectangle on the output (in pixels).
void paintOpaqueRectangle(QPainter& painter, const QRectF& area, const QColor& background);

// The glyphs' outlines, in the coordinates the run was laid out in.
QPainterPath runOutline(const TextFrame& frame, const RunLayout& layout, const RunGlyphs& glyphs);

} // namespace emf
