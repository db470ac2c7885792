#include "playback/gdi/RecordPlayer.h"

#include "RecordHandlers.h"
#include "playback/base/Logging.h"

#include <cmath>

namespace emf {

namespace {

// Deep enough for any real producer; a file that saves without restoring cannot grow the
// stack without bound.
constexpr std::size_t kMaxSavedStates = 4096;
// Path elements and clip rectangles (16 to 24 bytes each) the saved states may hold together.
constexpr std::size_t kMaxSavedShapeElements = std::size_t(1) << 22;

std::size_t shapeElements(const DeviceContext& dc)
{
    std::size_t elements = std::size_t(dc.path.output.elementCount());
    for (const ClipArea* clip : {&dc.clip, &dc.metaClip}) {
        if (!clip->isEverything())
            elements += std::size_t(clip->region().rectCount());
    }
    return elements;
}

template <typename Ref> Ref stockAs(std::uint32_t index)
{
    const GdiObject object = stock::object(index);
    return std::get<Ref>(object);
}

} // namespace

RecordPlayer::RecordPlayer(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                           std::chrono::milliseconds timeLimit)
    : metafile_(metafile), painter_(painter), destination_(destination),
      device_(ReferenceDevice::fromHeader(metafile.header())),
      deviceToOutput_(frameTransform(metafile.header(), device_, destination)),
      objects_(metafile.header().handles), deadline_(timeLimit)
{
    painter_.save();
    const QPaintDevice* target = painter_.device();
    surface_ = target ? QRectF(0, 0, target->width(), target->height()) : destination;
    surface_ = surface_.united(destination);
    clipReach_ = emf::clipReach(surface_);
    if (painter_.hasClipping())
        initialClip_ = ClipArea::pixels(painter_.transform().map(painter_.clipRegion()));
    // The picture stays on its page: what a metafile draws beyond the frame (the inclusive
    // right and bottom edges of a frame-sized rectangle, say) does not spill onto the rest of
    // the painter's device.
    const QRegion page = regionFromRect(destination.topLeft(), destination.bottomRight(), clipReach_);
    pageBounds_ = surface_ & QRectF(page.boundingRect());
    if (!target || !page.boundingRect().contains(QRect(0, 0, target->width(), target->height())))
        initialClip_.intersect(ClipArea::pixels(page));
    initialClipBounds_ = initialClip_.isEverything() ? surface_ : QRectF(initialClip_.region().boundingRect());
    selectDefaults();
}

RecordPlayer::~RecordPlayer()
{
    floodFill_.settle();
    painterClip_.yield();
    painter_.restore();
}

void RecordPlayer::selectDefaults()
{
    dc_.pen = stockAs<PenRef>(stock::kBlackPen);
    dc_.brush = stockAs<BrushRef>(stock::kWhiteBrush);
    dc_.font = stockAs<FontRef>(stock::kSystemFont);
    dc_.palette = stockAs<PaletteRef>(stock::kDefaultPalette);
}

PlaybackStats RecordPlayer::play()
{
    setRenderHints();
    for (const Record& record : metafile_.records()) {
        if (deadline_.passed()) {
            stats_.timedOut = true;
            qCDebug(lcEmfTrace, "%6zu time limit passed, playback ends", record.offset);
            break;
        }
        playRecord(record);
    }
    floodFill_.settle();
    return stats_;
}

void RecordPlayer::setRenderHints()
{
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void RecordPlayer::resumePainting()
{
    setRenderHints();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setOpacity(1.0);
    painterClipChanged();
}

void RecordPlayer::yieldPainting()
{
    // What flood fills left goes onto the page, and their areas are forgotten: the other
    // player's drawing may change them.
    floodFill_.pageChanging();
    painterClip_.yield();
    clipValid_ = false;
}

void RecordPlayer::playRecord(const Record& record)
{
    ++stats_.records;
    const RecordHandler handler = handlerFor(record.type);
    if (!handler) {
        ++stats_.unsupported;
        qCDebug(lcEmfTrace, "%6zu %-28s skipped", record.offset, recordName(record.type).data());
        return;
    }
    qCDebug(lcEmfTrace, "%6zu %-28s %zu bytes", record.offset, recordName(record.type).data(), record.size());
    if (!handler(*this, record)) {
        ++stats_.malformed;
        qCDebug(lcEmfTrace, "       malformed, skipped");
    }
}

void RecordPlayer::saveState()
{
    if (savedStates_.size() >= kMaxSavedStates)
        return;
    // A state keeps its own copy of the path being recorded and of the clip once they change
    // after the save: a small file that grows them between saves could fill the memory, so
    // the shapes all saved states hold are capped as well.
    std::size_t elements = shapeElements(dc_);
    for (const DeviceContext& saved : savedStates_)
        elements += shapeElements(saved);
    if (elements > kMaxSavedShapeElements)
        return;
    savedStates_.push_back(dc_);
}

void RecordPlayer::restoreState(std::int32_t which)
{
    // Negative: relative to the newest saved state (-1 is the newest). Positive: an absolute
    // level, 1 being the first state saved.
    const auto depth = static_cast<std::int64_t>(savedStates_.size());
    const std::int64_t level = which < 0 ? depth + which + 1 : which;
    if (level < 1 || level > depth)
        return;
    dc_ = std::move(savedStates_[static_cast<std::size_t>(level - 1)]);
    savedStates_.resize(static_cast<std::size_t>(level - 1));
    mappingChanged();
    clipChanged();
}

const QTransform& RecordPlayer::logicalToDevice() const
{
    if (!transformsValid_) {
        logicalToDevice_ = dc_.world * pageTransform(dc_);
        logicalToOutput_ = logicalToDevice_ * deviceToOutput_;
        transformsValid_ = true;
    }
    return logicalToDevice_;
}

const QTransform& RecordPlayer::logicalToOutput() const
{
    logicalToDevice();
    return logicalToOutput_;
}

double RecordPlayer::logicalToOutputScale() const
{
    const QTransform& t = logicalToOutput();
    return std::sqrt(std::abs(t.determinant()));
}

QRectF RecordPlayer::pageVisibleBounds() const
{
    QRectF visible = pageBounds_;
    for (const ClipArea* clip : {&dc_.clip, &dc_.metaClip}) {
        if (!clip->isEverything())
            visible &= QRectF(clip->region().boundingRect());
    }
    return visible;
}

bool RecordPlayer::canShow(const QRectF& reach) const
{
    if (!visibleValid_) {
        visible_ = pageVisibleBounds() & initialClipBounds_;
        visibleValid_ = true;
    }
    // Both boxes are normalized, and this is asked for every figure: QRectF::intersects would
    // normalize them again.
    return reach.left() < visible_.right() && visible_.left() < reach.right() && reach.top() < visible_.bottom()
        && visible_.top() < reach.bottom();
}

void RecordPlayer::applyClip()
{
    ClipArea effective = dc_.clip;
    effective.intersect(dc_.metaClip);
    effective.intersect(initialClip_);
    clipValid_ = true;
    painterClip_.apply(painter_, effective, surfacePixels());
}

void RecordPlayer::beginDrawing(const QTransform& transform)
{
    floodFill_.pageChanging();
    prepareDrawing(transform);
}

void RecordPlayer::beginFloodFill()
{
    prepareDrawing(QTransform());
}

void RecordPlayer::prepareDrawing(const QTransform& transform)
{
    if (!clipValid_)
        applyClip();
    painterClip_.touch();
    if (painter_.transform() != transform)
        painter_.setTransform(transform);
}

QColor RecordPlayer::color(ColorRef ref) const
{
    // 0x01000000: an index into the selected palette; 0x02000000: palette-relative RGB.
    if (ref.reserved == 0x01) {
        const auto& entries = dc_.palette->entries;
        const std::size_t index = ref.red | (ref.green << 8);
        if (index < entries.size())
            return QColor(entries[index].red, entries[index].green, entries[index].blue);
        return QColor(0, 0, 0);
    }
    return QColor(ref.red, ref.green, ref.blue);
}

} // namespace emf
