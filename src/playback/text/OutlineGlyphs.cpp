#include "OutlineGlyphs.h"

#include "MaskSurface.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace emf {

namespace {

// Qt's largest glyph kept rendered: an em of this many output pixels (QT_MAX_CACHED_GLYPH_SIZE).
constexpr double kLargestRenderedByQt = 64;
// Larger glyphs are left to Qt: their coverage would cost megabytes each.
constexpr double kLargestCached = 2048;
// Positions per pixel on each axis that a glyph is rendered at: it lands at most an eighth of
// a pixel from where the run places it.
constexpr int kPositionsPerPixel = 4;
// The cache is emptied when its glyphs would take more than this.
constexpr qsizetype kCacheBytes = 32 * 1024 * 1024;
// Glyph origins farther off the mask than this are passed over (no glyph reaches that far).
constexpr double kFarthestOrigin = 1 << 24;

struct GlyphKey {
    QRawFont font;
    quint32 index = 0;
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1; // the placing transform's linear part
    int stepX = 0, stepY = 0;                  // the position within the pixel
    GlyphEdges edges = GlyphEdges::Smooth;
    bool operator==(const GlyphKey&) const = default;
};

size_t qHash(const GlyphKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.index, key.m11, key.m12, key.m21, key.m22, key.stepX, key.stepY, int(key.edges));
}

struct Coverage {
    QImage alpha;   // Alpha8; null for a glyph without ink
    QPoint topLeft; // relative to the whole pixel the glyph's origin falls in
};

// The glyph's outline filled by Qt's scan converter, as Qt fills it when it draws the run.
Coverage render(const GlyphKey& key)
{
    const QTransform place(key.m11, key.m12, key.m21, key.m22, double(key.stepX) / kPositionsPerPixel,
                           double(key.stepY) / kPositionsPerPixel);
    QPainterPath outline = place.map(key.font.pathForGlyph(key.index));
    outline.setFillRule(Qt::WindingFill);
    const QRect bounds = outline.boundingRect().toAlignedRect();
    if (bounds.isEmpty())
        return Coverage();
    thread_local MaskSurface surface;
    QPainter* painter = surface.prepare(bounds.size());
    Coverage coverage;
    coverage.alpha = QImage(bounds.size(), QImage::Format_Alpha8);
    if (!painter || coverage.alpha.isNull())
        return Coverage();
    painter->setTransform(QTransform::fromTranslate(-bounds.left(), -bounds.top()));
    painter->setRenderHint(QPainter::Antialiasing, key.edges == GlyphEdges::Smooth);
    painter->fillPath(outline, Qt::black);
    for (int y = 0; y < bounds.height(); ++y) {
        const auto* filled = reinterpret_cast<const QRgb*>(surface.image().constScanLine(y));
        uchar* alpha = coverage.alpha.scanLine(y);
        for (int x = 0; x < bounds.width(); ++x)
            alpha[x] = uchar(qAlpha(filled[x]));
    }
    coverage.topLeft = bounds.topLeft();
    return coverage;
}

// Each thread keeps its own, as it keeps its font engines.
class CoverageCache {
public:
    const Coverage& find(const GlyphKey& key)
    {
        const auto it = entries_.constFind(key);
        if (it != entries_.cend())
            return *it;
        Coverage coverage = render(key);
        const qsizetype bytes = coverage.alpha.sizeInBytes() + qsizetype(sizeof(GlyphKey) + sizeof(Coverage));
        if (bytes_ + bytes > kCacheBytes) {
            entries_.clear();
            bytes_ = 0;
        }
        bytes_ += bytes;
        return *entries_.insert(key, std::move(coverage));
    }

private:
    QHash<GlyphKey, Coverage> entries_;
    qsizetype bytes_ = 0;
};

// a * b / 255 rounded, exactly, for a and b up to 255.
unsigned inkProduct(unsigned a, unsigned b)
{
    const unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Lays the coverage over the mask as ink over ink: a + d - a * d. Glyphs seldom overlap: where
// eight pixels of the mask are still bare, the glyph's are copied as they are.
void addCoverage(CoverageMask& mask, const Coverage& coverage, QPoint at)
{
    const QRect target = QRect(at, coverage.alpha.size()) & QRect(QPoint(0, 0), mask.size());
    const int width = target.width();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const uchar* source = coverage.alpha.constScanLine(y - at.y()) + (target.left() - at.x());
        std::uint8_t* line = mask.row(y) + target.left();
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t under;
            std::memcpy(&under, line + x, sizeof under);
            if (under == 0) {
                std::memcpy(line + x, source + x, sizeof under);
                continue;
            }
            for (int i = x; i < x + 8; ++i)
                line[i] = std::uint8_t(source[i] + line[i] - inkProduct(source[i], line[i]));
        }
        for (; x < width; ++x)
            line[x] = std::uint8_t(source[x] + line[x] - inkProduct(source[x], line[x]));
    }
}

double emOnDevice(const QGlyphRun& run, const QTransform& toDevice)
{
    return run.rawFont().pixelSize() * std::sqrt(std::abs(toDevice.determinant()));
}

} // namespace

bool drawsFromOutlines(const QGlyphRun& run, const QTransform& toDevice)
{
    const double em = emOnDevice(run, toDevice);
    return em > kLargestRenderedByQt && em <= kLargestCached;
}

bool qtFillsOutlines(const QGlyphRun& run, const QTransform& toDevice)
{
    return emOnDevice(run, toDevice) > kLargestRenderedByQt;
}

bool tooLargeToKeep(const QGlyphRun& run, const QTransform& toDevice)
{
    return emOnDevice(run, toDevice) > kLargestCached;
}

QPainterPath runOutline(const QRawFont& font, const QList<quint32>& indexes, const QList<QPointF>& positions,
                        const QTransform& toDevice)
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i)
        outline.addPath(font.pathForGlyph(indexes[i]).translated(positions[i]));
    return toDevice.map(outline);
}

QPainterPath runOutline(const QGlyphRun& run, const QTransform& toDevice)
{
    return runOutline(run.rawFont(), run.glyphIndexes(), run.positions(), toDevice);
}

void addGlyphCoverage(CoverageMask& mask, const QGlyphRun& run, const QTransform& toDevice, GlyphEdges edges)
{
    thread_local CoverageCache cache;
    GlyphKey key;
    key.edges = edges;
    key.font = run.rawFont();
    key.m11 = toDevice.m11();
    key.m12 = toDevice.m12();
    key.m21 = toDevice.m21();
    key.m22 = toDevice.m22();
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
        const QPointF origin = toDevice.map(positions[i]);
        if (!(std::abs(origin.x()) < kFarthestOrigin && std::abs(origin.y()) < kFarthestOrigin))
            continue;
        const double stepsX = std::round(origin.x() * kPositionsPerPixel);
        const double stepsY = std::round(origin.y() * kPositionsPerPixel);
        const double pixelX = std::floor(stepsX / kPositionsPerPixel), pixelY = std::floor(stepsY / kPositionsPerPixel);
        key.index = indexes[i];
        key.stepX = int(stepsX - pixelX * kPositionsPerPixel);
        key.stepY = int(stepsY - pixelY * kPositionsPerPixel);
        const Coverage& coverage = cache.find(key);
        if (!coverage.alpha.isNull())
            addCoverage(mask, coverage, QPoint(int(pixelX), int(pixelY)) + coverage.topLeft);
    }
}

} // namespace emf
