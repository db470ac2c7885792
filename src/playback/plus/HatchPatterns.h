#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>

namespace emf::plus {

// The 8 x 8 pixel tile of one of GDI+'s 53 hatch styles (horizontal ... solid diamond): the
// fore colour where the pattern is set, the back colour elsewhere. An unknown style is solid
// fore colour.
QImage hatchTile(std::uint32_t style, const QColor& fore, const QColor& back);

} // namespace emf::plus
