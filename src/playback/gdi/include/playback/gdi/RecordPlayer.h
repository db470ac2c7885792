#pragma once

#include "metafile/Metafile.h"
#include "playback/base/Deadline.h"
#include "playback/base/Playback.h"
#include "playback/raster/FloodFill.h"
#include "playback/state/DeviceContext.h"
#include "playback/state/Mapping.h"
#include "playback/state/ObjectTable.h"
#include "playback/state/PainterClip.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <vector>

namespace emf {

// Plays the records of one metafile onto a painter, one at a time. It owns the device-context
// state (a value, saved and restored on a stack of its own) and the object table; the record
// handlers, one file per family of records, read and change it through this class.
class RecordPlayer {
public:
    RecordPlayer(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                 std::chrono::milliseconds timeLimit = kPlaybackTimeLimit);
    ~RecordPlayer();
    RecordPlayer(const RecordPlayer&) = delete;
    RecordPlayer& operator=(const RecordPlayer&) = delete;

    PlaybackStats play();

    // For a player that walks the records itself (the EMF+ player draws the GDI records that
    // follow EmfPlusGetDC): resumePainting() sets the painter up for GDI's drawing, again when
    // something else has drawn on it since, then playRecord() plays one record.
    void resumePainting();
    void playRecord(const Record& record);
    // The other player is about to draw: the painter is left with nothing of this one's
    // clipping pending (see PainterClip::yield).
    void yieldPainting();
    const PlaybackStats& stats() const { return stats_; }

    // --- for the record handlers ---------------------------------------------------------
    QPainter& painter() { return painter_; }
    const Header& header() const { return metafile_.header(); }
    const ReferenceDevice& referenceDevice() const { return device_; }
    DeviceContext& dc() { return dc_; }
    const DeviceContext& dc() const { return dc_; }
    ObjectTable& objects() { return objects_; }
    // The output area the painter covers: the complement of a clip region is taken in it.
    const QRectF& surface() const { return surface_; }
    QRect surfacePixels() const { return surface_.toAlignedRect(); }
    // Where clip regions are kept, around the surface (see emf::clipReach).
    const QRect& clipReach() const { return clipReach_; }
    // The painter's clip when playback started, with the page: the metafile's clipping is
    // confined to it.
    const ClipArea& initialClip() const { return initialClip_; }
    const QRectF& destination() const { return destination_; }
    // The box of the output the page's own clipping leaves drawable: the surface inside the
    // page and the metafile's clip areas, whatever clip the painter came with. What is read
    // and laid out for a drawing (the part of a bitmap decoded, say) is cut to it, not to the
    // painter's clip, so that a painter clipped to some rows of the page draws them exactly as
    // a painter over the whole page does.
    QRectF pageVisibleBounds() const;
    // Whether drawing that stays within `reach` (output pixels, a normalized box, perhaps of no
    // width or height) can change a pixel: it meets the page's visible bounds and the box of
    // the clip the painter came with (a band of the page). Drawing that cannot is left out
    // before any of its work: a band of a page then pays only for the figures that cross its
    // rows.
    bool canShow(const QRectF& reach) const;

    // SaveDC and RestoreDC. A relative index counts back from the newest saved state; an
    // index outside the stack is ignored. The depth is capped.
    void saveState();
    void restoreState(std::int32_t which);

    // Transforms of the current state. Handlers that change the mapping or the world
    // transform call mappingChanged().
    const QTransform& logicalToDevice() const;  // logical -> reference device pixels
    const QTransform& deviceToOutput() const { return deviceToOutput_; }
    const QTransform& logicalToOutput() const;  // logical -> output
    void mappingChanged() { transformsValid_ = false; }
    // How long one logical unit is in output pixels, on average over both axes.
    double logicalToOutputScale() const;

    // Clipping: handlers change dc().clip or dc().metaClip, then call clipChanged(); the
    // painter's clip follows before the next drawing.
    void clipChanged()
    {
        clipValid_ = false;
        visibleValid_ = false;
    }
    // For handlers that set the painter's clip themselves: the state's clip is put back in
    // full before the next drawing.
    void painterClipChanged()
    {
        painterClip_.forget();
        clipValid_ = false;
    }
    // Prepares the painter for drawing: clip from the state, the given transform (set only
    // when it differs from the painter's). What flood fills left is put onto the page first.
    void beginDrawing(const QTransform& transform);
    // The same in output pixels for a flood fill, which keeps the areas the fills before it
    // found (see FloodFill).
    void beginFloodFill();
    // For drawing that reads pixels beside the ones it changes (a flood fill): pixels that
    // drawing under a clip too complex for the painter changed outside it are put back first
    // (see ClipMask). Call after beginDrawing.
    void settlePixels() { painterClip_.settle(); }
    // The clip the drawing gets, in output pixels: the state's, within the page.
    const ClipArea& drawingClip() const { return painterClip_.applied(); }

    // The time limit: handlers that loop over what a record claims ask it as they go and stop
    // early once it has passed; the player then plays no further record.
    Deadline& deadline() { return deadline_; }

    // The colour for a COLORREF, with palette-relative and palette-index forms resolved.
    QColor color(ColorRef ref) const;

    void countMalformed() { ++stats_.malformed; }

    // Point buffers reused from record to record, so drawing a polyline allocates nothing:
    // one for the handlers' vertices, one for the drawing code's.
    std::vector<QPointF>& vertexScratch() { return vertexScratch_; }
    std::vector<QPointF>& strokeScratch() { return strokeScratch_; }
    // The areas flood fills found on the page, kept from record to record.
    FloodFill& floodFill() { return floodFill_; }

private:
    void selectDefaults();
    void setRenderHints();
    void applyClip();
    void prepareDrawing(const QTransform& transform);

    const Metafile& metafile_;
    QPainter& painter_;
    QRectF destination_;
    QRectF surface_;
    QRectF pageBounds_; // the surface inside the page
    QRect clipReach_;
    ReferenceDevice device_;
    QTransform deviceToOutput_;
    DeviceContext dc_;
    std::vector<DeviceContext> savedStates_;
    ObjectTable objects_;
    PlaybackStats stats_;
    std::vector<QPointF> vertexScratch_;
    std::vector<QPointF> strokeScratch_;
    FloodFill floodFill_;
    Deadline deadline_;

    // Derived from the state, rebuilt on demand.
    mutable bool transformsValid_ = false;
    mutable QTransform logicalToDevice_;
    mutable QTransform logicalToOutput_;
    bool clipValid_ = false;
    // The painter's clip when playback started, in device pixels: the metafile's clipping is
    // confined to it.
    ClipArea initialClip_ = ClipArea::everything();
    QRectF initialClipBounds_;
    // What canShow tests against, kept until the clip changes: asked for every figure.
    mutable bool visibleValid_ = false;
    mutable QRectF visible_;
    PainterClip painterClip_;
};

} // namespace emf
