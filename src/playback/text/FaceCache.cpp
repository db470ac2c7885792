#include "playback/text/FaceCache.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <limits>

namespace emf {

namespace {

// The design size: large enough that unhinted advances and outlines are exact to well under
// a pixel at any size a page is drawn at.
constexpr int kDesignPixelSize = 256;
// Sizes are kept in steps of 1/16 pixel, a handful per face.
constexpr double kSizeSteps = 16.0;
// A page draws a face at a handful of sizes, each grey or aliased as the face asks.
constexpr std::size_t kSizesPerFace = 16;
constexpr std::size_t kFacesPerThread = 64;
constexpr double kLargestPixelSize = 2048;

int styleIndex(GlyphRendering rendering) { return (rendering.grey ? 0 : 1) | (rendering.hinted ? 2 : 0); }

QRawFont loadRawFont(const FaceKey& key, GlyphRendering rendering = {})
{
    QFont font(key.family);
    font.setPixelSize(kDesignPixelSize);
    font.setWeight(QFont::Weight(std::clamp(key.weight, 1, 1000)));
    font.setItalic(key.italic);
    font.setStretch(std::clamp(key.stretch, 1, 4000));
    // Full hinting runs the face's own instructions; aliased, FreeType's TrueType interpreter
    // fits the glyphs in both directions, as bi-level rasterizers do.
    font.setHintingPreference(rendering.hinted ? QFont::PreferFullHinting : QFont::PreferNoHinting);
    int strategy = QFont::NoFontMerging | QFont::PreferOutline;
    if (!rendering.grey)
        strategy |= QFont::NoAntialias;
    font.setStyleStrategy(QFont::StyleStrategy(strategy));
    font.setKerning(false);
    return QRawFont::fromFont(font);
}

} // namespace

Face::Face(const FaceKey& key)
    : key_(key)
{
    design_ = loadRawFont(key);
    if (design_.isValid()) {
        metrics_ = readFaceMetrics(design_);
        gasp_ = GaspTable::parse(design_.fontTable("gasp"));
        drawsMissingGlyph_ = !design_.pathForGlyph(0).isEmpty();
    }
    styledDesigns_[0] = design_;
}

const QRawFont& Face::designFor(int style)
{
    QRawFont& design = styledDesigns_[style];
    if (!design.isValid() && design_.isValid()) {
        design = loadRawFont(key_, GlyphRendering{(style & 1) == 0, (style & 2) != 0});
        // The same file, or the grey unhinted face stands in.
        if (!design.isValid() || design.familyName() != design_.familyName())
            design = design_;
    }
    return design;
}

quint32 Face::glyphFor(char32_t character)
{
    const bool indexed = character < kIndexedCharacters;
    if (indexed) {
        if (firstGlyphsKnown_[character])
            return firstGlyphs_[character];
    } else if (auto it = glyphs_.find(character); it != glyphs_.end()) {
        return it->second;
    }
    char16_t units[2];
    int length = 1;
    if (character > 0xFFFF) {
        units[0] = QChar::highSurrogate(character);
        units[1] = QChar::lowSurrogate(character);
        length = 2;
    } else {
        units[0] = char16_t(character);
    }
    quint32 indexes[2] = {0, 0};
    int count = 2;
    if (!design_.glyphIndexesForChars(reinterpret_cast<const QChar*>(units), length, indexes, &count) || count < 1)
        indexes[0] = 0;
    if (indexed) {
        firstGlyphs_[character] = indexes[0];
        firstGlyphsKnown_.set(character);
    } else {
        glyphs_.emplace(character, indexes[0]);
    }
    return indexes[0];
}

double Face::advance(quint32 glyph)
{
    const bool indexed = glyph < kIndexedGlyphs;
    if (indexed) {
        if (!firstAdvances_.empty() && !std::isnan(firstAdvances_[glyph]))
            return firstAdvances_[glyph];
    } else if (auto it = advances_.find(glyph); it != advances_.end()) {
        return it->second;
    }
    QPointF advance;
    design_.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
    const double em = advance.x() / kDesignPixelSize;
    if (indexed) {
        if (firstAdvances_.empty())
            firstAdvances_.assign(kIndexedGlyphs, std::numeric_limits<double>::quiet_NaN());
        firstAdvances_[glyph] = em;
    } else {
        advances_.emplace(glyph, em);
    }
    return em;
}

QPainterPath Face::outline(quint32 glyph) const
{
    QPainterPath path = design_.pathForGlyph(glyph);
    return QTransform::fromScale(1.0 / kDesignPixelSize, 1.0 / kDesignPixelSize).map(path);
}

const QRawFont& Face::atPixelSize(double pixelSize, GlyphRendering rendering)
{
    const int step = int(std::lround(std::clamp(pixelSize, 1.0 / kSizeSteps, kLargestPixelSize) * kSizeSteps));
    const int style = styleIndex(rendering);
    auto it = std::find_if(sizes_.begin(), sizes_.end(),
                           [&](const SizedFont& entry) { return entry.step == step && entry.style == style; });
    if (it == sizes_.end()) {
        if (sizes_.size() >= kSizesPerFace)
            sizes_.erase(sizes_.begin());
        QRawFont sized = designFor(style);
        sized.setPixelSize(step / kSizeSteps);
        sizes_.push_back(SizedFont{step, style, std::move(sized)});
    } else if (it + 1 != sizes_.end()) {
        std::rotate(it, it + 1, sizes_.end());
    }
    return sizes_.back().font;
}

std::shared_ptr<Face> faceFor(const FaceKey& key)
{
    // Most recently used last; a page uses a few faces, so a linear search is quickest.
    thread_local std::vector<std::shared_ptr<Face>> faces;
    thread_local std::vector<FaceKey> keys;
    for (std::size_t i = keys.size(); i-- > 0;) {
        if (keys[i] == key) {
            if (i + 1 != keys.size()) {
                std::rotate(keys.begin() + i, keys.begin() + i + 1, keys.end());
                std::rotate(faces.begin() + i, faces.begin() + i + 1, faces.end());
            }
            return faces.back();
        }
    }
    if (faces.size() >= kFacesPerThread) {
        faces.erase(faces.begin());
        keys.erase(keys.begin());
    }
    faces.push_back(std::make_shared<Face>(key));
    keys.push_back(key);
    return faces.back();
}

} // namespace emf
