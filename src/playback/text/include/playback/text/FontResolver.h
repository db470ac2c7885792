#pragma once

// Which installed face draws a LOGFONT: the named face when it is installed, otherwise a
// metric-compatible stand-in for the usual Windows faces, the face fontconfig substitutes for a
// name it knows, or a serif, sans-serif or monospace face chosen from the LOGFONT's pitch and
// family bits and its charset. Answers are kept for the life of the process.

#include "metafile/ObjectRecords.h"
#include "playback/text/SymbolEncodings.h"

#include <QString>

namespace emf {

enum class GenericFamily { Sans, Serif, Mono };

struct FontChoice {
    QString family;          // an installed family
    int stretch = 100;       // QFont stretch: some stand-ins are drawn narrower
    bool namedFace = false;  // the LOGFONT's own face is installed: glyph indexes are its own
    QString faceName;        // the LOGFONT's face, its style words taken off
    int weight = 400;        // the LOGFONT's weight, or the weight its face name implies
    bool italic = false;
    SymbolEncoding symbols = SymbolEncoding::None; // a symbol face drawn through Unicode
    QString language;        // the script the charset or the face stands for, for fallbacks
    GenericFamily generic = GenericFamily::Sans;
    // The average character width of the face stood in for, as a fraction of its em, when it
    // differs from the stand-in's own; 0 to use the stand-in's. A LOGFONT width is measured
    // against it.
    double averageCharWidth = 0;
};

// The face for a LOGFONT; the answer is cached, so calling it for every record is cheap.
const FontChoice& chooseFont(const LogFont& log);

// An installed family that has the character, preferring one of the given kind and script,
// or an empty string when none has it. Cached per character.
QString fallbackFamily(char32_t character, const QString& language, GenericFamily generic);

} // namespace emf
