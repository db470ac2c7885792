#include "PlusPlayer.h"

#include "NestedMetafile.h"
#include "PlusHandlers.h"
#include "metafile/plus/Objects.h"
#include "metafile/plus/PlusWalk.h"
#include "playback/base/Logging.h"

#include <cmath>

namespace emf::plus {

namespace {

// Deep enough for any real producer; a file that saves without restoring cannot grow the
// stack without bound.
constexpr std::size_t kMaxSavedStates = 4096;
// Clip rectangles the saved states may hold together.
constexpr std::size_t kMaxSavedClipRects = std::size_t(1) << 22;

std::size_t clipRects(const GraphicsState& state)
{
    std::size_t rects = 0;
    for (const ClipArea* clip : {&state.clip, &state.outerClip}) {
        if (!clip->isEverything())
            rects += std::size_t(clip->region().rectCount());
    }
    return rects;
}

// The header's resolution, or the reference device's when the header gives none.
double dpiOr(std::uint32_t dpi, double fallback)
{
    return dpi > 0 && dpi < 100000 ? double(dpi) : fallback;
}

// Changing a hint makes the painter update its engine's state: only when it differs.
void setHint(QPainter& painter, QPainter::RenderHint hint, bool on)
{
    if (painter.testRenderHint(hint) != on)
        painter.setRenderHint(hint, on);
}

} // namespace

PlaybackStats playPlus(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                       std::chrono::milliseconds timeLimit)
{
    if (!painter.isActive())
        return {};
    PlusPlayer player(metafile, painter, destination, timeLimit);
    return player.play();
}

PlusPlayer::PlusPlayer(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                       std::chrono::milliseconds timeLimit)
    : metafile_(metafile), painter_(painter),
      header_(findPlusHeader(metafile).value_or(PlusHeader{})),
      device_(ReferenceDevice::fromHeader(metafile.header())),
      deviceToOutput_(frameTransform(metafile.header(), device_, destination)), assembler_(metafile.bytes().size()),
      deadline_(timeLimit)
{
    if (!insideMetafileImage())
        startPageOfMetafileImages();
    painter_.save();
    // The GDI player takes the painter's clip and the page before anything here changes them.
    gdi_.emplace(metafile, painter, destination);
    initialClip_ = gdi_->initialClip();
    surface_ = gdi_->surface();
    clipReach_ = gdi_->clipReach();
    drawnArea_ = initialClip_.isEverything() ? surface_ : surface_ & QRectF(initialClip_.region().boundingRect());
}

PlusPlayer::~PlusPlayer()
{
    painterClip_.yield();
    gdi_.reset();
    painter_.restore();
}

PlaybackStats PlusPlayer::play()
{
    for (const Record& record : metafile_.records()) {
        if (deadline_.passed()) {
            stats_.timedOut = true;
            break;
        }
        ++stats_.records;
        if (const auto plus = plusRecords(record)) {
            for (const PlusRecord& r : *plus) {
                if (ended_ || deadline_.passed())
                    break;
                playPlusRecord(r);
            }
            continue;
        }
        if (gdiSection_ && !ended_) {
            if (!gdiPainting_) {
                painterClip_.yield();
                clipValid_ = false;
                gdi_->resumePainting();
                gdiPainting_ = true;
            }
            gdi_->playRecord(record);
        }
    }
    stats_.unsupported += gdi_->stats().unsupported;
    stats_.malformed += gdi_->stats().malformed;
    return stats_;
}

void PlusPlayer::playPlusRecord(const PlusRecord& record)
{
    const PlusRecordType type = record.kind();
    gdiSection_ = false;
    if (type == PlusRecordType::Object) {
        playObject(record);
        return;
    }
    assembler_.interrupt();
    if (type == PlusRecordType::EndOfFile) {
        ended_ = true;
        return;
    }
    const PlusRecordHandler handler = plusHandlerFor(record.type);
    if (!handler) {
        ++stats_.unsupported;
        qCDebug(lcEmfTrace, "%6zu   %-26s skipped", record.offset, plusRecordName(record.type).data());
        return;
    }
    qCDebug(lcEmfTrace, "%6zu   %-26s flags %04x, %zu bytes", record.offset, plusRecordName(record.type).data(),
            record.flags, record.data.size());
    if (!handler(*this, record)) {
        ++stats_.malformed;
        qCDebug(lcEmfTrace, "         malformed, skipped");
    }
}

void PlusPlayer::playObject(const PlusRecord& record)
{
    qCDebug(lcEmfTrace, "%6zu   %-26s %s %d, %zu bytes", record.offset, "EmfPlusObject",
            objectTypeName(objectTypeOf(record)), record.lowByte(), record.data.size());
    const auto bytes = assembler_.add(record);
    if (!bytes)
        return;
    auto object = readObject(*bytes);
    if (!object) {
        objects_.clear(bytes->id);
        ++stats_.malformed;
        qCDebug(lcEmfTrace, "         malformed object, its slot left empty");
        return;
    }
    objects_.set(bytes->id, std::move(*object));
}

bool PlusPlayer::missesDrawnArea(const QRectF& bounds, double reach) const
{
    // Written so that a comparison with a NaN keeps the figure.
    return bounds.right() + reach < drawnArea_.left() || bounds.left() - reach > drawnArea_.right()
        || bounds.bottom() + reach < drawnArea_.top() || bounds.top() - reach > drawnArea_.bottom();
}

QPointF PlusPlayer::pixelsPerUnit(Unit unit) const
{
    const double dpiX = dpiOr(header_.logicalDpiX, device_.pixelsPerMmX * 25.4);
    const double dpiY = dpiOr(header_.logicalDpiY, device_.pixelsPerMmY * 25.4);
    switch (unit) {
    case Unit::Display:
        // A printer's display unit is a hundredth of an inch; a screen's is its pixel.
        return header_.videoDisplay() ? QPointF(1, 1) : QPointF(dpiX / 100, dpiY / 100);
    case Unit::Point: return QPointF(dpiX / 72, dpiY / 72);
    case Unit::Inch: return QPointF(dpiX, dpiY);
    case Unit::Document: return QPointF(dpiX / 300, dpiY / 300);
    case Unit::Millimeter: return QPointF(dpiX / 25.4, dpiY / 25.4);
    case Unit::World:
    case Unit::Pixel:
    default: return QPointF(1, 1);
    }
}

QPointF PlusPlayer::worldUnitsPer(Unit unit) const
{
    if (unit == Unit::World)
        return QPointF(1, 1);
    // The page scale is left out: it scales what is drawn in any unit.
    const QPointF unitPixels = pixelsPerUnit(unit);
    const QPointF pagePixels = pixelsPerUnit(state_.pageUnit);
    return QPointF(unitPixels.x() / pagePixels.x(), unitPixels.y() / pagePixels.y());
}

QTransform PlusPlayer::pageToPixels() const
{
    const QPointF perUnit = pixelsPerUnit(state_.pageUnit) * double(state_.pageScale);
    return QTransform::fromScale(perUnit.x(), perUnit.y()) * deviceToOutput_;
}

const QTransform& PlusPlayer::worldToPixels() const
{
    if (!transformsValid_) {
        worldToPixels_ = state_.world * state_.container * pageToPixels();
        // GDI+ puts pixel centres on whole coordinates unless the offset mode moves them by
        // half a pixel; a painter has them half a pixel in. The shift stops just short of
        // half a pixel so that an edge through pixel centres takes the pixels right of and
        // below it, as GDI+'s fill does, not those left of and above it.
        const PixelOffsetMode offset = state_.pixelOffset;
        const bool half = offset == PixelOffsetMode::Half || offset == PixelOffsetMode::HighQuality;
        constexpr double kShift = 0.5 - 1.0 / 64;
        worldToOutput_ = half ? worldToPixels_ : worldToPixels_ * QTransform::fromTranslate(kShift, kShift);
        transformsValid_ = true;
    }
    return worldToPixels_;
}

const QTransform& PlusPlayer::worldToOutput() const
{
    worldToPixels();
    return worldToOutput_;
}

double PlusPlayer::worldToOutputScale() const
{
    return std::sqrt(std::abs(worldToOutput().determinant()));
}

ClipArea PlusPlayer::effectiveClip() const
{
    ClipArea effective = state_.clip;
    effective.intersect(state_.outerClip);
    effective.intersect(initialClip_);
    return effective;
}

void PlusPlayer::applyClip()
{
    clipValid_ = true;
    painterClip_.apply(painter_, effectiveClip(), surfacePixels());
}

void PlusPlayer::beginDrawing()
{
    if (gdiPainting_) {
        // The GDI player set its own clip and modes on the painter.
        gdi_->yieldPainting();
        gdiPainting_ = false;
        painterClip_.forget();
        clipValid_ = false;
    }
    if (!clipValid_)
        applyClip();
    painterClip_.touch();
    if (!painter_.transform().isIdentity())
        painter_.setTransform(QTransform());
    if (painter_.opacity() != 1.0)
        painter_.setOpacity(1.0);
    setHint(painter_, QPainter::Antialiasing, state_.antiAlias);
    setHint(painter_, QPainter::SmoothPixmapTransform, state_.interpolation != InterpolationMode::NearestNeighbor);
    const auto composition = copiesSource() ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver;
    if (painter_.compositionMode() != composition)
        painter_.setCompositionMode(composition);
}

bool PlusPlayer::pageHasAlpha() const
{
    const QPaintDevice* device = painter_.device();
    return device && device->devType() == QInternal::Image && static_cast<const QImage*>(device)->hasAlphaChannel();
}

bool PlusPlayer::copiesSource() const
{
    // A page without an alpha channel is paper: copying a translucent source onto it would
    // print its premultiplied colour (transparent pixels as black), so there the source is
    // laid over what is there, which is all an opaque source changes anyway.
    return state_.compositing == CompositingMode::SourceCopy && pageHasAlpha();
}

void PlusPlayer::save(std::uint32_t stackIndex)
{
    if (saved_.size() >= kMaxSavedStates)
        return;
    // Each saved state keeps its own copy of a clip once it changes after the save: a small
    // file that grows the clip between saves could fill the memory, so the rectangles all
    // saved states hold are capped as well.
    std::size_t rects = clipRects(state_);
    for (const SavedState& saved : saved_)
        rects += clipRects(saved.state);
    if (rects > kMaxSavedClipRects)
        return;
    saved_.push_back(SavedState{stackIndex, state_});
}

void PlusPlayer::restore(std::uint32_t stackIndex)
{
    popTo(stackIndex);
}

void PlusPlayer::beginContainer(std::uint32_t stackIndex, const QTransform& containerToWorld)
{
    const std::size_t depth = saved_.size();
    save(stackIndex);
    if (saved_.size() == depth)
        return;
    GraphicsState inner;
    inner.container = containerToWorld * state_.world * state_.container;
    inner.pageUnit = state_.pageUnit;
    inner.pageScale = state_.pageScale;
    inner.outerClip = state_.clip;
    inner.outerClip.intersect(state_.outerClip);
    state_ = std::move(inner);
    transformChanged();
    clipChanged();
}

void PlusPlayer::endContainer(std::uint32_t stackIndex)
{
    popTo(stackIndex);
}

void PlusPlayer::popTo(std::uint32_t stackIndex)
{
    for (std::size_t i = saved_.size(); i-- > 0;) {
        if (saved_[i].stackIndex != stackIndex)
            continue;
        state_ = std::move(saved_[i].state);
        saved_.resize(i);
        transformChanged();
        clipChanged();
        return;
    }
}

} // namespace emf::plus
