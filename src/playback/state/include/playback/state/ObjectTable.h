#pragma once

#include "playback/state/GdiObjects.h"

#include <cstdint>
#include <vector>

namespace emf {

// The metafile's object table: as many slots as the header's handle count, slot 0 reserved
// for the metafile itself. An index outside the table, or slot 0, is refused rather than
// folded onto another slot.
class ObjectTable {
public:
    explicit ObjectTable(std::uint32_t handles);

    bool set(std::uint32_t index, GdiObject object);
    // The object at index, or nullptr for an empty slot or a bad index.
    const GdiObject* get(std::uint32_t index) const;
    bool erase(std::uint32_t index);
    std::uint32_t size() const { return static_cast<std::uint32_t>(slots_.size()); }

private:
    bool valid(std::uint32_t index) const { return index != 0 && index < slots_.size(); }
    std::vector<GdiObject> slots_;
};

} // namespace emf
