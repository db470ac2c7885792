#include "playback/raster/FloodFill.h"

#include "playback/base/Deadline.h"

#include <algorithm>
#include <cstring>

namespace emf {

namespace {

// Four pixels (or labels) at once.
using FourPixels = std::uint32_t __attribute__((vector_size(16)));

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
        // Without a branch per channel: a search tests most pixels several times.
        const auto width = unsigned(2 * tolerance);
        return (unsigned(qRed(pixel) - red + tolerance) <= width) & (unsigned(qGreen(pixel) - green + tolerance) <= width)
            & (unsigned(qBlue(pixel) - blue + tolerance) <= width);
    }
    // The same for four pixels at once: all bits of a lane set where its pixel is inside.
    FourPixels containsEach(FourPixels pixels) const
    {
        const FourPixels width = FourPixels{} + unsigned(2 * tolerance);
        const FourPixels r = ((pixels >> 16) & 0xFF) + unsigned(tolerance - red);
        const FourPixels g = ((pixels >> 8) & 0xFF) + unsigned(tolerance - green);
        const FourPixels b = (pixels & 0xFF) + unsigned(tolerance - blue);
        return FourPixels((r <= width) & (g <= width) & (b <= width));
    }
};

// A search's test: the pixels inside a window of colours (Inside) or those outside it.
template <bool Inside>
struct WindowTest {
    ColorWindow window;

    bool operator()(QRgb pixel) const { return window.contains(pixel) == Inside; }
    // Whether the four pixels from there on all pass.
    bool all(const QRgb* pixels) const
    {
        FourPixels four;
        std::memcpy(&four, pixels, sizeof four);
        const FourPixels in = window.containsEach(four);
        return Inside ? (in[0] & in[1] & in[2] & in[3]) != 0 : (in[0] | in[1] | in[2] | in[3]) == 0;
    }
};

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
    if (Remembered* area = rememberedAt(seedPixel); area && stillTakes(*area, labels_[seedPixel], test))
        return {labels_[seedPixel], area->box};
    settle(); // the search reads the page
    const bool complete = walk(seed, test, deadline);
    return remember(test, complete);
}

bool FloodFill::paintLater(const Area& area, const FloodPaint& paint, bool whole)
{
    Remembered* remembered = rememberedWith(area.label);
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
    Remembered* remembered = rememberedWith(area.label);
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

// The pixels next to a remembered area's runs and outside it, each of which the search that
// found it tested and refused (a pixel next to several runs is listed for each). Worked out
// when a later fill first asks: the area's pixels keep its label while it is remembered, and
// no other pixel takes it. The rows beside a run are walked straight through the labels, the
// page's edges checked once.
void FloodFill::findOutline(Remembered& area, std::uint32_t label)
{
    std::vector<std::size_t>& outline = area.outline;
    auto take = [&](std::size_t pixel) {
        if (labels_[pixel] != label)
            outline.push_back(pixel);
    };
    for (const Run& run : area.runs) {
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
    area.outlineKnown = true;
}

void FloodFill::settle()
{
    for (std::uint32_t label : pending_) {
        Remembered& area = remembered_[label - firstLabel_];
        area.pending = false;
        // Pending areas are whole: a search that could overlap one settles first, so the
        // area is still the runs that found it.
        const QRgb pixel = 0xFF000000u | area.colors.front();
        for (const Run& run : area.runs) {
            auto* line = reinterpret_cast<QRgb*>(page_->scanLine(run.y));
            std::fill(line + run.left, line + run.right + 1, pixel);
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
    area.runs = {};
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
bool FloodFill::stillTakes(Remembered& area, std::uint32_t label, const FloodTest& test)
{
    if (!(area.closed || test == area.foundBy))
        return false;
    if (!std::all_of(area.colors.begin(), area.colors.end(), [&](QRgb color) { return test.accepts(color); }))
        return false;
    if (!area.outlineKnown)
        findOutline(area, label);
    return std::none_of(area.outline.begin(), area.outline.end(),
                        [&](std::size_t pixel) { return test.accepts(colorAt(pixel)); });
}

bool FloodFill::walk(QPoint seed, const FloodTest& test, Deadline& deadline)
{
    if (test.border)
        return walkWith(seed, WindowTest<false>{ColorWindow(test.color, kBorderTolerance)}, deadline);
    return walkWith(seed, WindowTest<true>{ColorWindow(test.color, kSurfaceTolerance)}, deadline);
}

template <typename Accepts> bool FloodFill::walkWith(QPoint seed, Accepts accepts, Deadline& deadline)
{
    runs_.clear();
    const int w = width_;
    const int h = height_;
    const std::uint32_t label = nextLabel();
    // The pixels read straight from the page's memory (QImage::constScanLine is not inlined).
    // A pixel is the area's once it carries its label: runs are labelled as soon as they are
    // found, so that the runs beside them skip their pixels without testing them again.
    auto pixelRow = [this](int y) { return reinterpret_cast<const QRgb*>(bits_ + y * stride_); };
    auto labelRow = [this](int y) { return labels_.data() + pixelAt(0, y); };
    auto fillable = [&](const std::uint32_t* labels, const QRgb* pixels, int x) {
        return labels[x] != label && accepts(pixels[x]);
    };
    std::uint32_t overlapped = 0;
    // The run of fillable pixels through x (itself fillable) on row y, labelled.
    auto fillRun = [&](int y, int x) {
        std::uint32_t* const labels = labelRow(y);
        const QRgb* const pixels = pixelRow(y);
        // Runs are found whole, so no pixel next to one the test takes is labelled: the run
        // reaches as far as the test takes it, four pixels at a time along the long runs of a
        // large area.
        int left = x;
        int right = x;
        while (left > 0 && accepts(pixels[left - 1]))
            --left;
        while (right + 4 < w && accepts.all(pixels + right + 1))
            right += 4;
        while (right + 1 < w && accepts(pixels[right + 1]))
            ++right;
        for (int i = left; i <= right; ++i) {
            // An area this one overlaps is no longer what its fill left.
            if (labels[i] != overlapped && labels[i] >= firstLabel_) {
                overlapped = labels[i];
                if (Remembered* area = rememberedWith(overlapped))
                    forget(*area);
            }
            labels[i] = label;
        }
        runs_.push_back({y, left, right});
        return runs_.back();
    };
    // Runs found whose rows above and below are still to be searched, each with the run it
    // was found from: that run's pixels are the area's already, so the row it lies on is
    // searched only past its ends.
    struct Found {
        Run run;
        Run from;
    };
    std::vector<Found> pending;
    if (fillable(labelRow(seed.y()), pixelRow(seed.y()), seed.x()))
        pending.push_back({fillRun(seed.y(), seed.x()), Run{-2, 0, -1}});
    auto search = [&](const Run& run, int y, int left, int right) {
        const std::uint32_t* const labels = labelRow(y);
        const QRgb* const pixels = pixelRow(y);
        for (int x = left; x <= right; ++x) {
            if (!fillable(labels, pixels, x))
                continue;
            const Run found = fillRun(y, x);
            pending.push_back({found, run});
            x = found.right + 1; // that pixel is not fillable
        }
    };
    while (!pending.empty() && !deadline.passedSometimes()) {
        const auto [run, from] = pending.back();
        pending.pop_back();
        for (int y : {run.y - 1, run.y + 1}) {
            if (y < 0 || y >= h)
                continue;
            if (y != from.y) {
                search(run, y, run.left, run.right);
                continue;
            }
            search(run, y, run.left, std::min(run.right, from.left - 1));
            search(run, y, std::max(run.left, from.right + 1), run.right);
        }
    }
    return pending.empty();
}

FloodFill::Area FloodFill::remember(const FloodTest& test, bool complete)
{
    if (runs_.empty())
        return {};
    const std::uint32_t label = nextLabel();
    int top = runs_.front().y, bottom = top, left = runs_.front().left, right = runs_.front().right;
    for (const Run& run : runs_) {
        top = std::min(top, run.y);
        bottom = std::max(bottom, run.y);
        left = std::min(left, run.left);
        right = std::max(right, run.right);
    }
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    Remembered area;
    area.box = box;
    area.foundBy = test;
    // A partial area is drawn but not remembered: what lies around it is not all known.
    area.valid = complete;
    if (complete)
        area.runs = runs_;
    remembered_.push_back(std::move(area));
    return {label, box};
}

} // namespace emf
