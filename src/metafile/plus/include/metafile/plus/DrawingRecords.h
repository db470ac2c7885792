#pragma once

// EMF+ records that draw: shapes, paths, regions, curves and images. Points and rectangles are
// widened to floats whatever form they were stored in. A pen or an object is named by its
// index in the object table (the low byte of the flags for most records).

#include "metafile/plus/PlusGeometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace emf::plus {

struct PlusRecord;

struct ClearRecord {
    Argb color;
};
std::optional<ClearRecord> readClear(const PlusRecord& record);

// EmfPlusFillRects.
struct FillRectsRecord {
    BrushRef brush;
    std::vector<RectF> rects;
};
std::optional<FillRectsRecord> readFillRects(const PlusRecord& record);

// EmfPlusDrawRects.
struct DrawRectsRecord {
    std::uint8_t penId = 0;
    std::vector<RectF> rects;
};
std::optional<DrawRectsRecord> readDrawRects(const PlusRecord& record);

// EmfPlusFillPolygon.
struct FillPolygonRecord {
    BrushRef brush;
    std::vector<PointF> points;
};
std::optional<FillPolygonRecord> readFillPolygon(const PlusRecord& record);

// EmfPlusDrawLines; closed: the L flag, a line back to the first point.
struct DrawLinesRecord {
    std::uint8_t penId = 0;
    bool closed = false;
    std::vector<PointF> points;
};
std::optional<DrawLinesRecord> readDrawLines(const PlusRecord& record);

// EmfPlusDrawBeziers: a start point, then three points per curve.
struct DrawBeziersRecord {
    std::uint8_t penId = 0;
    std::vector<PointF> points;
};
std::optional<DrawBeziersRecord> readDrawBeziers(const PlusRecord& record);

// EmfPlusFillEllipse.
struct FillEllipseRecord {
    BrushRef brush;
    RectF rect;
};
std::optional<FillEllipseRecord> readFillEllipse(const PlusRecord& record);

// EmfPlusDrawEllipse.
struct DrawEllipseRecord {
    std::uint8_t penId = 0;
    RectF rect;
};
std::optional<DrawEllipseRecord> readDrawEllipse(const PlusRecord& record);

// EmfPlusFillPie: angles in degrees, clockwise from the x axis.
struct FillPieRecord {
    BrushRef brush;
    float startAngle = 0;
    float sweepAngle = 0;
    RectF rect;
};
std::optional<FillPieRecord> readFillPie(const PlusRecord& record);

// EmfPlusDrawPie and EmfPlusDrawArc.
struct DrawArcRecord {
    std::uint8_t penId = 0;
    float startAngle = 0;
    float sweepAngle = 0;
    RectF rect;
};
std::optional<DrawArcRecord> readDrawArc(const PlusRecord& record);

// EmfPlusFillPath (pathId from the flags) and EmfPlusFillRegion (regionId from the flags).
struct FillObjectRecord {
    std::uint8_t objectId = 0;
    BrushRef brush;
};
std::optional<FillObjectRecord> readFillPath(const PlusRecord& record);
std::optional<FillObjectRecord> readFillRegion(const PlusRecord& record);

// EmfPlusDrawPath.
struct DrawPathRecord {
    std::uint8_t pathId = 0;
    std::uint32_t penId = 0;
};
std::optional<DrawPathRecord> readDrawPath(const PlusRecord& record);

// EmfPlusFillClosedCurve; winding: the W flag, else alternate filling.
struct FillClosedCurveRecord {
    BrushRef brush;
    bool winding = false;
    float tension = 0;
    std::vector<PointF> points;
};
std::optional<FillClosedCurveRecord> readFillClosedCurve(const PlusRecord& record);

// EmfPlusDrawClosedCurve.
struct DrawClosedCurveRecord {
    std::uint8_t penId = 0;
    float tension = 0;
    std::vector<PointF> points;
};
std::optional<DrawClosedCurveRecord> readDrawClosedCurve(const PlusRecord& record);

// EmfPlusDrawCurve: a cardinal spline through the points, drawn over segments segments from
// point offset; both are checked to lie inside the points.
struct DrawCurveRecord {
    std::uint8_t penId = 0;
    float tension = 0;
    std::uint32_t offset = 0;
    std::uint32_t segments = 0;
    std::vector<PointF> points;
};
std::optional<DrawCurveRecord> readDrawCurve(const PlusRecord& record);

// EmfPlusDrawImage: the source rectangle in srcUnit, onto a destination rectangle.
struct DrawImageRecord {
    std::uint8_t imageId = 0;
    std::uint32_t attributesId = 0; // an ImageAttributes object, or none when not in the table
    std::int32_t srcUnit = 0;
    RectF src;
    RectF dest;
};
std::optional<DrawImageRecord> readDrawImage(const PlusRecord& record);

// EmfPlusDrawImagePoints: the source rectangle onto a parallelogram (its top-left, top-right
// and bottom-left corners).
struct DrawImagePointsRecord {
    std::uint8_t imageId = 0;
    std::uint32_t attributesId = 0;
    bool effect = false; // the E flag: an image effect was applied when recording
    std::int32_t srcUnit = 0;
    RectF src;
    std::array<PointF, 3> dest;
};
std::optional<DrawImagePointsRecord> readDrawImagePoints(const PlusRecord& record);

} // namespace emf::plus
