#pragma once

// How a face asks to be rasterized at each size: its 'gasp' table. Windows' standard font
// smoothing follows it: at a typical face's small sizes grey and unhinted, in the middle sizes
// hinted and aliased (one-pixel stems, pure ink), above that hinted and grey.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace emf {

struct GlyphRendering {
    bool grey = true;    // antialiased coverage, or aliased: every pixel ink or not
    bool hinted = false; // outlines fitted to the pixel grid by the face's own instructions
    friend bool operator==(const GlyphRendering&, const GlyphRendering&) = default;
};

class GaspTable {
public:
    // The ranges of a 'gasp' table; a missing, short or unknown version table leaves the
    // default behaviour (grey and hinted at every size).
    static GaspTable parse(const QByteArray& table);

    // The rendering asked for at a size in pixels per em.
    GlyphRendering renderingAt(int pixelsPerEm) const;

    bool isEmpty() const { return ranges_.empty(); }

private:
    struct Range {
        std::uint16_t maxPixelsPerEm;
        std::uint16_t behaviour;
    };
    std::vector<Range> ranges_; // by rising size
};

} // namespace emf
