#include "NearestPlacement.h"

#include "playback/geometry/PageImage.h"

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace emf {

namespace {

// Which image row (or column) each output row of a target takes, as Qt's scaler picks them on
// a painter over the whole output: in 16.16 fixed point from the first row on the output (at
// outputStart), stepping by the scale cut to 16.16. Worked out from the output's first row,
// whichever row drawing starts at, so that a painter clipped to a band of the page, or one on
// an image of a few of its rows, picks the same rows.
class NearestSteps {
public:
    NearestSteps(int targetStart, int targetLength, int sourceLength, int outputStart)
        : scale_(double(sourceLength) / targetLength), step_(std::int64_t(65536 * scale_)),
          first_(std::max(targetStart, outputStart)), sourceLength_(sourceLength)
    {
        base_ = std::int64_t(std::ceil((first_ + 0.5 - targetStart) * scale_ * 65536)) - 1;
    }
    // The image row of output row `pixel`, or -1 past the image's end (Qt leaves that row).
    int at(int pixel) const
    {
        const std::int64_t at = (base_ + (pixel - first_) * step_) >> 16;
        return at < sourceLength_ ? int(std::max<std::int64_t>(at, 0)) : -1;
    }

private:
    double scale_;
    std::int64_t step_;
    int first_;
    int sourceLength_;
    std::int64_t base_ = 0;
};

// Where an image stretched over target lands: the device pixels it changes (on the device,
// inside the clip's box, less a last row or column that falls past the image's end) and the
// image row and column of each.
struct Placement {
    QRect visible;
    NearestSteps rows;
    std::vector<int> columns; // the image column of each of visible's columns

    int rowAt(int y) const { return std::max(rows.at(y), 0); }
};

std::optional<Placement> placementOf(QPainter& painter, const QImage& image, const QRect& target, QPoint origin)
{
    const QPaintDevice* device = painter.device();
    QRect visible = target & QRect(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect().toAlignedRect();
    const NearestSteps rows(target.top(), target.height(), image.height(), origin.y());
    const NearestSteps columns(target.left(), target.width(), image.width(), origin.x());
    if (!visible.isEmpty() && rows.at(visible.bottom()) < 0)
        visible.setBottom(visible.bottom() - 1);
    if (!visible.isEmpty() && columns.at(visible.right()) < 0)
        visible.setRight(visible.right() - 1);
    if (visible.isEmpty())
        return std::nullopt;
    Placement placement{visible, rows, std::vector<int>(std::size_t(visible.width()))};
    for (int x = 0; x < visible.width(); ++x)
        placement.columns[std::size_t(x)] = std::max(columns.at(visible.left() + x), 0);
    return placement;
}

// x * a / 255 for the four channels of a pixel, rounded as Qt's blends round it.
Q_ALWAYS_INLINE QRgb byteScaled(QRgb x, unsigned a)
{
    std::uint32_t redBlue = (x & 0xFF00FF) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t alphaGreen = ((x >> 8) & 0xFF00FF) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return alphaGreen | redBlue;
}

// Premultiplied pixels laid over others, as drawImage lays them at full opacity.
void blendOver(QRgb* out, const QRgb* in, int count)
{
    for (int i = 0; i < count; ++i) {
        const QRgb s = in[i];
        if (s >= 0xFF000000)
            out[i] = s;
        else if (s != 0)
            out[i] = s + byteScaled(out[i], 255 - qAlpha(s));
    }
}

// The placement written straight into the device's pixels, rectangle by rectangle of the
// clip: each rectangle's rows take their image row, gathered once for the rows an enlarged
// image repeats, copied as they are where the image has no alpha.
void writePlacement(QImage& device, const QImage& image, const Placement& placement, const QRegion* clip)
{
    const QRect& visible = placement.visible;
    const bool opaque = image.format() == QImage::Format_RGB32;
    const bool unstretched = placement.columns.back() - placement.columns.front() == visible.width() - 1;
    auto* bits = const_cast<uchar*>(std::as_const(device).constBits());
    const auto bytesPerLine = std::size_t(device.bytesPerLine());
    std::vector<QRgb> gathered(unstretched ? 0 : std::size_t(visible.width()));
    const auto writeRect = [&](const QRect& rect) {
        const int from = rect.left() - visible.left();
        const int count = rect.width();
        const int* columns = placement.columns.data() + from;
        int gatheredRow = -1;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const int row = placement.rowAt(y);
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            if (unstretched) {
                in += columns[0];
            } else {
                if (row != gatheredRow) {
                    for (int x = 0; x < count; ++x)
                        gathered[std::size_t(x)] = in[columns[x]];
                    gatheredRow = row;
                }
                in = gathered.data();
            }
            auto* out = reinterpret_cast<QRgb*>(bits + std::size_t(y) * bytesPerLine) + rect.left();
            if (opaque)
                std::memcpy(out, in, std::size_t(count) * sizeof(QRgb));
            else
                blendOver(out, in, count);
        }
    };
    if (!clip) {
        writeRect(visible);
        return;
    }
    for (const QRect& rect : *clip) {
        const QRect part = rect & visible;
        if (!part.isEmpty())
            writeRect(part);
    }
}

// The placement as an image of the visible pixels, for Qt to lay on the device with the
// painter's opacity and composition mode.
QImage placementImage(const QImage& image, const Placement& placement)
{
    const QRect& visible = placement.visible;
    QImage part(visible.size(), image.format());
    int lastRow = -1;
    for (int y = 0; y < visible.height(); ++y) {
        const int row = placement.rowAt(visible.top() + y);
        auto* out = reinterpret_cast<QRgb*>(part.scanLine(y));
        if (row == lastRow) { // an enlarged image repeats its rows
            std::memcpy(out, part.constScanLine(y - 1), std::size_t(visible.width()) * sizeof(QRgb));
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int x = 0; x < visible.width(); ++x)
            out[x] = in[placement.columns[std::size_t(x)]];
        lastRow = row;
    }
    return part;
}

// The page, when the image's pixels can be written straight into it.
QImage* writablePage(QPainter& painter, const QImage& image)
{
    const bool opaqueOrPremultiplied
        = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    return opaqueOrPremultiplied ? blendablePage(painter) : nullptr;
}

} // namespace

bool placeNearest(QPainter& painter, const QImage& image, const QRect& target, QPoint origin)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || image.depth() != 32 || target.isEmpty() || image.isNull())
        return false;
    painter.setTransform(QTransform());
    const auto placement = placementOf(painter, image, target, origin);
    if (!placement)
        return true;
    if (QImage* page = writablePage(painter, image)) {
        std::optional<QRegion> clip;
        if (painter.hasClipping())
            clip = painter.clipRegion();
        writePlacement(*page, image, *placement, clip ? &*clip : nullptr);
        return true;
    }
    painter.drawImage(placement->visible.topLeft(), placementImage(image, *placement));
    return true;
}

} // namespace emf
