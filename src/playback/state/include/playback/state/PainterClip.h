#pragma once

#include "playback/state/ClipArea.h"
#include "playback/state/ClipMask.h"

#include <QPainter>
#include <QRect>

namespace emf {

// A painter's clip kept in step with a clip area in output pixels: set only when the area
// changes (or the painter's clip was changed behind its back), given to the painter as a
// region where the painter can hold it, and through a ClipMask where it cannot.
class PainterClip {
public:
    PainterClip() = default;
    PainterClip(const PainterClip&) = delete;
    PainterClip& operator=(const PainterClip&) = delete;
    ~PainterClip() { mask_.end(); }

    // Makes area the painter's clip; surface: the output area the painter covers. Leaves the
    // painter's transform at the identity when it sets a clip.
    void apply(QPainter& painter, const ClipArea& area, const QRect& surface);
    // Something else set the painter's clip: the next apply() sets it again whatever it is.
    void forget() { known_ = false; }
    // Another player is about to draw on the painter: the pixels a mask holds are put back and
    // the clip is forgotten.
    void yield()
    {
        mask_.end();
        forget();
    }

    // Before drawing under the clip, and for drawing that reads the pixels beside the ones it
    // changes (see ClipMask).
    void touch()
    {
        if (mask_.active())
            mask_.touch();
    }
    void settle() { mask_.restore(); }

    // The clip drawing gets.
    const ClipArea& applied() const { return applied_; }

private:
    ClipArea applied_ = ClipArea::everything();
    bool known_ = true; // the painter's clip is applied_
    ClipMask mask_;     // applied_ where the painter cannot hold it
};

} // namespace emf
