// Text: DrawString lays a string out in a rectangle by a string format; DrawDriverString puts
// glyphs where the record says. Both choose their face as the GDI text records do and draw
// through the same glyph painter.

#include "BidiOrder.h"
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

#include <QChar>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace emf::plus::text {

namespace {

// Text is laid out in a space of its own: the world scaled so that the em is this many units,
// the height the layout code takes as a whole number.
constexpr double kEmUnits = 1000;
// GDI+'s default string format keeps a sixth of an em free on either side of each line.
constexpr double kDefaultMargin = 1.0 / 6.0;
constexpr char32_t kSpace = 0x20;
constexpr char32_t kEllipsis = 0x2026;
constexpr char16_t kHotkeyPrefix = u'&';
constexpr std::int32_t kHotkeyNone = 0, kHotkeyShow = 1;
// More tab stops than a line could ever reach are not kept.
constexpr std::size_t kMaxTabStops = 256;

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

// The space a run is laid out in: world units (or the layout space's) scaled to kEmUnits per
// em, then to the output.
TextSpace textSpace(const PlusFont& font, const QTransform& toOutput)
{
    TextSpace space;
    const double k = font.emWorld / kEmUnits;
    space.logicalToDevice = QTransform::fromScale(k, k) * toOutput;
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

// Whether glyphs laid out at these origins can reach the area drawn on (output pixels): two
// ems all round each origin leave room for any glyph's overhang.
bool mayShow(const TextFrame& frame, const RunLayout& layout, const PlusPlayer& p)
{
    if (layout.origins.empty())
        return false;
    QPointF low = layout.origins.front(), high = low;
    for (const QPointF& at : layout.origins) {
        low = QPointF(std::min(low.x(), at.x()), std::min(low.y(), at.y()));
        high = QPointF(std::max(high.x(), at.x()), std::max(high.y(), at.y()));
    }
    const QRectF ems = frame.glyphToDevice().mapRect(QRectF(-2, -2, 4, 4));
    return !p.missesDrawnArea(QRectF(low + ems.topLeft(), high + ems.bottomRight()));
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
    if (!mayShow(frame, layout, p))
        return;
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

// The characters of a DrawString: the UTF-16 text with its surrogate pairs joined. With a
// hotkey prefix mode, "&" marks the next character (underlined when the mode shows it) and
// "&&" stands for one "&".
struct StringText {
    std::vector<char32_t> codes;
    std::vector<bool> hotkeys;
};

StringText charactersOf(const std::u16string& text, std::int32_t hotkeyPrefix)
{
    StringText result;
    result.codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool marked = false;
        if (hotkeyPrefix != kHotkeyNone && c == kHotkeyPrefix) {
            if (i + 1 >= text.size())
                break;
            c = text[++i];
            marked = c != kHotkeyPrefix;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            result.codes.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            result.codes.push_back(c);
        }
        result.hotkeys.push_back(marked && hotkeyPrefix == kHotkeyShow);
    }
    return result;
}

// The advance of each character in ems: the face's, stretched by the format's tracking;
// tabs get theirs when the lines are broken.
std::vector<double> advancesOf(const RunGlyphs& glyphs, const StringFormat* format)
{
    const double tracking = format && std::isfinite(format->tracking) && format->tracking > 0 ? format->tracking : 1.0;
    std::vector<double> advances(glyphs.glyphs.size());
    for (std::size_t i = 0; i < advances.size(); ++i)
        advances[i] = glyphs.glyphs[i].drawn ? glyphs.glyphs[i].advance * tracking : 0.0;
    return advances;
}

// The format's tab stops in ems (given in world units); without any, one every four spaces.
TabStops tabStopsOf(const StringFormat* format, double emWorld, double spaceAdvance)
{
    TabStops tabs;
    tabs.fallback = 4 * spaceAdvance;
    if (!format)
        return tabs;
    const auto ems = [emWorld](float length) {
        const double value = length / emWorld;
        return std::isfinite(value) && value >= 0 ? value : 0.0;
    };
    tabs.firstOffset = ems(format->firstTabOffset);
    for (const float stop : format->tabStops)
        if (tabs.distances.size() < kMaxTabStops)
            tabs.distances.push_back(ems(stop));
    if (std::all_of(tabs.distances.begin(), tabs.distances.end(), [](double d) { return d == 0; }))
        tabs.distances.clear();
    return tabs;
}

Trimming trimmingOf(const StringFormat* format)
{
    // GDI+'s default string format trims to the character.
    if (!format)
        return Trimming::Character;
    return format->trimming <= std::uint32_t(Trimming::EllipsisPath) ? static_cast<Trimming>(format->trimming)
                                                                     : Trimming::None;
}

// Adds the glyph of one character, mapped on its own, to a run.
void appendGlyph(RunGlyphs& run, char32_t code, const PlusFont& font)
{
    const RunGlyphs one = mapGlyphs({code}, false, *font.choice, font.face);
    MappedGlyph glyph = one.glyphs.front();
    const std::shared_ptr<Face>& face = one.faces[std::size_t(glyph.face)];
    const auto known = std::find(run.faces.begin(), run.faces.end(), face);
    glyph.face = int(known - run.faces.begin());
    if (known == run.faces.end())
        run.faces.push_back(face);
    run.glyphs.push_back(glyph);
}

// One line as it is drawn, from left to right: its glyphs, their advances in ems and which of
// them carry a hotkey underline.
struct ShownLine {
    RunGlyphs glyphs;
    std::vector<double> advances;
    std::vector<bool> hotkeys;
};

ShownLine shownLine(const StringText& text, const RunGlyphs& glyphs, const std::vector<double>& advances,
                    const StringLine& line, double ellipsisAdvance, bool rightToLeft, const PlusFont& font)
{
    // The line's characters in reading order: its own, the ellipsis, the end of a trimmed path.
    std::vector<std::size_t> characters;
    for (std::size_t i = line.first; i < line.first + line.count; ++i)
        characters.push_back(i);
    constexpr std::size_t kEllipsisMark = std::size_t(-1);
    if (line.ellipsis)
        characters.push_back(kEllipsisMark);
    for (std::size_t i = line.tailFirst; i < line.tailFirst + line.tailCount; ++i)
        characters.push_back(i);
    std::vector<char32_t> codes(characters.size());
    for (std::size_t k = 0; k < characters.size(); ++k)
        codes[k] = characters[k] == kEllipsisMark ? kEllipsis : text.codes[characters[k]];

    VisualOrder visual;
    if (needsReordering(codes, rightToLeft)) {
        visual = visualOrder(codes, rightToLeft);
    } else {
        visual.order.resize(codes.size());
        std::iota(visual.order.begin(), visual.order.end(), std::size_t(0));
        visual.mirrored.assign(codes.size(), false);
    }
    ShownLine shown;
    shown.glyphs.faces = glyphs.faces;
    for (const std::size_t k : visual.order) {
        const std::size_t i = characters[k];
        if (i == kEllipsisMark || visual.mirrored[k])
            appendGlyph(shown.glyphs, i == kEllipsisMark ? kEllipsis : QChar::mirroredChar(codes[k]), font);
        else
            shown.glyphs.glyphs.push_back(glyphs.glyphs[i]);
        shown.advances.push_back(i == kEllipsisMark ? ellipsisAdvance : advances[i]);
        shown.hotkeys.push_back(i != kEllipsisMark && text.hotkeys[i]);
    }
    return shown;
}

// The underline of each hotkey character of a line laid out from origin.
void paintHotkeys(PlusPlayer& p, const TextFrame& frame, const TextSpace& space, const ShownLine& line,
                  QPointF origin, const BrushRef& brush)
{
    for (std::size_t i = 0; i < line.hotkeys.size(); ++i) {
        if (line.hotkeys[i]) {
            const RunLayout mark = layOutRun(frame, space, {QPointF(line.advances[i] * kEmUnits, 0)}, origin,
                                             align::kBaseline | align::kLeft, Decorations{true, false});
            QPainterPath underline;
            underline.addPolygon(mark.underline);
            underline.closeSubpath();
            fillOutput(p, underline, brush);
        }
        origin.rx() += line.advances[i] * kEmUnits;
    }
}

// Lines that do not fit the layout rectangle are trimmed: without wrapping, each line wider
// than it; with wrapping, the last line shown when its paragraph goes on below it.
void trimLines(std::vector<StringLine>& lines, std::size_t shown, const StringText& text, std::vector<double>& advances,
               double width, bool wraps, const TabStops& tabs, Trimming trimming, double ellipsisAdvance)
{
    const auto trim = [&](StringLine& line, std::size_t end) {
        line = trimLine(text.codes, advances, line.first, end, width, tabs, trimming, ellipsisAdvance);
    };
    if (!wraps) {
        for (std::size_t l = 0; l < shown; ++l)
            if (lines[l].width > width)
                trim(lines[l], paragraphEnd(text.codes, lines[l].first));
        return;
    }
    if (shown == 0)
        return;
    StringLine& last = lines[shown - 1];
    const std::size_t end = paragraphEnd(text.codes, last.first);
    const auto rest = text.codes.begin() + std::ptrdiff_t(last.first + last.count);
    if (std::any_of(rest, text.codes.begin() + std::ptrdiff_t(end), [](char32_t c) { return c != kSpace; }))
        trim(last, end);
}

// The layout space of a DrawString: x along the lines, y across them, the layout rectangle
// from the origin. Vertical lines run down with their glyphs turned a quarter clockwise: the
// space is turned so.
QTransform layoutToWorld(const QRectF& rect, bool vertical)
{
    return vertical ? QTransform(0, 1, -1, 0, rect.right(), rect.top()) : QTransform::fromTranslate(rect.left(), rect.top());
}

// Where a DrawString's lines go in its layout space, in ems.
struct StringPlacement {
    std::vector<StringLine> lines;
    std::size_t shown = 0; // the lines not wholly past a clipping rectangle
    double width = 0, height = 0;      // the layout rectangle's
    double leading = 0, trailing = 0;  // the margins
    double lineWidth = 0;              // what is left between them
    double lineHeight = 0;
    double ascent = 0;
    double top = 0; // of the first line
    StringAlignment along = StringAlignment::Near;
    // Vertical lines go from the left to the right, towards their glyphs' tops: the lines
    // are stacked up the layout space.
    bool stackedUp = false;
    double ellipsisAdvance = 0;

    // Where line l's baseline starts.
    QPointF origin(std::size_t l) const
    {
        const StringLine& line = lines[l];
        double lineTop = top + lineHeight * double(l);
        if (stackedUp)
            lineTop = height - lineTop - lineHeight;
        double x = leading;
        if (along == StringAlignment::Center)
            x = width > 0 ? leading + (lineWidth - line.width) / 2 : -line.width / 2;
        else if (along == StringAlignment::Far)
            x = width > 0 ? width - trailing - line.width : -line.width - trailing;
        return QPointF(x, lineTop + ascent);
    }

    // Whether line l can reach the area drawn on (output pixels) through layoutToOutput (from
    // the layout space in thousandths of an em): a string of many lines draws only those on
    // the page. An em all round leaves room for glyphs that overhang their line.
    bool mayShow(std::size_t l, const QTransform& layoutToOutput, const PlusPlayer& p) const
    {
        const QPointF start = origin(l);
        const QRectF box(start.x() - 1, start.y() - ascent - 1, lines[l].width + 2, lineHeight + 2);
        const QRectF scaled(box.topLeft() * kEmUnits, box.size() * kEmUnits);
        return !p.missesDrawnArea(layoutToOutput.mapRect(scaled));
    }
};

StringPlacement placeString(const StringText& text, std::vector<double>& advances, const StringFormat* format,
                            const PlusFont& font, const QSizeF& box, bool clipped)
{
    const std::uint32_t flags = format ? format->flags : 0;
    const bool vertical = flags & stringformat::kDirectionVertical;
    const bool rightToLeft = flags & stringformat::kDirectionRightToLeft;
    const double em = font.emWorld;
    const auto margin = [&](float value) { return format && std::isfinite(value) ? std::max(0.0, double(value)) : kDefaultMargin; };
    StringPlacement place;
    place.leading = margin(format ? format->leadingMargin : 0);
    place.trailing = margin(format ? format->trailingMargin : 0);
    place.width = box.width() / em;
    place.height = box.height() / em;
    place.lineWidth = std::max(place.width - place.leading - place.trailing, 1e-6);
    const FaceMetrics& metrics = font.face->metrics();
    place.lineHeight = metrics.lineSpacing > 0 ? metrics.lineSpacing : metrics.cellHeight();
    place.ascent = metrics.ascent;
    place.stackedUp = vertical && !rightToLeft;

    const bool wraps = place.width > 0 && !(flags & stringformat::kNoWrap);
    std::size_t maxLines = text.codes.size() + 1;
    if ((flags & stringformat::kLineLimit) && place.height > 0)
        maxLines = std::size_t(std::max(1.0, std::floor(place.height / place.lineHeight)));
    const auto firstSpace = std::find(text.codes.begin(), text.codes.end(), kSpace);
    const double spaceAdvance =
        firstSpace != text.codes.end() ? advances[std::size_t(firstSpace - text.codes.begin())] : 0.25;
    const TabStops tabs = tabStopsOf(format, em, spaceAdvance);
    place.lines = breakLines(text.codes, advances, LineRules{wraps ? place.lineWidth : 0.0, maxLines, tabs});

    // Right-to-left horizontal lines start from the right, their leading margin there too;
    // vertical ones put their first line on the right instead of the left.
    place.along = format ? format->alignment : StringAlignment::Near;
    if (rightToLeft && !vertical) {
        if (place.along != StringAlignment::Center)
            place.along = place.along == StringAlignment::Near ? StringAlignment::Far : StringAlignment::Near;
        std::swap(place.leading, place.trailing);
    }
    const StringAlignment across = format ? format->lineAlign : StringAlignment::Near;
    const double total = place.lineHeight * double(place.lines.size());
    if (across == StringAlignment::Center)
        place.top = (place.height - total) / 2;
    else if (across == StringAlignment::Far)
        place.top = place.height - total;

    // Lines wholly below a clipping rectangle show nothing, nor do those after them.
    place.shown = place.lines.size();
    if (clipped)
        for (std::size_t l = 0; l < place.lines.size(); ++l)
            if (place.top + place.lineHeight * double(l) > place.height) {
                place.shown = l;
                break;
            }
    const Trimming trimming = trimmingOf(format);
    if (trimming != Trimming::None && place.width > 0) {
        if (trimming >= Trimming::EllipsisCharacter)
            place.ellipsisAdvance = mapGlyphs({kEllipsis}, false, *font.choice, font.face).glyphs.front().advance;
        trimLines(place.lines, place.shown, text, advances, place.lineWidth, wraps, tabs, trimming, place.ellipsisAdvance);
    }
    return place;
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
    const bool vertical = flags & stringformat::kDirectionVertical;
    const bool rightToLeft = (flags & stringformat::kDirectionRightToLeft) && !vertical;
    const bool clipped = !(flags & stringformat::kNoClip) && rect.width() > 0 && rect.height() > 0;

    const StringText text = charactersOf(d->text, format ? format->hotkeyPrefix : kHotkeyNone);
    const RunGlyphs glyphs = mapGlyphs(text.codes, false, *font->choice, font->face);
    std::vector<double> advances = advancesOf(glyphs, format);
    const StringPlacement place =
        placeString(text, advances, format, *font, vertical ? rect.size().transposed() : rect.size(), clipped);

    const TextSpace space = textSpace(*font, layoutToWorld(rect, vertical) * p.worldToOutput());
    const TextFrame frame = textFrame(space, *font);
    if (!frame.isValid())
        return true;
    QPainter& painter = p.painter();
    p.beginDrawing();
    if (clipped) {
        QPainterPath area;
        area.addRect(rect);
        painter.save();
        painter.setClipPath(p.worldToOutput().map(area), Qt::IntersectClip);
    }
    for (std::size_t l = 0; l < place.shown; ++l) {
        const StringLine& line = place.lines[l];
        if (line.count == 0 && !line.ellipsis && line.tailCount == 0)
            continue;
        if (!place.mayShow(l, space.logicalToDevice, p))
            continue;
        const QPointF origin = place.origin(l) * kEmUnits;
        ShownLine drawn = shownLine(text, glyphs, advances, line, place.ellipsisAdvance, rightToLeft, *font);
        std::vector<QPointF> steps(drawn.advances.size());
        for (std::size_t i = 0; i < steps.size(); ++i)
            steps[i] = QPointF(drawn.advances[i] * kEmUnits, 0);
        const RunLayout layout = layOutRun(frame, space, steps, origin, align::kBaseline | align::kLeft, font->decorations);
        paintGlyphs(p, frame, layout, drawn.glyphs, d->brush);
        paintHotkeys(p, frame, space, drawn, origin, d->brush);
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
