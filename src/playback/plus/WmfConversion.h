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
    // The bounding box: the picture's extent in its own logical units, which is the space an
    // image's source rectangle is given in.
    QRectF bounds;
};

// A WMF picture, with its placeable header or without one: such a picture carries no size
// of its own, so the bounds its EMF+ image is drawn from (in the picture's logical units)
// stand for the placeable header's box. Nothing unless the bytes hold a WMF header and a box
// is known. The records are read up to META_EOF or the first record that does not fit.
std::optional<ConvertedWmf> convertWmf(std::span<const std::byte> wmf, const std::optional<QRectF>& bounds);

} // namespace emf::plus
