#pragma once

// Records that draw, or add to the current path: lines, polygons, Béziers and the closed shapes.

#include "metafile/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace emf {

struct Record;

// EMR_POLYLINE, EMR_POLYGON, EMR_POLYBEZIER, EMR_POLYLINETO, EMR_POLYBEZIERTO and their 16-bit
// forms: the points are widened to 32 bits.
struct PolyRecord {
    RectL bounds;
    std::vector<PointL> points;
};
std::optional<PolyRecord> readPolyRecord(const Record& record);

// EMR_POLYPOLYLINE, EMR_POLYPOLYGON and their 16-bit forms. The counts are checked: each is
// at most the point total, and together they add up to no more than the points present.
struct PolyPolyRecord {
    RectL bounds;
    std::vector<std::uint32_t> counts;
    std::vector<PointL> points;
};
std::optional<PolyPolyRecord> readPolyPolyRecord(const Record& record);

// EMR_POLYDRAW and EMR_POLYDRAW16: points with a PT_* type byte each.
struct PolyDrawRecord {
    RectL bounds;
    std::vector<PointL> points;
    std::vector<std::uint8_t> types;
};
std::optional<PolyDrawRecord> readPolyDrawRecord(const Record& record);

constexpr std::uint8_t kPtCloseFigure = 0x01;
constexpr std::uint8_t kPtLineTo = 0x02;
constexpr std::uint8_t kPtBezierTo = 0x04;
constexpr std::uint8_t kPtMoveTo = 0x06;

// EMR_ROUNDRECT.
struct RoundRectRecord {
    RectL box;
    SizeL corner;
};
std::optional<RoundRectRecord> readRoundRectRecord(const Record& record);

// EMR_ARC, EMR_ARCTO, EMR_CHORD, EMR_PIE: the ellipse's box and the two radial points.
struct ArcRecord {
    RectL box;
    PointL start;
    PointL end;
};
std::optional<ArcRecord> readArcRecord(const Record& record);

// EMR_ANGLEARC.
struct AngleArcRecord {
    PointL center;
    std::uint32_t radius = 0;
    float startAngle = 0; // degrees
    float sweepAngle = 0; // degrees
};
std::optional<AngleArcRecord> readAngleArcRecord(const Record& record);

// EMR_EXTFLOODFILL.
struct ExtFloodFillRecord {
    PointL start;
    ColorRef color;
    std::uint32_t mode = 0; // FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1
};
std::optional<ExtFloodFillRecord> readExtFloodFillRecord(const Record& record);

} // namespace emf
