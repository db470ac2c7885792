#pragma once

#include <QBrush>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace emf {

class Deadline;

// The pixels an ExtFloodFill takes: those near the surface colour (FLOODFILLSURFACE), or those
// not near the border colour (FLOODFILLBORDER). The page is drawn antialiased, so edges are
// blends: the tolerances take them in.
struct FloodTest {
    QRgb color = 0;
    bool border = false;

    bool accepts(QRgb pixel) const;
    friend bool operator==(const FloodTest&, const FloodTest&) = default;
};

// What a fill paints its area with, and the colours that leaves there (none listed when they
// are not known, as for a bitmap pattern).
struct FloodPaint {
    QBrush brush;
    std::optional<QRgb> background; // painted first in a hatch's gaps
    QPointF origin;                 // of the brush's pattern, in output pixels
    std::vector<QRgb> colors;

    // The one opaque colour a solid brush paints.
    std::optional<QRgb> solidColor() const;
    // Painted the same way: the same pixels come out.
    bool samePaint(const FloodPaint& other) const
    {
        return brush == other.brush && background == other.background && origin == other.origin;
    }
};

// The areas flood fills take on a page. A search walks only the pixels it reaches. An area
// a fill painted is remembered, with the colours it may hold, until anything else is drawn: a
// fill from inside it is answered from the pixels just outside it, and one that would paint it
// as the fill before did changes nothing. A file that fills the same areas over and over costs
// no more than its first fills. Solid colours reach the page's pixels only when it is next
// needed (settle()), so that fills repainting an area cost nothing either.
class FloodFill {
public:
    struct Area {
        std::uint32_t label = 0; // 0: no pixel is taken
        QRect box;               // the pixels taken lie in it
    };

    // The pixels connected to seed (4-neighbourhood) that the test accepts, on the page (an
    // image of 32 bits a pixel). A search stops early once the deadline has passed.
    Area find(QImage& page, QPoint seed, const FloodTest& test, Deadline& deadline);
    // Whether an area just found takes a pixel of its box.
    bool takes(const Area& area, int x, int y) const
    {
        return labels_[pixelAt(x, y)] == area.label;
    }

    // For an area just found, to be painted all over (whole) or in part (the clip cuts it).
    // True when the fill has nothing to do: painting as the fill before did, or with one solid
    // colour over all of it (put on the page by settle()).
    bool paintLater(const Area& area, const FloodPaint& paint, bool whole);
    // Otherwise the fill paints the area itself onto the settled page, then tells.
    void beforePainting() { settle(); }
    void painted(const Area& area, const FloodPaint& paint, bool whole);

    // Puts the colours of the fills onto the page.
    void settle();
    // Settles, then forgets every area: the page is about to change by other drawing.
    void pageChanging();

private:
    struct Run {
        int y, left, right;
    };
    struct Remembered {
        QRect box;
        FloodTest foundBy;
        // The colours fills put in the area; when not closed, its other pixels are still those
        // the search found.
        std::vector<QRgb> colors;
        bool closed = false;
        std::optional<FloodPaint> lastPaint; // the last fill's, when it painted all of the area
        bool pending = false;                // closed in one colour that is not on the page yet
        std::vector<Run> runs;            // the pixels of the area, row by row
        bool outlineKnown = false;
        std::vector<std::size_t> outline; // the pixels next to the area, outside it
        bool valid = false;
    };

    std::size_t pixelAt(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
    void reset(QImage& page);
    Remembered* rememberedWith(std::uint32_t label);
    Remembered* rememberedAt(std::size_t pixel) { return rememberedWith(labels_[pixel]); }
    void forget(Remembered& area);
    QRgb colorAt(std::size_t pixel);
    bool stillTakes(Remembered& area, std::uint32_t label, const FloodTest& test);
    void findOutline(Remembered& area, std::uint32_t label);
    // The label the next area found takes.
    std::uint32_t nextLabel() const { return firstLabel_ + std::uint32_t(remembered_.size()); }
    // Finds the runs of the area and labels its pixels with nextLabel(), forgetting the areas
    // it overlaps; false when the deadline cut the search short.
    bool walk(QPoint seed, const FloodTest& test, Deadline& deadline);
    template <typename Accepts> bool walkWith(QPoint seed, Accepts accepts, Deadline& deadline);
    // Keeps the area just walked under its label.
    Area remember(const FloodTest& test, bool complete);

    QImage* page_ = nullptr;
    const uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    // Per pixel: the label of the remembered area that holds it (labels below firstLabel_
    // are forgotten).
    std::vector<std::uint32_t> labels_;
    std::uint32_t firstLabel_ = 1;
    std::vector<Remembered> remembered_; // remembered_[label - firstLabel_]
    std::vector<std::uint32_t> pending_; // labels of areas whose colour is not on the page
    std::vector<Run> runs_; // those the last search found
};

} // namespace emf
