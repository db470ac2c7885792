#pragma once

#include "metafile/plus/Objects.h"

#include <QImage>
#include <QRegion>
#include <QTransform>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace emf::plus {

// The 64 slots EmfPlusObject records fill. An object replaces whatever its slot held; a slot
// whose definition did not read is left empty, so records naming it draw nothing. Images are
// decoded once, when first drawn, and kept with their object. What one page may decode is
// capped: a few kilobytes of compressed images can stand for gigabytes of pixels.
class PlusObjectTable {
public:
    void set(std::uint8_t id, PlusObject object);
    void clear(std::uint8_t id);

    // The object in a slot when it is of type T; nullptr otherwise (an id past the table too).
    template <typename T> const T* get(std::uint32_t id) const
    {
        if (id >= slots_.size() || !slots_[id].object)
            return nullptr;
        return std::get_if<T>(&*slots_[id].object);
    }

    // The decoded pixels of the image an object holds (an image, a texture brush, a pen with
    // one), decoded by decode on the first call; nullptr when it does not decode or the page
    // has decoded all it may.
    template <typename Decode> const QImage* image(std::uint32_t id, Decode decode)
    {
        if (id >= slots_.size() || !slots_[id].object)
            return nullptr;
        Slot& slot = slots_[id];
        if (!slot.decoded) {
            slot.decoded = std::make_shared<QImage>();
            if (decodedPixels_ < kMaxDecodedPixels) {
                *slot.decoded = decode(*slot.object);
                decodedPixels_ += std::int64_t(slot.decoded->width()) * slot.decoded->height();
            }
        }
        return slot.decoded->isNull() ? nullptr : slot.decoded.get();
    }

    // The pixels of a region or path object under a transform, worked out by compute on the
    // first call and again when the transform changes: pages set one clip region over and over.
    template <typename Compute> QRegion pixels(std::uint32_t id, const QTransform& transform, Compute compute)
    {
        if (id >= slots_.size() || !slots_[id].object)
            return QRegion();
        Slot& slot = slots_[id];
        if (!slot.pixels || slot.pixelsTransform != transform) {
            slot.pixels = compute(*slot.object);
            slot.pixelsTransform = transform;
        }
        return *slot.pixels;
    }

private:
    struct Slot {
        std::optional<PlusObject> object;
        std::shared_ptr<QImage> decoded;
        std::optional<QRegion> pixels;
        QTransform pixelsTransform;
    };
    // About 256 MB of pixels: some fifteen full-page photographs at the largest size one is
    // decoded at.
    static constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 26;

    std::array<Slot, kObjectTableSize> slots_;
    std::int64_t decodedPixels_ = 0;
};

} // namespace emf::plus
