#pragma once

#include "metafile/Header.h"
#include "playback/state/DeviceContext.h"

#include <QRectF>
#include <QTransform>

namespace emf {

// The device the metafile was recorded for, as its header describes it: the unit of the
// fixed map modes and of the picture frame.
struct ReferenceDevice {
    double pixelsPerMmX = 96.0 / 25.4;
    double pixelsPerMmY = 96.0 / 25.4;
    SizeL pixels{794, 1123};
    SizeL millimeters{210, 297};

    static ReferenceDevice fromHeader(const Header& header);
};

// SetMapMode: the fixed modes take their extents from the reference device, MM_ISOTROPIC starts
// from MM_LOMETRIC's, MM_ANISOTROPIC keeps the current ones.
void setMapMode(DeviceContext& dc, std::uint32_t mapMode, const ReferenceDevice& device);
// SetWindowExtEx, SetViewportExtEx and the scale records: ignored outside the two scalable
// modes; under MM_ISOTROPIC the viewport extent is then shrunk on one axis so that a logical
// unit has the same physical size on both.
void setWindowExtent(DeviceContext& dc, SizeL extent, const ReferenceDevice& device);
void setViewportExtent(DeviceContext& dc, SizeL extent, const ReferenceDevice& device);

// Page space (after the world transform) to reference device pixels.
QTransform pageTransform(const DeviceContext& dc);

// Reference device pixels to output coordinates: the picture frame stretched onto the
// destination, each axis on its own.
QTransform frameTransform(const Header& header, const ReferenceDevice& device, const QRectF& destination);

} // namespace emf
