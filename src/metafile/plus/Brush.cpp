/*
 * Decodes a serialized brush from a cursor into one of five brush kinds. readBrush reads the
 * version and type words, then the matching branch or helper takes the fields in stored order from
 * the same cursor. A flags word at the front of the texture and gradient forms decides which
 * optional parts follow, so skipping or reordering a read would shift all later ones. Truncated
 * data or an unknown type gives nullopt.
 */
#include "metafile/plus/Brush.h"

namespace emf::plus {

namespace {

std::optional<BlendColors> readBlendColors(ByteCursor& c)
{
    BlendColors blend;
    const std::uint32_t count = c.u32();
    // An entry takes 8 bytes across the two arrays, so the count is bounded before either is read:
    // with 20 bytes left, 2 entries pass and 3 are refused. All positions come first, then all
    // colours.
    if (!c.ok() || count > c.remaining() / 8 || !readFloats(c, count, blend.positions)
        || !readArgbs(c, count, blend.colors))
        return std::nullopt;
    return blend;
}

std::optional<BlendFactors> readBlendFactors(ByteCursor& c)
{
    BlendFactors blend;
    const std::uint32_t count = c.u32();
    if (!c.ok() || count > c.remaining() / 8 || !readFloats(c, count, blend.positions)
        || !readFloats(c, count, blend.factors))
        return std::nullopt;
    return blend;
}

// Nullopt here means only that the flag is clear. A matrix cut short shows up in the cursor
// instead, so callers test c.ok() afterwards.
std::optional<Matrix> readOptionalMatrix(ByteCursor& c, std::uint32_t flags)
{
    if (!(flags & brushdata::kTransform))
        return std::nullopt;
    return readMatrix(c);
}

std::optional<Brush> readTexture(ByteCursor& c)
{
    TextureBrush b;
    b.flags = c.u32();
    b.wrapMode = c.i32();
    b.transform = readOptionalMatrix(c, b.flags);
    if (!c.ok())
        return std::nullopt;
    auto image = readImage(c);
    if (!image)
        return std::nullopt;
    b.image = std::move(*image);
    return Brush(std::move(b));
}

std::optional<Brush> readLinearGradient(ByteCursor& c)
{
    LinearGradientBrush b;
    b.flags = c.u32();
    b.wrapMode = c.i32();
    b.rect = readRectF(c);
    b.startColor = readArgb(c);
    b.endColor = readArgb(c);
    c.u32(); // reserved
    c.u32(); // reserved
    b.transform = readOptionalMatrix(c, b.flags);
    if (!c.ok())
        return std::nullopt;
    // Preset colours win over blend factors: when their flag is set, the two factor flags are not
    // looked at. Otherwise the horizontal factors are read before the vertical ones.
    if (b.flags & brushdata::kPresetColors) {
        if (!(b.presetColors = readBlendColors(c)))
            return std::nullopt;
    } else {
        if ((b.flags & brushdata::kBlendFactorsH) && !(b.blendHorizontal = readBlendFactors(c)))
            return std::nullopt;
        if ((b.flags & brushdata::kBlendFactorsV) && !(b.blendVertical = readBlendFactors(c)))
            return std::nullopt;
    }
    return Brush(std::move(b));
}

std::optional<Brush> readPathGradient(ByteCursor& c)
{
    PathGradientBrush b;
    b.flags = c.u32();
    b.wrapMode = c.i32();
    b.centerColor = readArgb(c);
    b.center = readPointF(c);
    const std::uint32_t colorCount = c.u32();
    if (!c.ok() || !readArgbs(c, colorCount, b.surroundingColors))
        return std::nullopt;
    // The flag picks the form of the boundary, a sized path or a counted list of float points; the
    // transform comes after either one.
    if (b.flags & brushdata::kPath) {
        if (!(b.boundaryPath = readSizedPath(c)))
            return std::nullopt;
    } else {
        const std::uint32_t pointCount = c.u32();
        if (!c.ok() || !readPoints(c, pointCount, PointForm::Float, b.boundaryPoints))
            return std::nullopt;
    }
    b.transform = readOptionalMatrix(c, b.flags);
    if (!c.ok())
        return std::nullopt;
    if ((b.flags & brushdata::kPresetColors) && !(b.presetColors = readBlendColors(c)))
        return std::nullopt;
    // Only the horizontal flag is consulted, as a path gradient has a single blend.
    if (!(b.flags & brushdata::kPresetColors) && (b.flags & brushdata::kBlendFactorsH)
        && !(b.blend = readBlendFactors(c)))
        return std::nullopt;
    if (b.flags & brushdata::kFocusScales) {
        c.u32(); // the count of scales, always 2
        b.focusScales = readPointF(c);
    }
    if (!c.ok())
        return std::nullopt;
    return Brush(std::move(b));
}

} // namespace

std::optional<Brush> readBrush(ByteCursor& c)
{
    c.u32(); // version
    const std::uint32_t type = c.u32();
    // A failed read yields 0, which is also the solid brush's type, so the cursor is tested before
    // the switch.
    if (!c.ok())
        return std::nullopt;
    switch (type) {
    case 0: {
        SolidBrush b{readArgb(c)};
        return c.ok() ? std::optional<Brush>(b) : std::nullopt;
    }
    case 1: {
        HatchBrush b;
        b.style = c.u32();
        b.foreColor = readArgb(c);
        b.backColor = readArgb(c);
        return c.ok() ? std::optional<Brush>(b) : std::nullopt;
    }
    case 2:
        return readTexture(c);
    case 3:
        return readPathGradient(c);
    case 4:
        return readLinearGradient(c);
    default:
        return std::nullopt;
    }
}

} // namespace emf::plus
