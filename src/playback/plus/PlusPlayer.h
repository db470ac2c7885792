#pragma once

#include "GraphicsState.h"
#include "PlusObjectTable.h"
#include "metafile/Metafile.h"
#include "metafile/plus/ObjectAssembler.h"
#include "metafile/plus/PlusHeader.h"
#include "playback/base/Deadline.h"
#include "playback/base/Playback.h"
#include "playback/gdi/RecordPlayer.h"
#include "playback/state/Mapping.h"
#include "playback/state/PainterClip.h"

#include <QPainter>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

namespace emf::plus {

struct PlusRecord;

// Plays the EMF+ records of a page onto a painter, as GDI+ plays them: GDI records are skipped
// except those that follow an EmfPlusGetDC record up to the next EMF+ record, which the GDI
// player draws. The picture frame is stretched onto the destination as for GDI records.
PlaybackStats playPlus(const Metafile& metafile, QPainter& painter, const QRectF& destination,
                       std::chrono::milliseconds timeLimit = kPlaybackTimeLimit);

// The player of one page. It owns the graphics state (a value, kept on a stack of its own by
// Save and BeginContainer) and the object table; the record handlers, one file per family,
// read and change them through this class.
class PlusPlayer {
public:
    PlusPlayer(const Metafile& metafile, QPainter& painter, const QRectF& destination,
               std::chrono::milliseconds timeLimit = kPlaybackTimeLimit);
    ~PlusPlayer();
    PlusPlayer(const PlusPlayer&) = delete;
    PlusPlayer& operator=(const PlusPlayer&) = delete;

    PlaybackStats play();

    // --- for the record handlers ---------------------------------------------------------
    QPainter& painter() { return painter_; }
    GraphicsState& state() { return state_; }
    const GraphicsState& state() const { return state_; }
    PlusObjectTable& objects() { return objects_; }
    const PlusObjectTable& objects() const { return objects_; }
    // The output area the painter covers.
    const QRectF& surface() const { return surface_; }
    QRect surfacePixels() const { return surface_.toAlignedRect(); }
    // The part of the surface the painter may draw on: all of it, or the rows of the page a
    // band's painter came clipped to. Text that misses it is neither laid out nor painted,
    // which spares a band the work of the text in the others.
    const QRectF& drawnArea() const { return drawnArea_; }
    // Whether what lies within bounds (output pixels), or within reach of them, stays wholly
    // off that area. Bounds that are not finite are never off it.
    bool missesDrawnArea(const QRectF& bounds, double reach = 0) const;
    // Where clip regions are kept, around the surface (see emf::clipReach).
    const QRect& clipReach() const { return clipReach_; }

    // Reference device pixels per unit along each axis, at the EMF+ header's resolution (the
    // page transform's scale, without the page scale); World counts as Pixel.
    QPointF pixelsPerUnit(Unit unit) const;
    // How many world units one unit makes, along each axis: the size of pens, fonts and
    // container rectangles given in a unit of their own. It is measured in the page unit, so
    // the page scale and the world transform scale them as they scale everything.
    QPointF worldUnitsPer(Unit unit) const;

    // World space to output pixels, for drawing: with the half-pixel shift of the pixel offset
    // mode. Handlers that change the world or page transform call transformChanged().
    const QTransform& worldToOutput() const;
    // World space to output pixels as the pixel grid has them, for clip regions.
    const QTransform& worldToPixels() const;
    void transformChanged() { transformsValid_ = false; }
    // How long a world unit is in output pixels, on average over both axes.
    double worldToOutputScale() const;

    // Handlers that change state().clip call clipChanged(); the painter's clip follows before
    // the next drawing.
    void clipChanged() { clipValid_ = false; }
    // The clip in force: the state's, inside its container's and the page's.
    ClipArea effectiveClip() const;

    // Prepares the painter for drawing in output pixels: the clip, the identity transform, and
    // the antialiasing and compositing modes of the state.
    void beginDrawing();
    // Whether the page has an alpha channel: where it has none (paper), SourceCopy lays the
    // source over what is there (see copiesSource).
    bool pageHasAlpha() const;

    // Save and Restore, BeginContainer and EndContainer. The stack index pairs each with its
    // end; an index not on the stack is ignored, and ending one also ends what began inside it.
    // The depth is capped.
    void save(std::uint32_t stackIndex);
    void restore(std::uint32_t stackIndex);
    // containerToWorld maps the container's space onto the current world space.
    void beginContainer(std::uint32_t stackIndex, const QTransform& containerToWorld);
    void endContainer(std::uint32_t stackIndex);

    // EmfPlusGetDC: the GDI records up to the next EMF+ record are drawn.
    void openGdiSection() { gdiSection_ = true; }

    // Region arithmetic a page may do: a budget of rectangles visited (see combined() in
    // RegionPixels.h). False once it is spent.
    bool spendRegionWork(std::int64_t rects)
    {
        regionWork_ += rects;
        return regionWork_ <= kMaxRegionWork;
    }

private:
    struct SavedState {
        std::uint32_t stackIndex = 0;
        GraphicsState state;
    };

    // Page space (after the world transform) to output pixels.
    QTransform pageToPixels() const;
    void playPlusRecord(const PlusRecord& record);
    void playObject(const PlusRecord& record);
    // Whether drawing replaces the pixels under it rather than being laid over them.
    bool copiesSource() const;
    void popTo(std::uint32_t stackIndex);
    void applyClip();

    const Metafile& metafile_;
    QPainter& painter_;
    QRectF surface_;
    QRect clipReach_;
    QRectF drawnArea_;
    PlusHeader header_;
    ReferenceDevice device_;
    QTransform deviceToOutput_;
    GraphicsState state_;
    std::vector<SavedState> saved_;
    PlusObjectTable objects_;
    ObjectAssembler assembler_;
    PlaybackStats stats_;
    Deadline deadline_;
    std::optional<RecordPlayer> gdi_;
    bool gdiSection_ = false;  // after EmfPlusGetDC: GDI records are drawn
    bool gdiPainting_ = false; // the GDI player drew last and set the painter up for itself
    bool ended_ = false;       // after EmfPlusEndOfFile

    mutable bool transformsValid_ = false;
    mutable QTransform worldToPixels_;
    mutable QTransform worldToOutput_;
    // Some fifty thousand combinations of clips of a thousand rectangles each.
    static constexpr std::int64_t kMaxRegionWork = std::int64_t(1) << 26;
    std::int64_t regionWork_ = 0;

    bool clipValid_ = false;
    PainterClip painterClip_;
    // The painter's clip when playback started, with the page: the picture's clipping is
    // confined to it.
    ClipArea initialClip_ = ClipArea::everything();
};

} // namespace emf::plus
