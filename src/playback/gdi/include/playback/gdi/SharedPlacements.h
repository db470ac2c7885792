#pragma once

// Bitmaps decoded once for all the bands of a page. Every band plays every record with the
// same state, so each would decode (and shrink) the same source again for the same pixels:
// while a SharedPlacements is in effect on a thread (a Scope), the first band to place a
// source decodes it and the other bands take that image, read-only. An image is let go once
// every band has taken it.

#include "playback/gdi/Blit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace emf {

// Everything a placed source depends on, compared exactly: the bitmap's bytes (in the page's
// memory, the same for every band), the colours it is read with, where it lands and how.
struct PlacementKey {
    const std::byte* info = nullptr;
    std::size_t infoSize = 0;
    const std::byte* bits = nullptr;
    std::size_t bitsSize = 0;
    std::uint32_t usage = 0;
    std::vector<std::uint32_t> palette; // the entries an indexed bitmap may read
    std::optional<std::array<QRgb, 2>> monochrome;
    bool alpha = false;
    bool monochromeReduce = false;
    std::optional<QRgb> transparent;
    std::uint32_t startScan = 0;
    std::optional<std::uint32_t> scanCount;
    std::array<double, 4> source{};
    std::array<double, 9> toOutput{};
    std::array<double, 4> visible{};
    std::uint32_t stretchMode = 0;

    bool operator==(const PlacementKey&) const = default;
};

struct Placed {
    std::optional<PlacedImage> image;
    bool malformed = false;
};

class SharedPlacements {
public:
    // takers: how many bands place each source.
    explicit SharedPlacements(int takers);
    ~SharedPlacements();
    SharedPlacements(const SharedPlacements&) = delete;
    SharedPlacements& operator=(const SharedPlacements&) = delete;

    // The placements in effect on this thread, or nullptr.
    static SharedPlacements* current();
    // Puts placements in effect on this thread while it lasts.
    class Scope {
    public:
        explicit Scope(SharedPlacements& placements);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SharedPlacements* outer_;
    };

    // The placement for key: made by make() for the first band that asks (the others wait for
    // it), then handed to each. Once the images kept for bands still to come would pass a
    // budget of memory, new ones are made by each band for itself.
    Placed take(const PlacementKey& key, const std::function<Placed()>& make);

private:
    struct Entry;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    int takers_;
    qsizetype keptBytes_ = 0;
};

} // namespace emf
