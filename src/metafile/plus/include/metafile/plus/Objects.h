#pragma once

// The objects EmfPlusObject records define, read into typed values.

#include "metafile/plus/Brush.h"
#include "metafile/plus/Font.h"
#include "metafile/plus/Image.h"
#include "metafile/plus/ObjectAssembler.h"
#include "metafile/plus/Path.h"
#include "metafile/plus/Pen.h"
#include "metafile/plus/Region.h"
#include "metafile/plus/StringFormat.h"

#include <optional>
#include <variant>

namespace emf::plus {

using PlusObject = std::variant<Brush, Pen, Path, Region, Image, Font, StringFormat, ImageAttributes, CustomLineCap>;

// The object of a whole definition (see ObjectAssembler). Nothing for an invalid or unknown
// object type or a definition that does not read; the player then leaves the slot empty.
std::optional<PlusObject> readObject(const ObjectBytes& object);

// "Brush", "Pen" and so on, for listings.
const char* objectTypeName(ObjectType type);

} // namespace emf::plus
