#include "playback/raster/FloodFill.h"

#include "playback/base/Deadline.h"

#include <algorithm>
#include <cstring>

namespace emf {

namespace {

// How far (largest channel difference) a pixel may be from the surface colour and still be
// filled, and how close to the border colour it must be to stop the fill.
constexpr int kSurfaceTolerance = 48;
constexpr int kBorderTolerance = 96;

// Whether every channel of a pixel lies within tolerance of the colour's: asked for every
// pixel a search reaches, so written to be inlined.
struct ColorWindow {
    int red, green, blue, tolerance;

    ColorWindow(QRgb color, int tolerance)
        : red(qRed(color)), green(qGreen(color)), blue(qBlue(color)), tolerance(tolerance)
    {
    }
    bool contains(QRgb pixel) const
    {
        const auto width = unsigned(2 * tolerance);
        return unsigned(qRed(pixel) - red + tolerance) <= width && unsigned(qGreen(pixel) - green + tolerance) <= width
            && unsigned(qBlue(pixel) - blue + tolerance) <= width;
    }
};

// What a search knows of a pixel. Each pixel is tested once: a fill reaches most pixels of
// its area from three sides (its run and the runs above and below).
enum SearchState : std::uint8_t { kUntested = 0, kFilled = 1, kRefused = 2, kAccepted = 3 };

} // namespace

bool FloodTest::accepts(QRgb pixel) const
{
    return border ? !ColorWindow(color, kBorderTolerance).contains(pixel)
                  : ColorWindow(color, kSurfaceTolerance).contains(pixel);
}

std::optional<QRgb> FloodPaint::solidColor() const
{
    if (brush.style() != Qt::SolidPattern || !brush.isOpaque() || background)
        return std::nullopt;
    return brush.color().rgb();
}

FloodFill::Area FloodFill::find(QImage& page, QPoint seed, const FloodTest& test, Deadline& deadline)
{
    if (&page != page_ || page.constBits() != bits_ || page.width() != width_ || page.height() != height_)
        reset(page);
    const std::size_t seedPixel = pixelAt(seed.x(), seed.y());
    if (!test.accepts(colorAt(seedPixel)))
        return {};
    if (const Remembered* area = rememberedAt(seedPixel); area && stillTakes(*area, test))
        return {labels_[seedPixel], area->box};
    settle(); // the search reads the page
    const bool complete = walk(seed, test, deadline);
    return label(test, complete);
}

bool FloodFill::paintLater(const Area& area, const FloodPaint& paint, bool whole)
{
    Remembered* remembered = toRemember(area);
    if (!remembered || !whole)
        return false;
    if (remembered->lastPaint && remembered->lastPaint->samePaint(paint))
        return true;
    const std::optional<QRgb> color = paint.solidColor();
    if (!color)
        return false;
    remembered->colors = {*color};
    remembered->closed = true;
    remembered->lastPaint = paint;
    if (!remembered->pending) {
        remembered->pending = true;
        pending_.push_back(area.label);
    }
    return true;
}

void FloodFill::painted(const Area& area, const FloodPaint& paint, bool whole)
{
    Remembered* remembered = toRemember(area);
    if (!remembered)
        return;
    if (paint.colors.empty()) {
        forget(*remembered);
        return;
    }
    // A paint with no gaps over all of the area leaves only its colours there.
    const bool covers = whole && (paint.background || paint.brush.style() == Qt::SolidPattern);
    if (covers)
        remembered->colors.clear();
    for (QRgb color : paint.colors) {
        if (std::find(remembered->colors.begin(), remembered->colors.end(), color) == remembered->colors.end())
            remembered->colors.push_back(color);
    }
    remembered->closed = remembered->closed || covers;
    remembered->lastPaint = whole ? std::optional<FloodPaint>(paint) : std::nullopt;
}

FloodFill::Remembered* FloodFill::toRemember(const Area& area)
{
    Remembered* remembered = rememberedWith(area.label);
    if (!remembered || remembered->outlineKnown)
        return remembered;
    // Found by the last search: the pixels next to its runs and outside it, each of which the
    // search tested and refused (a pixel next to several runs is listed for each). The rows
    // beside a run are walked straight through the labels, the page's edges checked once.
    std::vector<std::size_t>& outline = remembered->outline;
    auto take = [&](std::size_t pixel) {
        if (labels_[pixel] != area.label)
            outline.push_back(pixel);
    };
    for (const Run& run : runs_) {
        if (run.left > 0)
            take(pixelAt(run.left - 1, run.y));
        if (run.right + 1 < width_)
            take(pixelAt(run.right + 1, run.y));
        for (const int y : {run.y - 1, run.y + 1}) {
            if (y < 0 || y >= height_)
                continue;
            const std::size_t first = pixelAt(run.left, y);
            const std::size_t end = first + std::size_t(run.right - run.left + 1);
            for (std::size_t pixel = first; pixel < end; ++pixel)
                take(pixel);
        }
    }
    remembered->outlineKnown = true;
    return remembered;
}

void FloodFill::settle()
{
    for (std::uint32_t label : pending_) {
        Remembered& area = remembered_[label - firstLabel_];
        area.pending = false;
        // Pending areas are whole: a search that could overlap one settles first.
        const QRgb pixel = 0xFF000000u | area.colors.front();
        for (int y = area.box.top(); y <= area.box.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(page_->scanLine(y));
            const std::uint32_t* labels = labels_.data() + pixelAt(0, y);
            for (int x = area.box.left(); x <= area.box.right(); ++x) {
                if (labels[x] == label)
                    line[x] = pixel;
            }
        }
    }
    pending_.clear();
}

void FloodFill::pageChanging()
{
    if (remembered_.empty())
        return;
    settle();
    firstLabel_ += std::uint32_t(remembered_.size());
    remembered_.clear();
}

void FloodFill::reset(QImage& page)
{
    settle();
    page_ = &page;
    bits_ = page.constBits();
    stride_ = page.bytesPerLine();
    width_ = page.width();
    height_ = page.height();
    const std::size_t pixels = std::size_t(width_) * std::size_t(height_);
    labels_.assign(pixels, 0);
    state_.assign(pixels, kUntested);
    firstLabel_ = 1;
    remembered_.clear();
}

FloodFill::Remembered* FloodFill::rememberedWith(std::uint32_t label)
{
    if (label < firstLabel_ || label - firstLabel_ >= remembered_.size())
        return nullptr;
    Remembered& area = remembered_[label - firstLabel_];
    return area.valid ? &area : nullptr;
}

void FloodFill::forget(Remembered& area)
{
    area.valid = false;
    area.outline = {};
}

// A pixel's colour as the fills leave it, settled or not.
QRgb FloodFill::colorAt(std::size_t pixel)
{
    if (const Remembered* area = rememberedAt(pixel); area && area->pending)
        return area->colors.front();
    const std::size_t y = pixel / std::size_t(width_), x = pixel % std::size_t(width_);
    return reinterpret_cast<const QRgb*>(bits_ + qsizetype(y) * stride_)[x];
}

// Whether a search from inside a remembered area would find it again: the test takes every
// pixel of it and none of the pixels around it, which stopped the search that found it (so a
// search that takes none of them cannot get past them either).
bool FloodFill::stillTakes(const Remembered& area, const FloodTest& test)
{
    if (!area.outlineKnown || !(area.closed || test == area.foundBy))
        return false;
    if (!std::all_of(area.colors.begin(), area.colors.end(), [&](QRgb color) { return test.accepts(color); }))
        return false;
    return std::none_of(area.outline.begin(), area.outline.end(),
                        [&](std::size_t pixel) { return test.accepts(colorAt(pixel)); });
}

bool FloodFill::walk(QPoint seed, const FloodTest& test, Deadline& deadline)
{
    if (test.border) {
        const ColorWindow border(test.color, kBorderTolerance);
        return walkWith(seed, [border](QRgb pixel) { return !border.contains(pixel); }, deadline);
    }
    const ColorWindow surface(test.color, kSurfaceTolerance);
    return walkWith(seed, [surface](QRgb pixel) { return surface.contains(pixel); }, deadline);
}

template <typename Accepts> bool FloodFill::walkWith(QPoint seed, Accepts accepts, Deadline& deadline)
{
    runs_.clear();
    const int w = width_;
    const int h = height_;
    // The pixels read straight from the page's memory (QImage::constScanLine is not inlined),
    // a row at a time.
    auto pixelRow = [this](int y) { return reinterpret_cast<const QRgb*>(bits_ + y * stride_); };
    auto stateRow = [this](int y) { return state_.data() + pixelAt(0, y); };
    auto fillable = [&](std::uint8_t* states, const QRgb* pixels, int x) {
        std::uint8_t& state = states[x];
        if (state == kUntested)
            state = accepts(pixels[x]) ? kAccepted : kRefused;
        return state == kAccepted;
    };
    std::vector<QPoint> pending{seed};
    while (!pending.empty() && !deadline.passedSometimes()) {
        const QPoint next = pending.back();
        pending.pop_back();
        std::uint8_t* const states = stateRow(next.y());
        const QRgb* const pixels = pixelRow(next.y());
        if (!fillable(states, pixels, next.x()))
            continue;
        // The run of fillable pixels through the seed, then seeds above and below it.
        int left = next.x();
        int right = next.x();
        while (left > 0 && fillable(states, pixels, left - 1))
            --left;
        while (right + 1 < w && fillable(states, pixels, right + 1))
            ++right;
        std::fill(states + left, states + right + 1, std::uint8_t(kFilled));
        runs_.push_back({next.y(), left, right});
        for (int y : {next.y() - 1, next.y() + 1}) {
            if (y < 0 || y >= h)
                continue;
            std::uint8_t* const besideStates = stateRow(y);
            const QRgb* const besidePixels = pixelRow(y);
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool ok = fillable(besideStates, besidePixels, x);
                if (ok && !inRun)
                    pending.emplace_back(x, y);
                inRun = ok;
            }
        }
    }
    // The pixels the search tested all lie on or next to its runs (or are the seed).
    clearState(seed.y(), seed.x(), seed.x());
    for (const Run& run : runs_) {
        for (int y = std::max(run.y - 1, 0); y <= std::min(run.y + 1, h - 1); ++y)
            clearState(y, std::max(run.left - 1, 0), std::min(run.right + 1, w - 1));
    }
    if (!pending.empty()) {
        // Cut short: pixels accepted but not yet filled may lie anywhere.
        std::fill(state_.begin(), state_.end(), std::uint8_t(kUntested));
        return false;
    }
    return true;
}

void FloodFill::clearState(int y, int left, int right)
{
    std::memset(state_.data() + pixelAt(left, y), kUntested, std::size_t(right - left + 1));
}

FloodFill::Area FloodFill::label(const FloodTest& test, bool complete)
{
    if (runs_.empty())
        return {};
    const std::uint32_t label = firstLabel_ + std::uint32_t(remembered_.size());
    QRect box;
    std::uint32_t overlapped = 0;
    for (const Run& run : runs_) {
        std::uint32_t* labels = labels_.data() + pixelAt(0, run.y);
        for (int x = run.left; x <= run.right; ++x) {
            // An area this one overlaps is no longer what its fill left.
            if (labels[x] != overlapped && labels[x] >= firstLabel_) {
                overlapped = labels[x];
                if (Remembered* area = rememberedWith(overlapped))
                    forget(*area);
            }
            labels[x] = label;
        }
        box |= QRect(run.left, run.y, run.right - run.left + 1, 1);
    }
    Remembered area;
    area.box = box;
    area.foundBy = test;
    // A partial area is drawn but not remembered: what lies around it is not all known.
    area.valid = complete;
    remembered_.push_back(std::move(area));
    return {label, box};
}

} // namespace emf
