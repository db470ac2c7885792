#include "playback/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace emf {

namespace {

// A font asked for with height 0 gets GDI's usual default: a 12 point cell.
constexpr double kDefaultCellPoints = 12.0;
constexpr double kLargestScale = 100.0;
constexpr double kLargestWholeEm = 1e6;

double radians(std::int32_t tenthsOfDegree)
{
    return (tenthsOfDegree % 3600) / 10.0 * std::numbers::pi / 180.0;
}

// Directions in a y-down space for an angle counter-clockwise as seen.
QPointF along(double angle) { return {std::cos(angle), -std::sin(angle)}; }
QPointF down(double angle) { return {std::sin(angle), std::cos(angle)}; }

// The linear map taking (1, 0) to x and (0, 1) to y.
QTransform columns(QPointF x, QPointF y) { return QTransform(x.x(), x.y(), y.x(), y.y(), 0, 0); }

QTransform linearPart(const QTransform& t) { return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0); }

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

bool isUsable(double value) { return std::isfinite(value) && value > 1e-9; }

// The em in the units the height is given in, from the LOGFONT height rule.
double emFromHeight(std::int32_t height, double defaultCell, const FaceMetrics& metrics)
{
    const double cell = metrics.cellHeight() > 0 ? metrics.cellHeight() : 1.0;
    if (height < 0)
        return -double(height);
    if (height > 0)
        return height / cell;
    return defaultCell / cell;
}

// The horizontal scale a LOGFONT width asks for, given the em in the same units.
double widthScale(std::int32_t width, double widthUnits, double em, const FaceMetrics& metrics)
{
    if (width == 0 || metrics.averageCharWidth <= 0 || !isUsable(em))
        return 1.0;
    return std::clamp(std::abs(double(width)) * widthUnits / (metrics.averageCharWidth * em), 1.0 / kLargestScale,
                      kLargestScale);
}

QPolygonF band(QPointF start, QPointF run, QPointF top, QPointF bottom)
{
    return QPolygonF({start + top, start + run + top, start + run + bottom, start + bottom});
}

QPointF rounded(QPointF p) { return QPointF(std::round(p.x()), std::round(p.y())); }

// The whole number of pixels per em a font is realized at: the nearest, except that an em
// falling short of a whole pixel by less than a tenth is realized a pixel smaller. Sizes meant
// as whole pixels (12 pt at 72 dpi, an em of 42 logical units through a picture frame's
// mapping) land just under one through the mapping's arithmetic, and the reference realizes
// those at the smaller size: its 12 pt lines are 11-pixel glyphs with an 11-pixel ascent.
double wholePixelsPerEm(double em)
{
    constexpr double kShortfall = 0.1;
    const double below = std::floor(em);
    return std::max(1.0, em - below >= 1 - kShortfall ? below : std::round(em));
}

// Glyphs that stand upright on a horizontal baseline, neither turned nor mirrored.
bool isUpright(const QTransform& glyph)
{
    return glyph.m12() == 0 && glyph.m21() == 0 && glyph.m11() > 0 && glyph.m22() > 0;
}

} // namespace

TextFrame::TextFrame(const TextSpace& space, const TextFont& font) : metrics_(font.metrics)
{
    const QTransform toDevice = linearPart(space.logicalToDevice);
    const double scaleX = length(toDevice.map(QPointF(1, 0)));
    const double scaleY = length(toDevice.map(QPointF(0, 1)));
    if (!isUsable(scaleX) || !isUsable(scaleY))
        return;
    const double defaultCellDevice = kDefaultCellPoints / 72.0 * space.devicePixelsPerInch;
    const double escapement = radians(font.escapement);

    if (space.advanced) {
        // Logical space, then the whole transform.
        const double em = emFromHeight(font.height, defaultCellDevice / scaleY, metrics_);
        const double stretch = widthScale(font.width, 1.0, em, metrics_);
        const double orientation = radians(font.orientation);
        glyphToDevice_ = columns(along(orientation) * em * stretch, down(orientation) * em) * toDevice;
        advanceToDevice_ = columns(along(escapement), -down(escapement)) * toDevice;
        logicalPerEm_ = em * stretch;
    } else {
        // On the device, upright: a mirroring mapping turns the escapement the other way but
        // never mirrors the glyphs. Lengths scale by the mapping's magnitude along each direction:
        // the height by the vertical one, a LOGFONT width by the horizontal one.
        const double em = emFromHeight(font.height, defaultCellDevice / scaleY, metrics_) * scaleY;
        const double stretch = widthScale(font.width, scaleX, em, metrics_);
        const double seen = toDevice.determinant() < 0 ? -escapement : escapement;
        const double alongScale = length(toDevice.map(along(escapement)));
        const double acrossScale = length(toDevice.map(down(escapement)));
        glyphToDevice_ = columns(along(seen) * em * stretch, down(seen) * em);
        advanceToDevice_ = columns(along(seen) * alongScale, -down(seen) * acrossScale);
        logicalPerEm_ = em * stretch / alongScale;
    }
    // GDI realizes a font at a whole number of pixels per em; upright runs on the output are
    // drawn, and advance by themselves, at that size.
    if (space.snapToPixels && isUpright(glyphToDevice_) && glyphToDevice_.m22() < kLargestWholeEm) {
        const double whole = wholePixelsPerEm(glyphToDevice_.m22());
        const double k = whole / glyphToDevice_.m22();
        glyphToDevice_ = QTransform::fromScale(k, k) * glyphToDevice_;
        logicalPerEm_ *= k;
    }
    valid_ = std::isfinite(logicalPerEm_) && std::abs(glyphToDevice_.determinant()) > 1e-12;
}

RunLayout layOutRun(const TextFrame& frame, const TextSpace& space, const std::vector<QPointF>& advances,
                    QPointF reference, std::uint32_t textAlign, Decorations decorations)
{
    constexpr double minimumThickness = 1.0;
    RunLayout layout;
    layout.nextPosition = reference;
    if (!frame.isValid())
        return layout;
    const QTransform& glyph = frame.glyphToDevice();
    const QTransform& toDevice = space.logicalToDevice;
    const FaceMetrics& m = frame.metrics();

    std::vector<QPointF> steps(advances.size());
    QPointF total;
    for (std::size_t i = 0; i < advances.size(); ++i) {
        steps[i] = frame.advanceToDevice(advances[i]);
        total += steps[i];
    }

    const bool snap = space.snapToPixels && isUpright(glyph);
    const auto onGrid = [&](QPointF p) { return snap ? rounded(p) : p; };
    const QPointF anchor = onGrid(toDevice.map(reference));
    QPointF start = anchor;
    QPointF next = anchor + total;
    switch (textAlign & align::kHorizontalMask) {
    case align::kRight:
        start -= total;
        next = start;
        break;
    case align::kCenter:
        start -= total / 2;
        next = anchor;
        break;
    default: break;
    }
    switch (textAlign & align::kVerticalMask) {
    case align::kBaseline: break;
    case align::kBottom: start += onGrid(glyph.map(QPointF(0, -m.descent))); break;
    default: start += onGrid(glyph.map(QPointF(0, m.ascent))); break;
    }
    start = onGrid(start);

    layout.origins.resize(advances.size());
    QPointF at = start;
    for (std::size_t i = 0; i < advances.size(); ++i) {
        layout.origins[i] = onGrid(at);
        at += steps[i];
    }
    // Upright runs keep their boxes on whole pixels too: GDI fills and underlines whole rows.
    const auto box = [&](QPointF top, QPointF bottom) {
        QPolygonF area = band(start, total, top, bottom);
        if (!snap)
            return area;
        QRectF bounds = area.boundingRect();
        const double y0 = std::round(bounds.top());
        const double y1 = std::max(y0 + 1, std::round(bounds.bottom()));
        return QPolygonF(QRectF(QPointF(std::round(bounds.left()), y0), QPointF(std::round(bounds.right()), y1)));
    };
    layout.cell = box(glyph.map(QPointF(0, -m.ascent)), glyph.map(QPointF(0, m.descent)));

    // Line thickness across the baseline, raised to the minimum.
    const auto thickness = [&](double em) {
        const double device = length(glyph.map(QPointF(0, em)));
        return device < minimumThickness && device > 0 ? em * minimumThickness / device : em;
    };
    if (decorations.underline) {
        const double top = m.underlinePosition;
        layout.underline = box(glyph.map(QPointF(0, top)), glyph.map(QPointF(0, top + thickness(m.underlineThickness))));
    }
    if (decorations.strikeout) {
        const double top = -m.strikeoutPosition;
        layout.strikeout = box(glyph.map(QPointF(0, top)), glyph.map(QPointF(0, top + thickness(m.strikeoutThickness))));
    }

    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    if (invertible)
        layout.nextPosition = toLogical.map(next);
    return layout;
}

} // namespace emf
