#pragma once

#include "metafile/plus/Objects.h"

#include <QImage>

#include <array>
#include <memory>
#include <optional>

namespace emf::plus {

// The 64 slots EmfPlusObject records fill. An object replaces whatever its slot held; a slot
// whose definition did not read is left empty, so records naming it draw nothing. Images are
// decoded once, when first drawn, and kept with their object.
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

    // The decoded pixels of an image object, decoded by decode on the first call.
    template <typename Decode> const QImage* image(std::uint32_t id, Decode decode)
    {
        if (id >= slots_.size() || !slots_[id].object)
            return nullptr;
        Slot& slot = slots_[id];
        if (!slot.decoded) {
            slot.decoded = std::make_shared<QImage>();
            *slot.decoded = decode(*slot.object);
        }
        return slot.decoded->isNull() ? nullptr : slot.decoded.get();
    }

private:
    struct Slot {
        std::optional<PlusObject> object;
        std::shared_ptr<QImage> decoded;
    };
    std::array<Slot, kObjectTableSize> slots_;
};

} // namespace emf::plus
