#pragma once

// Loaded faces with their glyph data, kept across records and across plays of a page. A face is
// loaded once per family and style; the sizes it is drawn at are kept too, so replaying a page
// (a window being resized plays it many times) finds everything ready.
//
// Qt's font engines must not be shared between threads, so each thread that plays metafiles
// keeps its own set; the choice of face (fontconfig) is shared by the whole process.

#include "playback/text/FaceMetrics.h"
#include "playback/text/GaspTable.h"

#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <array>
#include <bitset>
#include <memory>
#include <unordered_map>
#include <vector>

namespace emf {

struct FaceKey {
    QString family;
    int weight = 400;
    bool italic = false;
    int stretch = 100;
    friend bool operator==(const FaceKey&, const FaceKey&) = default;
};

class Face {
public:
    explicit Face(const FaceKey& key);

    bool isValid() const { return design_.isValid(); }
    const FaceMetrics& metrics() const { return metrics_; }
    QString familyName() const { return design_.familyName(); }

    // The glyph for a character, 0 when the face has none.
    quint32 glyphFor(char32_t character);
    // A glyph's advance in fractions of the em.
    double advance(quint32 glyph);
    // A glyph's outline in em units (y down, origin on the baseline).
    QPainterPath outline(quint32 glyph) const;
    // Whether the face's missing-glyph box (glyph 0) has an outline; some faces leave it empty.
    bool drawsMissingGlyph() const { return drawsMissingGlyph_; }
    // How the face asks to be drawn at a size (its 'gasp' table).
    GlyphRendering renderingAt(int pixelsPerEm) const { return gasp_.renderingAt(pixelsPerEm); }
    // The face at a pixel size, for drawing: grey or aliased, hinted or not.
    const QRawFont& atPixelSize(double pixelSize, GlyphRendering rendering = {});

private:
    struct SizedFont {
        int step;
        int style;
        QRawFont font;
    };
    const QRawFont& designFor(int style);

    FaceKey key_;
    // Unhinted grey: glyphs keep the shapes and advances their designers gave them, the
    // closest match for text whose positions are fixed by the page. At a large size for the
    // metrics, advances and outlines; the sizes drawn are made from it (and from its hinted
    // and aliased siblings, loaded when first drawn).
    QRawFont design_;
    QRawFont styledDesigns_[4];
    FaceMetrics metrics_;
    GaspTable gasp_;
    bool drawsMissingGlyph_ = false;
    // Most text is in the first characters and glyphs of a face: those are looked up by
    // index, the rest by hash, since a page asks for every character it draws.
    static constexpr char32_t kIndexedCharacters = 256;
    static constexpr quint32 kIndexedGlyphs = 1024;
    std::array<quint32, kIndexedCharacters> firstGlyphs_{};
    std::bitset<kIndexedCharacters> firstGlyphsKnown_;
    std::vector<double> firstAdvances_; // NaN until known
    std::unordered_map<char32_t, quint32> glyphs_;
    std::unordered_map<quint32, double> advances_;
    std::vector<SizedFont> sizes_; // most recently used last
};

// The face for a key, loaded on first use. The thread keeps the faces it used last; callers
// hold on to theirs for as long as they draw with them.
std::shared_ptr<Face> faceFor(const FaceKey& key);

} // namespace emf
