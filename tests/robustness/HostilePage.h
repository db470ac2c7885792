#pragma once

// Crafted pages for the robustness tests: the hostile records, then a black square drawn in a
// fresh state that shows playback went on to the end, and the memory the process has taken.

#include "EmfWriter.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>
#include <sys/resource.h>

namespace robustness {

// The hostile records run inside a saved state; the square (100, 100)-(400, 400) follows with
// the state restored, the mapping and clip reset and black stock objects selected.
inline QByteArray withMarkerSquare(const std::function<void(emfwriter::EmfWriter&)>& write)
{
    constexpr std::uint32_t kStockBlackBrush = 0x80000004;
    constexpr std::uint32_t kStockBlackPen = 0x80000007;
    emfwriter::EmfWriter writer;
    writer.saveDc();
    write(writer);
    writer.restoreDc(-1);
    writer.setMapMode(1);
    writer.setWorldTransform(1, 0, 0, 1, 0, 0);
    writer.selectObject(kStockBlackBrush);
    writer.selectObject(kStockBlackPen);
    writer.extSelectClipRgn(5, {}, true); // RGN_COPY without a region: no clip
    writer.rectangle(100, 100, 400, 400);
    return writer.finish();
}

// A pixel inside the square on a page of this size (the writer's page is 794 x 1123 pixels).
inline QPoint markerPixel(QSize page)
{
    return QPoint(page.width() * 250 / 794, page.height() * 250 / 1123);
}

// The process's peak resident memory so far.
inline long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
constexpr long kMaxGrowthKb = 1024 * 1024;

} // namespace robustness
