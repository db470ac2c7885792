#pragma once

// The character codes of the symbol faces (Symbol, Wingdings) as Unicode characters, so that a
// face that is not installed can be drawn with the symbols of one that is. Pages address these
// faces with codes 0x20..0xFF, or the same codes at U+F020..U+F0FF.

namespace emf {

// None: an ordinary face. Unknown: a symbol face whose codes have no counterparts known here;
// its glyphs are drawn as missing.
enum class SymbolEncoding { None, Symbol, Wingdings, Wingdings2, Unknown };

// The Unicode character a symbol face's code stands for, or 0 when it has no counterpart
// known here. Codes may be given at U+F0xx or as the plain byte; without an encoding the code
// is returned as it is.
char32_t symbolCharacter(SymbolEncoding encoding, char32_t code);

} // namespace emf
