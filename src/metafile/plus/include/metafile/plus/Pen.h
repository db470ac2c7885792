#pragma once

#include "metafile/plus/Brush.h"
#include "metafile/plus/Path.h"
#include "metafile/plus/PlusGeometry.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace emf::plus {

// The PenDataFlags: which optional fields follow the width, in this order.
namespace pendata {
constexpr std::uint32_t kTransform = 0x0001;
constexpr std::uint32_t kStartCap = 0x0002;
constexpr std::uint32_t kEndCap = 0x0004;
constexpr std::uint32_t kJoin = 0x0008;
constexpr std::uint32_t kMiterLimit = 0x0010;
constexpr std::uint32_t kLineStyle = 0x0020;
constexpr std::uint32_t kDashedLineCap = 0x0040;
constexpr std::uint32_t kDashedLineOffset = 0x0080;
constexpr std::uint32_t kDashedLine = 0x0100;
constexpr std::uint32_t kNonCenter = 0x0200;
constexpr std::uint32_t kCompoundLine = 0x0400;
constexpr std::uint32_t kCustomStartCap = 0x0800;
constexpr std::uint32_t kCustomEndCap = 0x1000;
} // namespace pendata

enum class LineCap : std::int32_t {
    Flat = 0, Square = 1, Round = 2, Triangle = 3,
    NoAnchor = 0x10, SquareAnchor = 0x11, RoundAnchor = 0x12, DiamondAnchor = 0x13, ArrowAnchor = 0x14,
    Custom = 0xFF,
};
enum class LineJoin : std::int32_t { Miter = 0, Bevel = 1, Round = 2, MiterClipped = 3 };
enum class LineStyle : std::int32_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Custom = 5 };
enum class PenAlignment : std::int32_t { Center = 0, Inset = 1, Left = 2, Outset = 3, Right = 4 };

// Units of pen widths, fonts, page transforms and containers.
enum class Unit : std::uint32_t { World = 0, Display = 1, Pixel = 2, Point = 3, Inch = 4, Document = 5, Millimeter = 6 };

// A custom line cap drawn from paths: a fill path, a stroke path, or both.
struct PathLineCap {
    std::uint32_t flags = 0; // 1: fill path present, 2: line path present
    std::uint32_t baseCap = 0;
    float baseInset = 0;
    std::uint32_t strokeStartCap = 0;
    std::uint32_t strokeEndCap = 0;
    std::uint32_t strokeJoin = 0;
    float strokeMiterLimit = 0;
    float widthScale = 1;
    PointF fillHotSpot;
    PointF strokeHotSpot;
    std::optional<Path> fillPath;
    std::optional<Path> linePath;
};

// An arrow head whose size follows the pen's width.
struct ArrowLineCap {
    float width = 0;
    float height = 0;
    float middleInset = 0;
    bool filled = false;
    std::uint32_t lineStartCap = 0;
    std::uint32_t lineEndCap = 0;
    std::uint32_t lineJoin = 0;
    float lineMiterLimit = 0;
    float widthScale = 1;
    PointF fillHotSpot;
    PointF lineHotSpot;
};

// EmfPlusCustomLineCap, in the order of its stored type (0 default, 1 adjustable arrow).
using CustomLineCap = std::variant<PathLineCap, ArrowLineCap>;
std::optional<CustomLineCap> readCustomLineCap(ByteCursor& c);

// EmfPlusPen. Fields the flags leave out keep the defaults below.
struct Pen {
    std::uint32_t flags = 0;
    Unit unit = Unit::World;
    float width = 1;
    std::optional<Matrix> transform;
    LineCap startCap = LineCap::Flat;
    LineCap endCap = LineCap::Flat;
    LineJoin join = LineJoin::Miter;
    float miterLimit = 10;
    LineStyle lineStyle = LineStyle::Solid;
    std::int32_t dashedLineCap = 0; // 0 flat, 2 round, 3 triangle
    float dashOffset = 0;
    std::vector<float> dashPattern;  // dash and gap lengths, in pen widths
    PenAlignment alignment = PenAlignment::Center;
    std::vector<float> compoundLine; // pairs of positions from 0 to 1 across the pen's width
    std::optional<CustomLineCap> customStartCap;
    std::optional<CustomLineCap> customEndCap;
    Brush brush;
};

std::optional<Pen> readPen(ByteCursor& c);

} // namespace emf::plus
