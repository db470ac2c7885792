#pragma once

// EMF+ records that change the graphics state: saving and restoring it, containers, the world
// and page transforms, the clip, and the rendering properties.

#include "metafile/plus/PlusGeometry.h"

#include <cstdint>
#include <optional>

namespace emf::plus {

struct PlusRecord;

// EmfPlusSave, EmfPlusRestore, EmfPlusBeginContainerNoParams and EmfPlusEndContainer: the
// stack index that pairs a save with its restore.
struct StackRecord {
    std::uint32_t stackIndex = 0;
};
std::optional<StackRecord> readStackRecord(const PlusRecord& record);

// EmfPlusBeginContainer: a new state whose space maps src (in pageUnit) onto dest.
struct BeginContainerRecord {
    std::uint8_t pageUnit = 0;
    RectF dest;
    RectF src;
    std::uint32_t stackIndex = 0;
};
std::optional<BeginContainerRecord> readBeginContainer(const PlusRecord& record);

// EmfPlusSetWorldTransform and EmfPlusMultiplyWorldTransform. postMultiply: the A flag, the new
// matrix applied after the current one instead of before.
struct TransformRecord {
    Matrix matrix;
    bool postMultiply = false;
};
std::optional<TransformRecord> readSetWorldTransform(const PlusRecord& record);
std::optional<TransformRecord> readMultiplyWorldTransform(const PlusRecord& record);

// EmfPlusTranslateWorldTransform (dx, dy) and EmfPlusScaleWorldTransform (sx, sy).
struct TranslateScaleRecord {
    float x = 0;
    float y = 0;
    bool postMultiply = false;
};
std::optional<TranslateScaleRecord> readTranslateWorldTransform(const PlusRecord& record);
std::optional<TranslateScaleRecord> readScaleWorldTransform(const PlusRecord& record);

// EmfPlusRotateWorldTransform: degrees, clockwise.
struct RotateRecord {
    float angle = 0;
    bool postMultiply = false;
};
std::optional<RotateRecord> readRotateWorldTransform(const PlusRecord& record);

// EmfPlusSetPageTransform: the page unit (see Unit in Pen.h) and a scale.
struct PageTransformRecord {
    std::uint8_t unit = 0;
    float scale = 1;
};
std::optional<PageTransformRecord> readSetPageTransform(const PlusRecord& record);

enum class CombineMode : std::uint8_t { Replace = 0, Intersect = 1, Union = 2, Xor = 3, Exclude = 4, Complement = 5 };

// The combine mode in bits 8-11 of a clip record's flags.
CombineMode combineModeOf(const PlusRecord& record);

struct SetClipRectRecord {
    CombineMode mode = CombineMode::Replace;
    RectF rect;
};
std::optional<SetClipRectRecord> readSetClipRect(const PlusRecord& record);

// EmfPlusSetClipPath and EmfPlusSetClipRegion: the object from the flags' low byte.
struct SetClipObjectRecord {
    CombineMode mode = CombineMode::Replace;
    std::uint8_t objectId = 0;
};
SetClipObjectRecord readSetClipObject(const PlusRecord& record);

struct OffsetClipRecord {
    float dx = 0;
    float dy = 0;
};
std::optional<OffsetClipRecord> readOffsetClip(const PlusRecord& record);

struct RenderingOriginRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
std::optional<RenderingOriginRecord> readSetRenderingOrigin(const PlusRecord& record);

// The property records carry their value in the flags.
enum class SmoothingMode : std::uint8_t { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias8x4 = 4, AntiAlias8x8 = 5 };
struct AntiAliasMode {
    bool antiAlias = false;
    SmoothingMode smoothing = SmoothingMode::Default;
};
AntiAliasMode readSetAntiAliasMode(const PlusRecord& record);

enum class TextRenderingHint : std::uint8_t {
    SystemDefault = 0, SingleBitPerPixelGridFit = 1, SingleBitPerPixel = 2, AntialiasGridFit = 3, Antialias = 4,
    ClearTypeGridFit = 5,
};
enum class InterpolationMode : std::uint8_t {
    Default = 0, LowQuality = 1, HighQuality = 2, Bilinear = 3, Bicubic = 4, NearestNeighbor = 5,
    HighQualityBilinear = 6, HighQualityBicubic = 7,
};
enum class PixelOffsetMode : std::uint8_t { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, Half = 4 };
enum class CompositingMode : std::uint8_t { SourceOver = 0, SourceCopy = 1 };
enum class CompositingQuality : std::uint8_t { Default = 1, HighSpeed = 2, HighQuality = 3, GammaCorrected = 4, AssumeLinear = 5 };

TextRenderingHint readSetTextRenderingHint(const PlusRecord& record);
InterpolationMode readSetInterpolationMode(const PlusRecord& record);
PixelOffsetMode readSetPixelOffsetMode(const PlusRecord& record);
CompositingMode readSetCompositingMode(const PlusRecord& record);
CompositingQuality readSetCompositingQuality(const PlusRecord& record);
// Gamma for text, 1000 to 2200 in thousandths, from the low 12 bits.
std::uint16_t readSetTextContrast(const PlusRecord& record);

} // namespace emf::plus
