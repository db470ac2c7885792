/*
 * Paints figures that are already in output pixels with any kind of brush, and turns brushes into
 * QBrush values for callers that need one. A brush reference is first resolved to an inline colour
 * or a table object, a texture's tile is fetched through the object table, and the figure then
 * goes to the painting routine for its kind. Because painting happens in output pixels, gradient
 * and texture brushes carry the whole way from brush space through world space in their own
 * transform. Gradient stops are built, put in order and, for gamma correction, refined before Qt
 * sees them.
 */
#include "BrushFill.h"

#include "BitmapDecoding.h"
#include "Conversions.h"
#include "HatchPatterns.h"
#include "LinearLight.h"
#include "NestedMetafile.h"
#include "PathGradient.h"
#include "PlusPlayer.h"
#include "WrapModes.h"
#include "playback/geometry/RasterizerFeed.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace emf::plus {

namespace {

// Gradients with more stops than this are sampled down: the eye cannot tell, Qt's gradient
// table has 1024 entries anyway.
constexpr std::size_t kMaxStops = 256;

// Blends the stored channel values directly and rounds to nearest: 0 to 255 at t = 0.5 gives
// 127.5, so 128. Clamping t keeps a blend factor outside 0 to 1 from pushing a channel out of
// QColor's range.
QColor mix(const QColor& from, const QColor& to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

// The same mix for gamma-corrected gradients: the colour channels blended in linear light.
QColor mixInLinearLight(const QColor& from, const QColor& to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Both ends are converted to linear light, blended there and converted back, so only the way
    // between the two colours differs from mix().
    const auto channel = [t](int a, int b) {
        const double light = toLinearLight(a);
        return int(std::lround(fromLinearLight(light + (toLinearLight(b) - light) * t)));
    };
    // Alpha is coverage rather than light, so it is blended without the conversion.
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  int(std::lround(from.alpha() + (to.alpha() - from.alpha()) * t)));
}

QGradientStops sanitized(QGradientStops stops)
{
    // Qt wants positions from 0 to 1 in order, and warns on the console otherwise.
    for (auto& stop : stops)
        stop.first = std::isfinite(stop.first) ? std::clamp(stop.first, 0.0, 1.0) : 0.0;
    // Non-finite positions must be gone by now, since a NaN would break the ordering the sort
    // relies on. The sort is stable because two stops at one position make a hard edge, and their
    // order says which colour lies on which side.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (stops.size() > qsizetype(kMaxStops)) {
        QGradientStops fewer;
        // The indices spread evenly and include both ends: with 511 stops, i = 1 takes stop 2 and
        // i = 255 takes stop 510, the last.
        for (std::size_t i = 0; i < kMaxStops; ++i)
            fewer.append(stops[qsizetype(i * std::size_t(stops.size() - 1) / (kMaxStops - 1))]);
        stops = fewer;
    }
    return stops;
}

// The stops with colours between each pair mixed in linear light, as many as Qt's gradient
// needs to follow the curve.
QGradientStops inLinearLight(const QGradientStops& stops)
{
    if (stops.size() < 2)
        return stops;
    // Two stops give 256 / 1, held to 16 steps; 129 stops give 2 steps per pair; 256 stops give 1,
    // which leaves the list as it was. The output thus stays near kMaxStops however many stops
    // come in.
    const int steps = std::clamp(int(kMaxStops) / int(stops.size() - 1), 1, 16);
    QGradientStops out{stops.front()};
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const auto& [from, fromColour] = stops[i - 1];
        const auto& [to, toColour] = stops[i];
        // Starts at 1 because the pair's first stop is already in the list, as the front stop or
        // as the last step of the pair before.
        for (int k = 1; k <= steps; ++k) {
            const double t = double(k) / steps;
            out.append({from + (to - from) * t, mixInLinearLight(fromColour, toColour, t)});
        }
    }
    return out;
}

QGradientStops linearStops(const LinearGradientBrush& b)
{
    // Preset colours win over blend factors, and when neither yields a stop the gradient runs
    // plainly from start to end colour. The flag matters twice: for the colour at each blend
    // factor and for the way between stops.
    const bool gammaCorrected = b.flags & brushdata::kIsGammaCorrected;
    const QColor start = toQColor(b.startColor);
    const QColor end = toQColor(b.endColor);
    QGradientStops stops;
    if (b.presetColors && !b.presetColors->colors.empty()) {
        const BlendColors& preset = *b.presetColors;
        // The two lists may differ in length; entries without a partner are dropped.
        const std::size_t n = std::min(preset.positions.size(), preset.colors.size());
        for (std::size_t i = 0; i < n; ++i)
            stops.append({preset.positions[i], toQColor(preset.colors[i])});
    } else if (b.blendHorizontal && !b.blendHorizontal->factors.empty()) {
        // A factor says how far the colour has moved from start to end: positions 0, 0.5, 1 with
        // factors 0, 1, 0 run from start to end colour and back.
        const BlendFactors& blend = *b.blendHorizontal;
        const std::size_t n = std::min(blend.positions.size(), blend.factors.size());
        for (std::size_t i = 0; i < n; ++i)
            stops.append({blend.positions[i], (gammaCorrected ? mixInLinearLight : mix)(start, end, blend.factors[i])});
    }
    if (stops.isEmpty())
        stops = {{0.0, start}, {1.0, end}};
    stops = sanitized(stops);
    // Refining comes last because it interpolates between neighbouring positions, which must be in
    // order, and derives its step count from the capped number of stops.
    return gammaCorrected ? inLinearLight(stops) : stops;
}

QGradient::Spread spreadFor(std::int32_t wrapMode)
{
    // The gradient varies only along its own x axis, so only the modes that flip in x need
    // reflecting; a flip in y alone would look the same as plain repetition.
    switch (wrapModeOf(wrapMode)) {
    case WrapMode::TileFlipX:
    case WrapMode::TileFlipXY: return QGradient::ReflectSpread;
    case WrapMode::Clamp: return QGradient::PadSpread;
    default: return QGradient::RepeatSpread;
    }
}

QBrush linearGradient(const LinearGradientBrush& b, const QTransform& worldToOutput)
{
    // The gradient runs across the rectangle's width; its transform turns and stretches it.
    const QRectF rect = toQRectF(b.rect);
    QLinearGradient gradient(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()));
    gradient.setStops(linearStops(b));
    gradient.setSpread(spreadFor(b.wrapMode));
    QBrush brush(gradient);
    // Stays the identity when the brush has no matrix or an unusable one, so the gradient is still
    // drawn, just not turned.
    QTransform toWorld;
    if (b.transform && usable(*b.transform))
        toWorld = toQTransform(*b.transform);
    // Qt applies the left matrix first: brush to world, then world to output.
    brush.setTransform(toWorld * worldToOutput);
    return brush;
}

QTransform textureToOutput(const TextureBrush& b, const QTransform& worldToOutput)
{
    // As for gradients, an unusable matrix counts as none. fillTexture() and qBrushFor() both use
    // this mapping, so fills and pens place a texture alike.
    QTransform toWorld;
    if (b.transform && usable(*b.transform))
        toWorld = toQTransform(*b.transform);
    return toWorld * worldToOutput;
}

QBrush hatch(const PlusPlayer& p, const HatchBrush& b)
{
    // The world transform is left out on purpose of the mapping, so the 8 x 8 tile keeps its pixel
    // size at any zoom.
    QBrush brush(hatchTile(b.style, toQColor(b.foreColor), toQColor(b.backColor)));
    // The pattern sits on the output's pixels, from the rendering origin.
    brush.setTransform(QTransform::fromTranslate(p.state().renderingOrigin.x(), p.state().renderingOrigin.y()));
    return brush;
}

void fillTexture(PlusPlayer& p, const QPainterPath& output, const TextureBrush& b, const QImage& tile)
{
    QPainter& painter = p.painter();
    const QTransform toOutput = textureToOutput(b, p.worldToOutput());
    // A texture QBrush repeats without end, so a single copy has to come from clipping to the
    // image's own area.
    if (wrapModeOf(b.wrapMode) == WrapMode::Clamp) {
        // One copy of the image, nothing around it.
        QPainterPath area;
        // The device-independent size, since a large image may be held with fewer pixels than the
        // units it is measured in.
        area.addRect(QRectF(QPointF(0, 0), tile.deviceIndependentSize()));
        // The save and restore pair keeps the narrower clip from reaching later drawing.
        painter.save();
        painter.setClipPath(toOutput.map(area), Qt::IntersectClip);
        fillWithBrush(painter, output, tileBrush(tile, toOutput));
        painter.restore();
        return;
    }
    fillWithBrush(painter, output, tileBrush(tile, toOutput));
}

} // namespace

QImage textureTile(const TextureBrush& brush)
{
    const auto* bitmap = std::get_if<Bitmap>(&brush.image);
    const QImage image = bitmap ? decodeBitmap(*bitmap) : renderMetafileImage(std::get<MetafileImage>(brush.image));
    // A null image is passed on as it is, so callers can test for it and skip the fill.
    return image.isNull() ? image : wrappedTile(image, wrapModeOf(brush.wrapMode));
}

QColor mainColor(const Brush& brush)
{
    return std::visit(
        [](const auto& b) -> QColor {
            using B = std::decay_t<decltype(b)>;
            // A linear gradient answers with the even mix of its two end colours, whatever presets
            // or blend it has. The last branch is left to textures, which hold no single colour,
            // and gives black.
            if constexpr (std::is_same_v<B, SolidBrush>)
                return toQColor(b.color);
            else if constexpr (std::is_same_v<B, HatchBrush>)
                return toQColor(b.foreColor);
            else if constexpr (std::is_same_v<B, PathGradientBrush>)
                return toQColor(b.centerColor);
            else if constexpr (std::is_same_v<B, LinearGradientBrush>)
                return mix(toQColor(b.startColor), toQColor(b.endColor), 0.5);
            else
                return QColor(Qt::black);
        },
        brush);
}

QBrush qBrushFor(PlusPlayer& p, const Brush& brush, const QImage* texture)
{
    if (const auto* hatched = std::get_if<HatchBrush>(&brush))
        return hatch(p, *hatched);
    if (const auto* linear = std::get_if<LinearGradientBrush>(&brush))
        return linearGradient(*linear, p.worldToOutput());
    // A texture without a tile falls through to mainColor() and so becomes black, which keeps pens
    // and text visible. Solid colours and path gradients also end at that last line.
    if (const auto* textured = std::get_if<TextureBrush>(&brush); textured && texture && !texture->isNull())
        return tileBrush(*texture, textureToOutput(*textured, p.worldToOutput()));
    return QBrush(mainColor(brush));
}

void fillOutput(PlusPlayer& p, const QPainterPath& output, const Brush& brush, const QImage* texture)
{
    QPainter& painter = p.painter();
    if (const auto* solid = std::get_if<SolidBrush>(&brush)) {
        fillWithColor(painter, output, toQColor(solid->color));
        return;
    }
    if (const auto* gradient = std::get_if<PathGradientBrush>(&brush)) {
        fillPathGradient(painter, output, *gradient, p.worldToOutput());
        return;
    }
    if (const auto* textured = std::get_if<TextureBrush>(&brush)) {
        // Returns even without a tile: falling on to qBrushFor() would fill the figure with black
        // instead of leaving it unpainted.
        if (texture && !texture->isNull())
            fillTexture(p, output, *textured, *texture);
        return;
    }
    // Only hatches and linear gradients get this far.
    fillWithBrush(painter, output, qBrushFor(p, brush, texture));
}

void fillOutput(PlusPlayer& p, const QPainterPath& output, const BrushRef& brush)
{
    if (brush.isColor) {
        fillWithColor(p.painter(), output, toQColor(brush.color));
        return;
    }
    const Brush* object = p.objects().get<Brush>(brush.objectId);
    if (!object)
        return;
    const QImage* texture = nullptr;
    // The tile is requested under the brush's object id, with the lambda as the way to make it.
    // Other brush kinds pass a null texture.
    if (const auto* textured = std::get_if<TextureBrush>(object))
        texture = p.objects().image(brush.objectId, [&](const PlusObject&) { return textureTile(*textured); });
    fillOutput(p, output, *object, texture);
}

} // namespace emf::plus
