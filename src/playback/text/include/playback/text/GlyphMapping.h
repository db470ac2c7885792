#pragma once

// From a run's characters (or glyph indexes) to glyphs of installed faces: the chosen face
// where it has the glyph, a fallback face per glyph where it does not, the missing-glyph box
// where no face has it.

#include "playback/text/FaceCache.h"
#include "playback/text/FontResolver.h"

#include <memory>
#include <vector>

namespace emf {

struct MappedGlyph {
    int face = 0;        // index into RunGlyphs::faces
    quint32 index = 0;   // glyph index in that face
    double advance = 0;  // the face's advance for it, in ems
    bool drawn = true;   // false for control characters, which show nothing
};

struct RunGlyphs {
    std::vector<std::shared_ptr<Face>> faces; // the chosen face first, then fallbacks
    std::vector<MappedGlyph> glyphs;          // one per unit of the run
};

// Maps a run's codes. Glyph indexes are the named face's own when it is installed; otherwise
// they are read back as characters through the face's known glyph order.
RunGlyphs mapGlyphs(const std::vector<char32_t>& codes, bool glyphIndexes, const FontChoice& choice,
                    std::shared_ptr<Face> chosen);

} // namespace emf
