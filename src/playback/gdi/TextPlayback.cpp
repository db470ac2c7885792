// Text records: each glyph where the record puts it, through the current mapping, in the face
// that stands in for the one the page named.

#include "Drawing.h"
#include "RecordHandlers.h"
#include "metafile/TextRecords.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/text/FaceCache.h"
#include "playback/text/FontResolver.h"
#include "playback/text/GlyphMapping.h"
#include "playback/text/TextDecoding.h"
#include "playback/text/TextLayout.h"
#include "playback/text/TextPainter.h"

#include <algorithm>
#include <cmath>

namespace emf::text {

namespace {

constexpr char32_t kBreakCharacter = 0x20;

// The advances of a run without recorded ones: the font's own, with the context's character
// extra and justification added the way GDI spaces text it lays out itself.
std::vector<QPointF> naturalAdvances(const RecordPlayer& p, const TextFrame& frame, const std::vector<char32_t>& codes,
                                     const RunGlyphs& glyphs, bool glyphIndexes)
{
    const DeviceContext& dc = p.dc();
    const int breaks = dc.textJustificationCount;
    const double perBreak = breaks > 0 ? double(dc.textJustificationExtra) / breaks : 0.0;
    int breaksLeft = breaks;
    std::vector<QPointF> advances(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        double dx = frame.logicalAdvance(glyphs.glyphs[i].advance) + dc.charExtra;
        if (!glyphIndexes && codes[i] == kBreakCharacter && breaksLeft > 0) {
            dx += perBreak;
            --breaksLeft;
        }
        advances[i] = QPointF(dx, 0);
    }
    return advances;
}

// The record's rectangle on the output where it stays upright there, on whole pixels as GDI
// fills and clips it; nothing where the mapping turns it.
std::optional<QRectF> uprightRectangle(const RecordPlayer& p, const RectL& rect)
{
    const QRectF logical = QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)).normalized();
    const QTransform& toOutput = p.logicalToOutput();
    QRectF bounds;
    if (toOutput.type() <= QTransform::TxScale) {
        // The corners mapped as QTransform maps them, without a polygon for each of the many
        // rectangles a page fills this way.
        const double x0 = toOutput.m11() * logical.left() + toOutput.dx();
        const double x1 = toOutput.m11() * logical.right() + toOutput.dx();
        const double y0 = toOutput.m22() * logical.top() + toOutput.dy();
        const double y1 = toOutput.m22() * logical.bottom() + toOutput.dy();
        bounds = QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)), QPointF(std::max(x0, x1), std::max(y0, y1)));
    } else {
        if (toOutput.m12() != 0 || toOutput.m21() != 0)
            return std::nullopt;
        bounds = toOutput.map(QPolygonF(logical)).boundingRect();
    }
    return QRectF(QPointF(std::round(bounds.left()), std::round(bounds.top())),
                  QPointF(std::round(bounds.right()), std::round(bounds.bottom())));
}

bool isEmptyRectangle(const RectL& rect) { return rect.left == rect.right || rect.top == rect.bottom; }

// The record's rectangle in output coordinates; an empty one clips everything away and
// fills nothing.
std::optional<QPolygonF> rectangleInOutput(const RecordPlayer& p, const std::optional<RectL>& rect)
{
    if (!rect)
        return std::nullopt;
    if (isEmptyRectangle(*rect))
        return QPolygonF();
    if (const std::optional<QRectF> upright = uprightRectangle(p, *rect))
        return QPolygonF(*upright);
    const QRectF logical(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom));
    return p.logicalToOutput().map(QPolygonF(logical.normalized()));
}

// The face for the selected font. Pages draw many runs in one font, so the last answer is
// kept for as long as that font object lives.
struct SelectedFace {
    const FontChoice* choice = nullptr;
    std::shared_ptr<Face> face;
};

SelectedFace selectedFace(const FontRef& font)
{
    thread_local std::weak_ptr<const FontObject> lastFont;
    thread_local SelectedFace last;
    if (last.choice && lastFont.lock() == font)
        return last;
    const FontChoice& choice = chooseFont(font->log);
    auto face = faceFor(FaceKey{choice.family, choice.weight, choice.italic, choice.stretch});
    if (!face->isValid())
        face = faceFor(FaceKey{QStringLiteral("DejaVu Sans"), choice.weight, choice.italic, 100});
    lastFont = font;
    last = SelectedFace{&choice, std::move(face)};
    return last;
}

// A run without characters: only its opaque rectangle shows (a common way to fill a box).
void playEmptyRun(RecordPlayer& p, const TextRun& run)
{
    if (!(run.options & eto::kOpaque) || p.dc().path.recording || !run.rectangle || isEmptyRectangle(*run.rectangle))
        return;
    if (const std::optional<QRectF> upright = uprightRectangle(p, *run.rectangle)) {
        p.beginDrawing(QTransform());
        paintOpaqueRectangle(p.painter(), *upright, p.color(p.dc().backgroundColor));
        return;
    }
    const auto area = rectangleInOutput(p, run.rectangle);
    p.beginDrawing(QTransform());
    TextPaint paint;
    paint.background = p.color(p.dc().backgroundColor);
    paint.opaqueArea = area;
    paintOpaqueArea(p.painter(), paint);
}

// Runs are laid out on the output, the device GDI would draw on when playing the page there;
// outlines for a path are not put on whole pixels.
TextSpace textSpace(const RecordPlayer& p, std::uint32_t graphicsMode, bool outline)
{
    const QTransform& toOutput = p.deviceToOutput();
    TextSpace space;
    space.logicalToDevice = p.logicalToOutput();
    space.advanced = graphicsMode == mode::kGraphicsAdvanced;
    space.devicePixelsPerInch = p.referenceDevice().pixelsPerMmY * 25.4 * std::hypot(toOutput.m21(), toOutput.m22());
    space.snapToPixels = !outline;
    return space;
}

TextPaint textPaint(const RecordPlayer& p, const TextRun& run)
{
    const DeviceContext& dc = p.dc();
    TextPaint paint;
    paint.text = p.color(dc.textColor);
    paint.background = p.color(dc.backgroundColor);
    paint.opaqueCells = dc.backgroundMode == mode::kOpaque;
    if (run.options & eto::kOpaque)
        paint.opaqueArea = rectangleInOutput(p, run.rectangle);
    if (run.options & eto::kClipped)
        paint.clipArea = rectangleInOutput(p, run.rectangle);
    return paint;
}

void playRun(RecordPlayer& p, const TextRun& run, std::uint32_t graphicsMode)
{
    if (run.text.empty()) {
        playEmptyRun(p, run);
        return;
    }
    DeviceContext& dc = p.dc();
    const LogFont& log = dc.font->log;
    const auto [choicePointer, chosen] = selectedFace(dc.font);
    const FontChoice& choice = *choicePointer;

    const bool glyphIndexes = run.options & eto::kGlyphIndex;
    const TextUnits units = decodeRun(run, log.charSet, choice.symbols != SymbolEncoding::None);
    RunGlyphs glyphs = mapGlyphs(units.codes, glyphIndexes, choice, chosen);

    const bool outline = dc.path.recording;
    const TextSpace space = textSpace(p, graphicsMode, outline);
    FaceMetrics metrics = chosen->metrics();
    if (choice.averageCharWidth > 0)
        metrics.averageCharWidth = choice.averageCharWidth;
    const TextFrame frame(space, TextFont{log.height, log.width, log.escapement, log.orientation, metrics});

    const std::vector<QPointF> advances = units.advances.empty()
        ? naturalAdvances(p, frame, units.codes, glyphs, glyphIndexes)
        : units.advances;
    const bool updateCp = dc.textAlign & align::kUpdateCp;
    const QPointF reference = updateCp ? dc.currentPosition : QPointF(run.reference.x, run.reference.y);
    const RunLayout layout = layOutRun(frame, space, advances, reference, dc.textAlign,
                                       Decorations{log.underline != 0, log.strikeOut != 0});
    if (updateCp)
        dc.currentPosition = layout.nextPosition;

    if (outline) {
        // Paths are kept in output pixels, where the run is laid out.
        addFigures(dc.path, runOutline(frame, layout, glyphs));
        return;
    }
    p.beginDrawing(QTransform());
    paintRun(p.painter(), frame, layout, glyphs, textPaint(p, run));
}

} // namespace

WellFormed extTextOut(RecordPlayer& p, const Record& record)
{
    const auto r = readExtTextOutRecord(record);
    if (!r)
        return false;
    playRun(p, r->run, r->graphicsMode);
    return true;
}

WellFormed polyTextOut(RecordPlayer& p, const Record& record)
{
    const auto r = readPolyTextOutRecord(record);
    if (!r)
        return false;
    for (const TextRun& run : r->runs) {
        if (p.deadline().passed())
            break;
        playRun(p, run, r->graphicsMode);
    }
    return true;
}

WellFormed smallTextOut(RecordPlayer& p, const Record& record)
{
    const auto r = readSmallTextOutRecord(record);
    if (!r)
        return false;
    playRun(p, r->run, r->graphicsMode);
    return true;
}

} // namespace emf::text
