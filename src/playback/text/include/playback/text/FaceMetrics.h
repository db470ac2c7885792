#pragma once

// The metrics GDI lays text out with, read from a face's own tables, as fractions of its em.

class QRawFont;

namespace emf {

struct FaceMetrics {
    // The cell: usWinAscent above and usWinDescent below the baseline (tmAscent, tmDescent).
    double ascent = 0.9;
    double descent = 0.2;
    double averageCharWidth = 0.5; // xAvgCharWidth, the unit of a LOGFONT's width
    // Distances below (underline) and above (strikeout) the baseline, and line thicknesses.
    double underlinePosition = 0.1;
    double underlineThickness = 0.05;
    double strikeoutPosition = 0.26;
    double strikeoutThickness = 0.05;
    // From one baseline to the next in a paragraph: the 'hhea' ascender, descender and line
    // gap (what GDI+ spaces lines by); the cell's height when the table lacks them.
    double lineSpacing = 1.1;

    double cellHeight() const { return ascent + descent; }
};

// The face's metrics from its 'head', 'hhea', 'OS/2' and 'post' tables; what a table lacks
// comes from the font engine's own figures.
FaceMetrics readFaceMetrics(const QRawFont& font);

} // namespace emf
