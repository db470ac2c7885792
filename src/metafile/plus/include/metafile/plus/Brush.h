#pragma once

#include "metafile/plus/Image.h"
#include "metafile/plus/Path.h"
#include "metafile/plus/PlusGeometry.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace emf::plus {

// The BrushDataFlags of gradient and texture brushes: which optional fields follow.
namespace brushdata {
constexpr std::uint32_t kPath = 0x0001;
constexpr std::uint32_t kTransform = 0x0002;
constexpr std::uint32_t kPresetColors = 0x0004;
constexpr std::uint32_t kBlendFactorsH = 0x0008;
constexpr std::uint32_t kBlendFactorsV = 0x0010;
constexpr std::uint32_t kFocusScales = 0x0040;
constexpr std::uint32_t kIsGammaCorrected = 0x0080;
constexpr std::uint32_t kDoNotTransform = 0x0100;
} // namespace brushdata

// Colours at positions from 0 to 1 along a gradient (preset colours).
struct BlendColors {
    std::vector<float> positions;
    std::vector<Argb> colors;
};

// How far from the start colour to the end colour a gradient is at positions from 0 to 1.
struct BlendFactors {
    std::vector<float> positions;
    std::vector<float> factors;
};

struct SolidBrush {
    Argb color;
};

struct HatchBrush {
    std::uint32_t style = 0; // HatchStyle: 0 horizontal .. 52
    Argb foreColor;
    Argb backColor;
};

struct TextureBrush {
    std::uint32_t flags = 0;
    std::int32_t wrapMode = 0;
    std::optional<Matrix> transform;
    Image image; // a brush without one paints nothing, so it is refused
};

struct PathGradientBrush {
    std::uint32_t flags = 0;
    std::int32_t wrapMode = 0;
    Argb centerColor;
    PointF center;
    std::vector<Argb> surroundingColors;
    // The outline: a path with the kPath flag, else a polygon of points.
    std::optional<Path> boundaryPath;
    std::vector<PointF> boundaryPoints;
    std::optional<Matrix> transform;
    std::optional<BlendColors> presetColors;
    std::optional<BlendFactors> blend;
    std::optional<PointF> focusScales;
};

struct LinearGradientBrush {
    std::uint32_t flags = 0;
    std::int32_t wrapMode = 0;
    RectF rect;
    Argb startColor;
    Argb endColor;
    std::optional<Matrix> transform;
    std::optional<BlendColors> presetColors;
    std::optional<BlendFactors> blendHorizontal;
    std::optional<BlendFactors> blendVertical;
};

// EmfPlusBrush; the alternatives are in the order of the stored BrushType (0 solid .. 4 linear
// gradient), so index() is that type.
using Brush = std::variant<SolidBrush, HatchBrush, TextureBrush, PathGradientBrush, LinearGradientBrush>;

// Nothing for an unknown brush type or when a count or an optional field does not fit.
std::optional<Brush> readBrush(ByteCursor& c);

} // namespace emf::plus
