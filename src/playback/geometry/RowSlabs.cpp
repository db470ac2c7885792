#include "RowSlabs.h"

#include <algorithm>
#include <cmath>

namespace emf {

namespace {

// A figure this small is drawn whole: splitting it would cost more than it saves.
constexpr int kMinElements = 64;

// A subpath: its elements [first, end) and the pixel rows its control points reach.
struct Subpath {
    int first = 0;
    int end = 0;
    double top = 0;
    double bottom = 0;
};

std::vector<Subpath> subpathsOf(const QPainterPath& figure)
{
    std::vector<Subpath> subpaths;
    const int count = figure.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        if (e.isMoveTo() || subpaths.empty())
            subpaths.push_back({i, i, e.y, e.y});
        Subpath& s = subpaths.back();
        s.end = i + 1;
        s.top = std::min(s.top, e.y);
        s.bottom = std::max(s.bottom, e.y);
    }
    // Whole rows, and one more either way: the rasterizers round points to a 1/64 grid.
    for (Subpath& s : subpaths) {
        s.top = std::floor(s.top) - 1;
        s.bottom = std::ceil(s.bottom) + 1;
    }
    return subpaths;
}

void append(QPainterPath& path, const QPainterPath& figure, const Subpath& s)
{
    for (int i = s.first; i < s.end; ++i) {
        const QPainterPath::Element& e = figure.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: path.moveTo(e); break;
        case QPainterPath::LineToElement: path.lineTo(e); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < s.end) {
                path.cubicTo(e, figure.elementAt(i + 1), figure.elementAt(i + 2));
                i += 2;
            }
            break;
        default: break;
        }
    }
}

} // namespace

std::vector<QPainterPath> rowSlabs(const QPainterPath& figure)
{
    if (figure.elementCount() < kMinElements)
        return {};
    std::vector<Subpath> subpaths = subpathsOf(figure);
    if (subpaths.size() < 2)
        return {};
    std::stable_sort(subpaths.begin(), subpaths.end(),
                     [](const Subpath& a, const Subpath& b) { return a.top < b.top; });
    std::vector<QPainterPath> slabs;
    double slabBottom = 0;
    for (const Subpath& s : subpaths) {
        if (slabs.empty() || s.top >= slabBottom) {
            slabs.emplace_back();
            slabs.back().setFillRule(figure.fillRule());
            slabBottom = s.bottom;
        }
        slabBottom = std::max(slabBottom, s.bottom);
        append(slabs.back(), figure, s);
    }
    if (slabs.size() < 2)
        return {};
    return slabs;
}

} // namespace emf
