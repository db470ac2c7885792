/*
 * Keeps the window and viewport extents of a device context consistent with its map mode, and
 * builds the two transforms that carry coordinates to the output. The setters change the extents
 * in place, using the pixel density of the reference device taken from the header. pageTransform
 * then reads whatever extents and origins are current, so it has to be called again after a
 * change. frameTransform works apart from that state and fits the picture's frame to the
 * destination rectangle.
 */
#include "playback/state/Mapping.h"

#include <cmath>
#include <cstdlib>

namespace emf {

namespace {

// Logical units per millimetre of the fixed map modes.
double unitsPerMm(std::uint32_t mapMode)
{
    switch (mapMode) {
    case mode::kMapLoMetric: return 10.0;
    case mode::kMapHiMetric: return 100.0;
    case mode::kMapLoEnglish: return 100.0 / 25.4;
    case mode::kMapHiEnglish: return 1000.0 / 25.4;
    case mode::kMapTwips: return 1440.0 / 25.4;
    default: return 0.0;
    }
}

std::int32_t clampToInt(double value)
{
    // The negated test also catches NaN, which ends up at the lower limit, so lround only sees
    // values that fit.
    if (!(value > -2147483647.0))
        return -2147483647;
    if (!(value < 2147483647.0))
        return 2147483647;
    return static_cast<std::int32_t>(std::lround(value));
}

bool scalable(const DeviceContext& dc)
{
    return dc.mapMode == mode::kMapIsotropic || dc.mapMode == mode::kMapAnisotropic;
}

// Shrinks one viewport axis so that both axes map a logical unit onto the same length.
void fixIsotropic(DeviceContext& dc, const ReferenceDevice& device)
{
    if (dc.mapMode != mode::kMapIsotropic || dc.windowExt.cx == 0 || dc.windowExt.cy == 0)
        return;
    // Signed length of one logical unit on each axis. At 4 pixels per mm, a 100x100 window with a
    // 400x200 viewport gives 1 and 0.5 mm, so the viewport width shrinks to 200. Scaling by the
    // absolute ratio keeps each axis's direction.
    const double xMm = double(dc.viewportExt.cx) / (device.pixelsPerMmX * dc.windowExt.cx);
    const double yMm = double(dc.viewportExt.cy) / (device.pixelsPerMmY * dc.windowExt.cy);
    if (xMm == 0 || yMm == 0)
        return;
    if (std::abs(xMm) > std::abs(yMm))
        dc.viewportExt.cx = clampToInt(dc.viewportExt.cx * std::abs(yMm / xMm));
    else
        dc.viewportExt.cy = clampToInt(dc.viewportExt.cy * std::abs(xMm / yMm));
    // An extent that rounds to 0 would make the page transform flatten this axis.
    if (dc.viewportExt.cx == 0)
        dc.viewportExt.cx = 1;
    if (dc.viewportExt.cy == 0)
        dc.viewportExt.cy = 1;
}

} // namespace

ReferenceDevice ReferenceDevice::fromHeader(const Header& header)
{
    ReferenceDevice device;
    const SizeL px = header.devicePixels;
    const SizeL mm = header.deviceMillimeters;
    // All four sizes must be positive, otherwise the device keeps its defaults as a set.
    if (px.cx > 0 && px.cy > 0 && mm.cx > 0 && mm.cy > 0) {
        device.pixels = px;
        device.millimeters = mm;
        device.pixelsPerMmX = double(px.cx) / mm.cx;
        device.pixelsPerMmY = double(px.cy) / mm.cy;
    }
    return device;
}

void setMapMode(DeviceContext& dc, std::uint32_t mapMode, const ReferenceDevice& device)
{
    if (mapMode < mode::kMapText || mapMode > mode::kMapAnisotropic)
        return;
    dc.mapMode = mapMode;
    if (mapMode == mode::kMapText) {
        dc.windowExt = {1, 1};
        dc.viewportExt = {1, 1};
        return;
    }
    if (mapMode == mode::kMapAnisotropic)
        return;
    const double perMm = mapMode == mode::kMapIsotropic ? 10.0 : unitsPerMm(mapMode);
    dc.windowExt = {clampToInt(device.millimeters.cx * perMm), clampToInt(device.millimeters.cy * perMm)};
    // The negative height makes y grow upwards. With 1920x1080 pixels on 480x270 mm, kMapLoMetric
    // gives a 4800x2700 window and scales of 0.4 and -0.4.
    dc.viewportExt = {device.pixels.cx, -device.pixels.cy};
}

void setWindowExtent(DeviceContext& dc, SizeL extent, const ReferenceDevice& device)
{
    if (!scalable(dc) || extent.cx == 0 || extent.cy == 0)
        return;
    dc.windowExt = extent;
    // The shrink overwrites the viewport extent, so in isotropic mode the order of window and
    // viewport calls can change the result.
    fixIsotropic(dc, device);
}

void setViewportExtent(DeviceContext& dc, SizeL extent, const ReferenceDevice& device)
{
    if (!scalable(dc) || extent.cx == 0 || extent.cy == 0)
        return;
    dc.viewportExt = extent;
    fixIsotropic(dc, device);
}

QTransform pageTransform(const DeviceContext& dc)
{
    const double sx = dc.windowExt.cx ? double(dc.viewportExt.cx) / dc.windowExt.cx : 1.0;
    const double sy = dc.windowExt.cy ? double(dc.viewportExt.cy) / dc.windowExt.cy : 1.0;
    // device = (page - windowOrg) * scale + viewportOrg
    return QTransform(sx, 0, 0, sy, dc.viewportOrg.x - dc.windowOrg.x * sx, dc.viewportOrg.y - dc.windowOrg.y * sy);
}

QTransform frameTransform(const Header& header, const ReferenceDevice& device, const QRectF& destination)
{
    // The frame is in 0.01 mm; in reference pixels it starts at frameLeft and spans frameWidth.
    double frameLeft = header.frame.left / 100.0 * device.pixelsPerMmX;
    double frameTop = header.frame.top / 100.0 * device.pixelsPerMmY;
    // Subtracting as doubles avoids integer overflow for extreme frame edges.
    double frameWidth = (double(header.frame.right) - header.frame.left) / 100.0 * device.pixelsPerMmX;
    double frameHeight = (double(header.frame.bottom) - header.frame.top) / 100.0 * device.pixelsPerMmY;
    if (!(frameWidth > 0) || !(frameHeight > 0)) {
        // A frame that does not span anything: fall back on the bounds, then on the destination.
        frameLeft = header.bounds.left;
        frameTop = header.bounds.top;
        frameWidth = double(header.bounds.right) - header.bounds.left;
        frameHeight = double(header.bounds.bottom) - header.bounds.top;
        if (!(frameWidth > 0) || !(frameHeight > 0)) {
            // For a destination with a size this makes both scales 1, and the bounds' top left
            // corner lands on the destination's.
            frameWidth = destination.width();
            frameHeight = destination.height();
        }
    }
    // At 4 pixels per mm a frame 21000 units wide spans 840 pixels, so a destination 420 wide
    // gives 0.5.
    const double sx = destination.width() / frameWidth;
    const double sy = destination.height() / frameHeight;
    return QTransform(sx, 0, 0, sy, destination.left() - frameLeft * sx, destination.top() - frameTop * sy);
}

} // namespace emf
