#pragma once

#include "metafile/plus/Pen.h"
#include "metafile/plus/StateRecords.h"
#include "playback/state/ClipArea.h"

#include <QPoint>
#include <QTransform>

namespace emf::plus {

// The state of GDI+'s graphics object while a page plays: everything EmfPlusSave and
// EmfPlusBeginContainer keep and their counterparts bring back. A plain value.
struct GraphicsState {
    // World space -> page space. Inside a container the world transform starts afresh and
    // container maps the container's page space onto the page space of the state outside it.
    QTransform world;
    QTransform container;
    Unit pageUnit = Unit::Display;
    float pageScale = 1.0f;

    // In output pixels. A container's clip starts as everything, inside the clip in force
    // when it began (outerClip).
    ClipArea clip = ClipArea::everything();
    ClipArea outerClip = ClipArea::everything();

    // The rendering properties that change the picture.
    bool antiAlias = false;
    PixelOffsetMode pixelOffset = PixelOffsetMode::Default;
    CompositingMode compositing = CompositingMode::SourceOver;
    InterpolationMode interpolation = InterpolationMode::Default;
    TextRenderingHint textHint = TextRenderingHint::SystemDefault;
    QPoint renderingOrigin; // device pixels: where hatch patterns start
};

} // namespace emf::plus
