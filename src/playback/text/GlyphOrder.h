#pragma once

// Glyph indexes back to characters, for glyph-index runs whose face is not installed.
//
// Most TrueType faces of the Windows core set keep the standard Macintosh order for their first
// 258 glyphs (the order the 'post' table's names refer to), so an index below 258 names the
// same glyph in all of them. Beyond it each face has its own order; the few ranges known here
// were read from pages that print them.

#include <QString>

namespace emf {

// The name of a glyph of the standard order, or an empty string past its end.
const char* standardGlyphName(unsigned index);

// The character a glyph of the standard order draws; 0 for the glyphs that draw none
// (.notdef, .null) and past the end of the order.
char32_t standardGlyphCharacter(unsigned index);

// The faces whose glyph order is the standard one, at least for their first 258 glyphs.
bool followsStandardGlyphOrder(const QString& faceName);

// The character glyph index of the named face draws, or 0 when it is not known: the standard
// order for the faces that follow it, and the face's own known ranges beyond it.
char32_t characterForGlyph(const QString& faceName, unsigned index);

} // namespace emf
