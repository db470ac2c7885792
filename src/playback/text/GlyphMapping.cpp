/*
 * Turns the codes of a text run into glyphs, each tied to the face that draws it. mapGlyphs feeds
 * the codes one by one to a Mapper, which turns a glyph index or symbol code into a character
 * where needed and then looks for a face that has it. The list of faces starts with the chosen
 * face and only grows, so the face numbers stored in glyphs stay valid. Every code yields exactly
 * one glyph, even one that nothing can draw.
 */
#include "playback/text/GlyphMapping.h"

#include "GlyphOrder.h"

namespace emf {

namespace {

constexpr quint32 kMissingGlyph = 0;
// The face whose missing-glyph box stands in for one that draws none.
const char* const kMissingGlyphFamily = "DejaVu Sans";

bool isControl(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

class Mapper {
public:
    Mapper(const FontChoice& choice, std::shared_ptr<Face> chosen) : choice_(choice)
    {
        glyphs_.faces.push_back(std::move(chosen));
    }

    RunGlyphs take() { return std::move(glyphs_); }

    // With namedFace set the index is used as it stands on face 0. Otherwise it goes back to a
    // character first: index 36 of Arial becomes U+0041, which is then looked up like any other
    // text.
    void addGlyphIndex(char32_t index)
    {
        if (choice_.namedFace) {
            add(0, quint32(index));
            return;
        }
        const char32_t character = characterForGlyph(choice_.faceName, unsigned(index));
        if (character == 0)
            addMissing();
        else
            addCharacter(character);
    }

    void addCode(char32_t code)
    {
        if (choice_.symbols == SymbolEncoding::None) {
            addCharacter(code);
            return;
        }
        const char32_t character = symbolCharacter(choice_.symbols, code);
        if (character == 0)
            addMissing();
        else
            addCharacter(character);
    }

private:
    void add(int face, quint32 index, bool drawn = true)
    {
        glyphs_.glyphs.push_back({face, index, glyphs_.faces[std::size_t(face)]->advance(index), drawn});
    }

    void addCharacter(char32_t character)
    {
        // A control character keeps its place and advance but is marked undrawn, so it neither
        // shows a box nor loads a fallback face.
        if (isControl(character)) {
            add(0, glyphs_.faces[0]->glyphFor(character), false);
            return;
        }
        // Faces added for earlier characters are tried before another is loaded, so a fallback
        // that covers the whole run is added once.
        for (std::size_t face = 0; face < glyphs_.faces.size(); ++face) {
            if (const quint32 index = glyphs_.faces[face]->glyphFor(character)) {
                add(int(face), index);
                return;
            }
        }
        const QString family = fallbackFamily(character, choice_.language, choice_.generic);
        if (!family.isEmpty()) {
            auto fallback = faceFor(FaceKey{family, choice_.weight, choice_.italic, 100});
            if (const quint32 index = fallback->isValid() ? fallback->glyphFor(character) : 0) {
                glyphs_.faces.push_back(std::move(fallback));
                add(int(glyphs_.faces.size() - 1), index);
                return;
            }
        }
        addMissing();
    }

    // The missing-glyph box, so that text no face can draw still shows where it stands.
    void addMissing()
    {
        if (boxFace_ < 0) {
            // Set before the search, so that the search runs at most once a run and face 0 stays
            // the answer when no box is found.
            boxFace_ = 0;
            if (!glyphs_.faces[0]->drawsMissingGlyph()) {
                auto box = faceFor(FaceKey{QString::fromLatin1(kMissingGlyphFamily), choice_.weight, false, 100});
                if (box->isValid() && box->drawsMissingGlyph()) {
                    glyphs_.faces.push_back(std::move(box));
                    boxFace_ = int(glyphs_.faces.size() - 1);
                }
            }
        }
        add(boxFace_, kMissingGlyph);
    }

    const FontChoice& choice_;
    int boxFace_ = -1;
    RunGlyphs glyphs_;
};

} // namespace

RunGlyphs mapGlyphs(const std::vector<char32_t>& codes, bool glyphIndexes, const FontChoice& choice,
                    std::shared_ptr<Face> chosen)
{
    Mapper mapper(choice, std::move(chosen));
    for (char32_t code : codes) {
        if (glyphIndexes)
            mapper.addGlyphIndex(code);
        else
            mapper.addCode(code);
    }
    return mapper.take();
}

} // namespace emf
