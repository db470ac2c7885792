#pragma once

// Records that change the device context's state: modes, colours, mapping, transforms, the
// current position and the clipping rectangles. Most carry one value.

#include "metafile/Geometry.h"

#include <cstdint>
#include <optional>

namespace emf {

struct Record;

// One 32-bit value: EMR_SETMAPMODE, EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2,
// EMR_SETSTRETCHBLTMODE, EMR_SETTEXTALIGN, EMR_SETARCDIRECTION, EMR_RESTOREDC (signed),
// EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_SELECTCLIPPATH, EMR_SETMAPPERFLAGS, EMR_SETLAYOUT,
// EMR_SETICMMODE, EMR_SELECTPALETTE, EMR_REALIZEPALETTE...
std::optional<std::uint32_t> readU32Record(const Record& record);
std::optional<std::int32_t> readI32Record(const Record& record);

// A point: EMR_SETWINDOWORGEX, EMR_SETVIEWPORTORGEX, EMR_SETBRUSHORGEX, EMR_MOVETOEX,
// EMR_LINETO, EMR_OFFSETCLIPRGN. A size: EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX.
std::optional<PointL> readPointRecord(const Record& record);
std::optional<SizeL> readSizeRecord(const Record& record);

// A rectangle: EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT, EMR_RECTANGLE, EMR_ELLIPSE,
// and the bounds-only records EMR_FILLPATH, EMR_STROKEPATH, EMR_STROKEANDFILLPATH.
std::optional<RectL> readRectRecord(const Record& record);

// A COLORREF: EMR_SETTEXTCOLOR, EMR_SETBKCOLOR.
std::optional<ColorRef> readColorRecord(const Record& record);

// EMR_SCALEVIEWPORTEXTEX and EMR_SCALEWINDOWEXTEX: ext' = ext * num / denom on each axis.
struct ScaleExtent {
    std::int32_t xNum = 1, xDenom = 1, yNum = 1, yDenom = 1;
};
std::optional<ScaleExtent> readScaleExtentRecord(const Record& record);

// EMR_SETWORLDTRANSFORM.
std::optional<XForm> readWorldTransformRecord(const Record& record);

// EMR_MODIFYWORLDTRANSFORM.
enum class ModifyWorldMode : std::uint32_t { Identity = 1, LeftMultiply = 2, RightMultiply = 3, Set = 4 };
struct ModifyWorldTransform {
    XForm xform;
    ModifyWorldMode mode = ModifyWorldMode::Identity;
};
std::optional<ModifyWorldTransform> readModifyWorldTransformRecord(const Record& record);

// EMR_SETMITERLIMIT. The format documents an integer; some recorders write a float. Both are
// accepted and the plausible reading is returned.
std::optional<float> readMiterLimitRecord(const Record& record);

// EMR_SETTEXTJUSTIFICATION: extra space in logical units spread over a number of break characters.
struct TextJustification {
    std::int32_t extra = 0;
    std::int32_t breakCount = 0;
};
std::optional<TextJustification> readTextJustificationRecord(const Record& record);

// EMR_SETPIXELV: a point and a colour.
struct SetPixel {
    PointL point;
    ColorRef color;
};
std::optional<SetPixel> readSetPixelRecord(const Record& record);

} // namespace emf
