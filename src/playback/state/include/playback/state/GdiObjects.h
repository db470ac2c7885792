#pragma once

#include "metafile/ObjectRecords.h"

#include <QImage>

#include <memory>
#include <variant>
#include <vector>

namespace emf {

// The graphics objects a metafile creates, as the device context holds them. They are shared,
// so selecting one or saving the context copies a pointer, and immutable once created, except
// palettes: SetPaletteEntries and ResizePalette change a palette in place, as GDI does, for
// every context that holds it (a copy per change would make a file of many small changes to
// a large palette cost its size times their number).

struct BrushObject {
    LogBrush log;
    // The decoded pattern of a bitmap brush: built once, when the brush is created.
    std::shared_ptr<const QImage> pattern;
};

struct FontObject {
    LogFont log;
};

struct PaletteObject {
    std::vector<PaletteEntry> entries;
};

using PenRef = std::shared_ptr<const LogPen>;
using BrushRef = std::shared_ptr<const BrushObject>;
using FontRef = std::shared_ptr<const FontObject>;
using PaletteRef = std::shared_ptr<PaletteObject>;

using GdiObject = std::variant<std::monostate, PenRef, BrushRef, FontRef, PaletteRef>;

// The stock objects GetStockObject hands out; a metafile names them with the high bit set.
namespace stock {
constexpr std::uint32_t kFlag = 0x80000000;
constexpr std::uint32_t kWhiteBrush = 0, kLtGrayBrush = 1, kGrayBrush = 2, kDkGrayBrush = 3, kBlackBrush = 4,
                        kNullBrush = 5, kWhitePen = 6, kBlackPen = 7, kNullPen = 8, kOemFixedFont = 10,
                        kAnsiFixedFont = 11, kAnsiVarFont = 12, kSystemFont = 13, kDeviceDefaultFont = 14,
                        kDefaultPalette = 15, kSystemFixedFont = 16, kDefaultGuiFont = 17, kDcBrush = 18,
                        kDcPen = 19;
// The stock object for an index with the flag removed, or nothing for an unknown one.
GdiObject object(std::uint32_t index);
} // namespace stock

} // namespace emf
