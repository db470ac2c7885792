/*
 * Stores graphics objects in slots whose number is fixed at construction; storing, lookup and
 * erasing all check the index first.
 */
#include "playback/state/ObjectTable.h"

namespace emf {

ObjectTable::ObjectTable(std::uint32_t handles) : slots_(handles) {}

bool ObjectTable::set(std::uint32_t index, GdiObject object)
{
    if (!valid(index))
        return false;
    slots_[index] = std::move(object);
    return true;
}

const GdiObject* ObjectTable::get(std::uint32_t index) const
{
    if (!valid(index) || std::holds_alternative<std::monostate>(slots_[index]))
        return nullptr;
    // Points into the table, so a later set or erase at this index changes what the caller sees.
    return &slots_[index];
}

bool ObjectTable::erase(std::uint32_t index)
{
    if (!valid(index))
        return false;
    // Drops only the table's reference; an already empty slot also reports true.
    slots_[index] = std::monostate{};
    return true;
}

} // namespace emf
