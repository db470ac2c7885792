/*
 * Fills and empties object slots, dropping the old object's cached pixels and ignoring ids past
 * the table.
 */
#include "PlusObjectTable.h"

namespace emf::plus {

void PlusObjectTable::set(std::uint8_t id, PlusObject object)
{
    if (id >= slots_.size())
        return;
    slots_[id] = Slot{};
    slots_[id].object = std::move(object);
}

void PlusObjectTable::clear(std::uint8_t id)
{
    if (id < slots_.size())
        slots_[id] = Slot{};
}

} // namespace emf::plus
