/*
 * Decodes a font object: a run of fixed fields, then a counted family name of 16-bit units whose
 * bytes are claimed and checked before any space is reserved.
 */
#include "metafile/plus/Font.h"

namespace emf::plus {

std::optional<Font> readFont(ByteCursor& c)
{
    Font font;
    c.u32(); // version
    font.emSize = c.f32();
    font.sizeUnit = c.u32();
    font.styleFlags = c.i32();
    c.u32(); // reserved
    const std::uint32_t length = c.u32();
    const auto name = c.takeArray(length, 2);
    if (!c.ok())
        return std::nullopt;
    ByteCursor chars(name);
    font.family.reserve(length);
    for (std::uint32_t i = 0; i < length; ++i)
        font.family.push_back(char16_t(chars.u16()));
    return font;
}

} // namespace emf::plus
