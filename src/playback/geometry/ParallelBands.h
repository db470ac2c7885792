#pragma once

#include <cstdint>
#include <functional>

namespace emf {

// Runs sweep(fromRow, toRow) over the rows [0, height) of a figure's box: at once, for a box
// too small to pay for threads, or else in bands (each starting on a multiple of rowStep)
// on the machine's cores, the calling thread taking the first. Returns when every band is
// done. The bands write disjoint rows and each comes out as the whole sweep makes it, so
// the pixels are those of one thread.
void sweepInBands(int height, std::int64_t pixels, int rowStep, const std::function<void(int, int)>& sweep);

} // namespace emf
