#pragma once

#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace emf {

class RecordPlayer;
struct LogPen;

// The selected pen, ready for a painter that works in output pixels.
struct StrokeStyle {
    QPen pen = QPen(Qt::NoPen); // Qt::NoPen for PS_NULL
    double width = 1.0;         // in output pixels, a whole number
    bool insideFrame = false;   // PS_INSIDEFRAME: closed shapes shrink so the line stays inside
    bool styled = false;        // dashed or dotted: an opaque background fills the gaps

    bool draws() const { return pen.style() != Qt::NoPen; }
    // Where the line's centre runs, right and down of the vertices: GDI draws a line of odd
    // width through the pixels of its vertices (their centres, half a pixel in), one of even
    // width along their top left corners, half its width on either side.
    double offset() const { return std::fmod(width, 2.0) == 1.0 ? 0.5 : 0.0; }
    // Even widths also move slanted lines (see placedForEvenWidthStroke).
    bool evenWidth() const { return std::fmod(width, 2.0) == 0.0; }
};

// How GDI draws a pen on the device it plays on:
// - A cosmetic pen (ExtCreatePen's PS_COSMETIC, CreatePen's width 0) is one pixel wide, its
//   dashes counted in pixels; PS_ALTERNATE lights every other pixel.
// - A geometric pen is as wide as its logical width maps to, rounded to whole pixels and never
//   thinner than one; it has end caps and joins (round unless the style says otherwise), and
//   its dashes and user styles scale with it.
// - CreatePen's dashed styles hold only while the pen is at most one pixel wide on the device;
//   a wider pen draws solid.
// Pen widths are measured along the logical x axis.
StrokeStyle strokeStyle(const RecordPlayer& player, const LogPen& pen);
StrokeStyle currentStroke(const RecordPlayer& player);

// How far the selected pen's line may reach past the figure it strokes, in output pixels:
// its width (a miter's length), and a pixel or two of antialiasing. Without building the pen.
double penReach(const RecordPlayer& player);

// True when the selected pen draws nothing.
bool penIsNull(const RecordPlayer& player);

// The dashes of a wide pen are outlines of their own, which Qt builds in memory before it
// fills them: along a figure that would take more of them than any page shows (a fine user
// style along a long, self-crossing line), the pen draws solid instead.
void limitDashes(StrokeStyle& stroke, const QPainterPath& figure);

} // namespace emf
