#pragma once

// Bitmap records: the block transfers, DIB records, alpha blending and gradients.

namespace emf {

struct Record;

} // namespace emf
