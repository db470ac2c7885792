/*
 * Callers that ask for the same key meet at one entry. The mutex guards the list, the byte total
 * and the count of takers, while the entry's once-flag lets one thread decode outside that lock as
 * the others wait. A Scope sets what current() returns on its thread and puts the outer one back
 * when it ends.
 */
#include "playback/gdi/SharedPlacements.h"

#include <algorithm>

namespace emf {

namespace {

// What the images kept for bands still to come may hold together.
constexpr qsizetype kKeptBytes = qsizetype(256) << 20;

SharedPlacements*& innermost()
{
    static thread_local SharedPlacements* placements = nullptr;
    return placements;
}

} // namespace

struct SharedPlacements::Entry {
    PlacementKey key;
    std::once_flag made;
    Placed placed;
    qsizetype bytes = 0;
    int taken = 0;
};

SharedPlacements::SharedPlacements(int takers) : takers_(std::max(1, takers))
{
}

SharedPlacements::~SharedPlacements() = default;

SharedPlacements* SharedPlacements::current()
{
    return innermost();
}

SharedPlacements::Scope::Scope(SharedPlacements& placements) : outer_(innermost())
{
    innermost() = &placements;
}

SharedPlacements::Scope::~Scope()
{
    innermost() = outer_;
}

Placed SharedPlacements::take(const PlacementKey& key, const std::function<Placed()>& make)
{
    std::shared_ptr<Entry> entry;
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const std::shared_ptr<Entry>& e) { return e->key == key; });
        if (found != entries_.end()) {
            entry = *found;
        } else {
            if (keptBytes_ >= kKeptBytes || takers_ == 1)
                return make();
            entry = std::make_shared<Entry>();
            entry->key = key;
            entries_.push_back(entry);
        }
        // With three takers, the third request raises taken from 2 to 3 and unlists the entry; the
        // shared pointers still held keep it alive.
        last = ++entry->taken == takers_;
        if (last)
            entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
    }
    std::call_once(entry->made, [&] {
        entry->placed = make();
        entry->bytes = entry->placed.image ? entry->placed.image->image.sizeInBytes() : 0;
        std::lock_guard lock(mutex_);
        keptBytes_ += entry->bytes;
    });
    // call_once has returned by now, so bytes is set and already counted in the total, even when
    // another thread did the decoding.
    if (last) {
        std::lock_guard lock(mutex_);
        keptBytes_ -= entry->bytes;
    }
    return entry->placed;
}

} // namespace emf
