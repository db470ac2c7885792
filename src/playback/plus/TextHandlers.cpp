// Text: DrawString lays a string out in a rectangle by a string format; DrawDriverString puts
// glyphs where the record says. Both choose their face as the GDI text records do and draw
// through the same glyph painter.

#include "BrushFill.h"
#include "Conversions.h"
#include "PlusHandlers.h"
#include "PlusPlayer.h"
#include "StringLayout.h"
#include "metafile/plus/TextRecords.h"
#include "playback/text/FaceCache.h"
#include "playback/text/FontResolver.h"
#include "playback/text/GlyphMapping.h"
#include "playback/text/TextLayout.h"
#include "playback/text/TextPainter.h"

#include <cmath>

namespace emf::plus::text {

namespace {

// Text is laid out in a space of its own: the world scaled so that the em is this many units,
// the height the layout code takes as a whole number.
constexpr double kEmUnits = 1000;
// GDI+'s default string format keeps a sixth of an em free on either side of each line.
constexpr double kDefaultMargin = 1.0 / 6.0;
constexpr char32_t kTab = 0x09;
constexpr char32_t kSpace = 0x20;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCarriageReturn = 0x0D;
constexpr char16_t kHotkeyPrefix = u'&';
constexpr std::int32_t kHotkeyNone = 0;

// The font and face a record draws with, sized in world units.
struct PlusFont {
    const FontChoice* choice = nullptr;
    std::shared_ptr<Face> face;
    double emWorld = 0;
    Decorations decorations;
};

std::optional<PlusFont> fontFor(const PlusPlayer& p, std::uint8_t fontId)
{
    const Font* font = p.objects().get<Font>(fontId);
    if (!font)
        return std::nullopt;
    const Unit unit = font->sizeUnit <= std::uint32_t(Unit::Millimeter) ? static_cast<Unit>(font->sizeUnit) : Unit::World;
    const double emWorld = double(font->emSize) * p.worldUnitsPer(unit).y();
    if (!std::isfinite(emWorld) || emWorld <= 0)
        return std::nullopt;
    LogFont log;
    log.faceName = font->family.substr(0, 32);
    log.weight = (font->styleFlags & fontstyle::kBold) ? 700 : 400;
    log.italic = (font->styleFlags & fontstyle::kItalic) ? 1 : 0;
    log.charSet = 1; // DEFAULT_CHARSET: the text is Unicode
    const FontChoice& choice = chooseFont(log);
    auto face = faceFor(FaceKey{choice.family, choice.weight, choice.italic, choice.stretch});
    if (!face->isValid())
        face = faceFor(FaceKey{QStringLiteral("DejaVu Sans"), choice.weight, choice.italic, 100});
    if (!face->isValid())
        return std::nullopt;
    PlusFont result{&choice, std::move(face), emWorld,
                    Decorations{(font->styleFlags & fontstyle::kUnderline) != 0,
                                (font->styleFlags & fontstyle::kStrikeout) != 0}};
    return result;
}

// The space a run is laid out in: world units scaled to kEmUnits per em, then to the output.
TextSpace textSpace(const PlusFont& font, const QTransform& worldToOutput)
{
    TextSpace space;
    const double k = font.emWorld / kEmUnits;
    space.logicalToDevice = QTransform::fromScale(k, k) * worldToOutput;
    space.advanced = true;
    return space;
}

TextFrame textFrame(const TextSpace& space, const PlusFont& font)
{
    FaceMetrics metrics = font.face->metrics();
    if (font.choice->averageCharWidth > 0)
        metrics.averageCharWidth = font.choice->averageCharWidth;
    return TextFrame(space, TextFont{-std::int32_t(kEmUnits), 0, 0, 0, metrics});
}

std::optional<GlyphRendering> renderingFor(TextRenderingHint hint)
{
    switch (hint) {
    case TextRenderingHint::SingleBitPerPixelGridFit: return GlyphRendering{false, true};
    case TextRenderingHint::SingleBitPerPixel: return GlyphRendering{false, false};
    case TextRenderingHint::AntialiasGridFit:
    case TextRenderingHint::ClearTypeGridFit: return GlyphRendering{true, true};
    case TextRenderingHint::Antialias: return GlyphRendering{true, false};
    default: return std::nullopt;
    }
}

// Paints laid-out glyphs with the record's brush: a colour through the glyph painter, any
// other brush by filling the glyphs' outlines.
void paintGlyphs(PlusPlayer& p, const TextFrame& frame, const RunLayout& layout, RunGlyphs& glyphs,
                 const BrushRef& brushRef)
{
    std::optional<QColor> color;
    const Brush* brush = nullptr;
    if (brushRef.isColor) {
        color = toQColor(brushRef.color);
    } else if ((brush = p.objects().get<Brush>(brushRef.objectId))) {
        if (const auto* solid = std::get_if<SolidBrush>(brush))
            color = toQColor(solid->color);
    } else {
        return;
    }
    p.beginDrawing();
    if (color) {
        TextPaint paint;
        paint.text = *color;
        paint.rendering = renderingFor(p.state().textHint);
        paintRun(p.painter(), frame, layout, glyphs, paint);
        return;
    }
    QPainterPath outline = runOutline(frame, layout, glyphs);
    outline.setFillRule(Qt::WindingFill);
    fillOutput(p, outline, brushRef);
}

// The characters of a UTF-16 string, surrogate pairs joined; with a hotkey prefix mode, "&"
// marks the next character and "&&" stands for one "&".
std::vector<char32_t> charactersOf(const std::u16string& text, std::int32_t hotkeyPrefix)
{
    std::vector<char32_t> codes;
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (hotkeyPrefix != kHotkeyNone && c == kHotkeyPrefix) {
            if (i + 1 >= text.size())
                break;
            c = text[++i];
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            codes.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            codes.push_back(c);
        }
    }
    return codes;
}

// The advance of each character in ems: the face's, a tab to the next tab stop.
std::vector<double> advancesOf(const std::vector<char32_t>& codes, const RunGlyphs& glyphs, const StringFormat* format,
                               double emWorld)
{
    std::vector<double> advances(codes.size());
    const double tracking = format && std::isfinite(format->tracking) && format->tracking > 0 ? format->tracking : 1.0;
    double spaceAdvance = 0.25;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == kSpace) {
            spaceAdvance = glyphs.glyphs[i].advance;
            break;
        }
    double x = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        double advance = glyphs.glyphs[i].drawn ? glyphs.glyphs[i].advance * tracking : 0.0;
        if (codes[i] == kTab) {
            // Tab stops are in world units; without any, every four spaces.
            double stop = 4 * spaceAdvance;
            if (format && !format->tabStops.empty() && std::isfinite(format->tabStops[0]) && format->tabStops[0] > 0)
                stop = format->tabStops[0] / emWorld;
            advance = stop > 0 ? (std::floor(x / stop) + 1) * stop - x : 0.0;
        }
        advances[i] = advance;
        x = codes[i] == kLineFeed || codes[i] == kCarriageReturn ? 0 : x + advance;
    }
    return advances;
}

} // namespace

WellFormed drawString(PlusPlayer& p, const PlusRecord& r)
{
    const auto d = readDrawString(r);
    if (!d)
        return false;
    const auto font = fontFor(p, d->fontId);
    const QRectF rect = toQRectF(d->layout);
    if (!font || d->text.empty() || !std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        return true;
    const StringFormat* format = p.objects().get<StringFormat>(d->formatId);
    const std::uint32_t flags = format ? format->flags : 0;

    const std::vector<char32_t> codes = charactersOf(d->text, format ? format->hotkeyPrefix : kHotkeyNone);
    RunGlyphs glyphs = mapGlyphs(codes, false, *font->choice, font->face);
    const std::vector<double> advances = advancesOf(codes, glyphs, format, font->emWorld);

    // Lengths in ems from here on, the layout rectangle's included.
    const double em = font->emWorld;
    const auto margin = [&](float value) { return format && std::isfinite(value) ? std::max(0.0, double(value)) : kDefaultMargin; };
    const double leading = margin(format ? format->leadingMargin : 0);
    const double trailing = margin(format ? format->trailingMargin : 0);
    const double width = rect.width() / em;
    const double height = rect.height() / em;
    const bool wraps = width > 0 && !(flags & stringformat::kNoWrap);
    const FaceMetrics& metrics = font->face->metrics();
    const double lineHeight = metrics.lineSpacing > 0 ? metrics.lineSpacing : metrics.cellHeight();
    std::size_t maxLines = codes.size() + 1;
    if ((flags & stringformat::kLineLimit) && height > 0)
        maxLines = std::size_t(std::max(1.0, std::floor(height / lineHeight)));
    const std::vector<StringLine> lines =
        breakLines(codes, advances, wraps ? std::max(width - leading - trailing, 1e-6) : 0.0, maxLines);

    const bool rightToLeft = flags & stringformat::kDirectionRightToLeft;
    StringAlignment along = format ? format->alignment : StringAlignment::Near;
    if (rightToLeft && along != StringAlignment::Center)
        along = along == StringAlignment::Near ? StringAlignment::Far : StringAlignment::Near;
    const StringAlignment across = format ? format->lineAlign : StringAlignment::Near;
    const double total = lineHeight * double(lines.size());
    double top = 0;
    if (across == StringAlignment::Center)
        top = (height - total) / 2;
    else if (across == StringAlignment::Far)
        top = height - total;

    const TextSpace space = textSpace(*font, p.worldToOutput());
    const TextFrame frame = textFrame(space, *font);
    if (!frame.isValid())
        return true;

    QPainter& painter = p.painter();
    p.beginDrawing();
    const bool clipped = !(flags & stringformat::kNoClip) && rect.width() > 0 && rect.height() > 0;
    if (clipped) {
        QPainterPath area;
        area.addRect(rect);
        painter.save();
        painter.setClipPath(p.worldToOutput().map(area), Qt::IntersectClip);
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const StringLine& line = lines[l];
        const double lineTop = top + lineHeight * double(l);
        // Lines wholly below a clipping rectangle show nothing, nor do those after them.
        if (clipped && lineTop > height)
            break;
        if (line.count == 0)
            continue;
        double x = leading;
        if (along == StringAlignment::Center)
            x = width > 0 ? leading + (width - leading - trailing - line.width) / 2 : -line.width / 2;
        else if (along == StringAlignment::Far)
            x = width > 0 ? width - trailing - line.width : -line.width - trailing;
        const QPointF origin = rect.topLeft() + QPointF(x, lineTop + metrics.ascent) * em;

        RunGlyphs lineGlyphs;
        lineGlyphs.faces = glyphs.faces;
        lineGlyphs.glyphs.assign(glyphs.glyphs.begin() + std::ptrdiff_t(line.first),
                                 glyphs.glyphs.begin() + std::ptrdiff_t(line.first + line.count));
        std::vector<QPointF> steps(line.count);
        for (std::size_t i = 0; i < line.count; ++i)
            steps[i] = QPointF(advances[line.first + i] * kEmUnits, 0);
        const RunLayout layout =
            layOutRun(frame, space, steps, origin * (kEmUnits / em), align::kBaseline | align::kLeft, font->decorations);
        paintGlyphs(p, frame, layout, lineGlyphs, d->brush);
    }
    if (clipped)
        painter.restore();
    return true;
}

WellFormed drawDriverString(PlusPlayer& p, const PlusRecord& r)
{
    const auto d = readDrawDriverString(r);
    if (!d)
        return false;
    const auto font = fontFor(p, d->fontId);
    if (!font || d->glyphs.empty())
        return true;
    // The record's matrix acts on the glyphs before the world transform.
    QTransform textToWorld;
    if (d->transform && usable(*d->transform))
        textToWorld = toQTransform(*d->transform);
    const QTransform textToOutput = textToWorld * p.worldToOutput();

    const std::vector<char32_t> codes(d->glyphs.begin(), d->glyphs.end());
    const bool characters = d->options & driverstring::kCmapLookup;
    RunGlyphs glyphs = mapGlyphs(codes, !characters, *font->choice, font->face);
    const TextSpace space = textSpace(*font, textToOutput);
    const TextFrame frame = textFrame(space, *font);
    if (!frame.isValid())
        return true;

    RunLayout layout;
    layout.origins.resize(codes.size());
    const bool realized = d->options & driverstring::kRealizedAdvance;
    QPointF at = toQPointF(d->positions[0]);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!realized)
            at = toQPointF(d->positions[i]);
        if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
            return true;
        layout.origins[i] = textToOutput.map(at);
        at += QPointF(glyphs.glyphs[i].advance * font->emWorld, 0);
    }
    paintGlyphs(p, frame, layout, glyphs, d->brush);
    return true;
}

} // namespace emf::plus::text
