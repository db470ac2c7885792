#pragma once

// WMF pictures inside EMF+ pages (an image object of the Windows metafile type) are drawn by
// the GDI player: each WMF record is rewritten as the EMF record that does the same, and the
// result plays like any EMF file. WMF is EMF's 16-bit ancestor, so most records have a twin;
// those without one (regions, palettes, escapes, flood fills) are left out.

#include <QRectF>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace emf::plus {

struct ConvertedWmf {
    std::vector<std::byte> emf; // a whole EMF file
    // The placeable header's bounding box: the picture's extent in its own logical units,
    // which is the space an image's source rectangle is given in.
    QRectF bounds;
};

// Nothing unless the bytes start with a placeable header (without one the picture has no
// size) followed by a WMF header. The records are read up to META_EOF or the first record
// that does not fit.
std::optional<ConvertedWmf> convertPlaceableWmf(std::span<const std::byte> wmf);

} // namespace emf::plus
