// Text records: each character at the advance the record gives, through the current mapping.

#include "metafile/TextRecords.h"
#include "playback/RecordHandlers.h"
#include "playback/RecordPlayer.h"

#include <QFontMetricsF>

#include <cmath>

namespace emf::text {

namespace {

constexpr std::uint32_t kTaUpdateCp = 0x0001;
constexpr std::uint32_t kTaHorizontalMask = 0x0006;
constexpr std::uint32_t kTaRight = 0x0002;
constexpr std::uint32_t kTaCenter = 0x0006;
constexpr std::uint32_t kTaVerticalMask = 0x0018;
constexpr std::uint32_t kTaBottom = 0x0008;
constexpr std::uint32_t kTaBaseline = 0x0018;

// The caller passes a height already scaled to output pixels. Qt needs a positive pixel size, so a
// tiny or zero height becomes 1. A weight of 0 or less means normal, and others are held to
// 100..900.
QFont fontFor(const LogFont& log, double pixelHeight)
{
    QFont font(QString::fromStdU16String(log.faceName));
    font.setPixelSize(std::max(1, int(std::lround(pixelHeight))));
    font.setWeight(log.weight > 0 ? QFont::Weight(std::clamp(log.weight, 100, 900)) : QFont::Normal);
    font.setItalic(log.italic != 0);
    font.setUnderline(log.underline != 0);
    font.setStrikeOut(log.strikeOut != 0);
    return font;
}

} // namespace

// Returns false only when the record cannot be read. Character positions are worked out in logical
// units and mapped one by one, while the font and its metrics are in output pixels.
bool extTextOut(RecordPlayer& p, const Record& record)
{
    const auto r = readExtTextOutRecord(record);
    if (!r)
        return false;
    const TextRun& run = r->run;
    const QTransform& toOutput = p.logicalToOutput();
    // The length of a mapped logical y unit, so a rotation leaves the text size unchanged: (m21,
    // m22) = (0, -2) gives 2.
    const double yScale = std::hypot(toOutput.m21(), toOutput.m22());
    const LogFont& log = p.dc().font->log;
    const double height = (log.height == 0 ? 12.0 : std::abs(log.height)) * yScale;
    // A positive height is reduced to 85 percent, a negative one is used in full. At a scale of 2,
    // 20 gives 34 pixels and -20 gives 40; a height of 0 gives 24.
    const QFont font = fontFor(log, log.height > 0 ? height * 0.85 : height);
    const QFontMetricsF metrics(font);

    QPointF origin(run.reference.x, run.reference.y);
    if (p.dc().textAlign & kTaUpdateCp)
        origin = p.dc().currentPosition;

    // Advances in logical units: the recorded ones, or the font's own.
    std::vector<double> advances(run.text.size());
    const bool pdy = run.options & eto::kPdy;
    double total = 0;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
        // With kPdy the array holds pairs, so character 3 reads entry 6 and the second value of
        // each pair is not used. The font's own advance is in output pixels, hence the division;
        // its floor avoids dividing by zero.
        if (!run.dx.empty())
            advances[i] = run.dx[pdy ? 2 * i : i];
        else
            advances[i] = metrics.horizontalAdvance(QChar(run.text[i])) / std::max(1e-9, yScale);
        total += advances[i];
    }
    const std::uint32_t align = p.dc().textAlign;
    double shift = 0;
    // Compare the whole masked value: centre (6) contains the bit of right (2), just as baseline
    // (0x18) contains bottom (0x08). A total of 90 shifts centred text by -45 and right-aligned
    // text by -90.
    if ((align & kTaHorizontalMask) == kTaCenter)
        shift = -total / 2;
    else if ((align & kTaHorizontalMask) == kTaRight)
        shift = -total;
    double rise = 0; // from the reference point down to the baseline, output pixels
    if ((align & kTaVerticalMask) == kTaBaseline)
        rise = 0;
    else if ((align & kTaVerticalMask) == kTaBottom)
        rise = -metrics.descent();
    else
        rise = metrics.ascent();

    // Identity, because points are mapped by hand below and the font is already at output size;
    // another transform would scale the glyphs twice.
    p.beginDrawing(QTransform());
    QPainter& painter = p.painter();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if ((run.options & eto::kOpaque) && run.rectangle) {
        const RectL& box = *run.rectangle;
        const QPolygonF area = toOutput.map(QPolygonF(QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom))));
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.color(p.dc().backgroundColor));
        painter.drawPolygon(area);
    }
    painter.setFont(font);
    painter.setPen(p.color(p.dc().textColor));
    double x = shift;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
        const QPointF at = toOutput.map(origin + QPointF(x, 0)) + QPointF(0, rise);
        painter.drawText(at, QString(QChar(run.text[i])));
        x += advances[i];
    }
    if (align & kTaUpdateCp)
        p.dc().currentPosition = origin + QPointF(total, 0);
    return true;
}

} // namespace emf::text
