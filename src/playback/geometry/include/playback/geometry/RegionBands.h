#pragma once

#include <QRect>
#include <QRegion>

#include <span>
#include <vector>

namespace emf {

// Regions built in one pass, in the form GDI and QRegion store them: bands of whole rows from
// top to bottom, each band a run of rectangles of the same rows from left to right, no two of
// them touching; a band with the same runs as the band right above it is part of that band.
// QRegion's own union adds one rectangle at a time and costs the square of their number: these
// builders cost what they are given and what they make.

// A run of pixels on a row, right end excluded.
struct Span {
    int left = 0;
    int right = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// Collects bands from top to bottom and hands out the finished region.
class BandWriter {
public:
    // Rows top to bottom (excluded) hold these runs: sorted, none empty, none touching the next.
    // Bands come in order and do not overlap; an empty list of runs leaves the rows out.
    void add(int top, int bottom, std::span<const Span> runs);
    QRegion finish();

private:
    std::vector<QRect> rects_;
    std::size_t lastBand_ = 0; // the first rectangle of the last band
    int lastBottom_ = 0;       // the row below the last band
    bool joinable_ = false;    // the last band ends where the next may begin
};

// The union of rectangles given in any order, overlapping or not, within box.
QRegion regionFromRects(std::span<const QRect> rects, const QRect& box);

} // namespace emf
