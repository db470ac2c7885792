#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

namespace emf {

// A clip region too complex to hand to the painter. Qt's raster engine makes room for a clip
// region as spans for every row of its bounding box times every one of its rectangles, 16
// bytes each: a region of a million rectangles over 2,000 rows asks for 32 GB on the next
// fill, and Qt writes through the null pointer it gets back. Such a region is kept here
// instead: the painter clips to the region's bounding box, and the pixels of the box outside
// the region, saved when the mask begins, are put back after drawing.
class ClipMask {
public:
    // Whether the painter can take the region's part within surface as its clip itself.
    static bool fitsPainter(const QRegion& region, const QRect& surface);

    // Saves the target's pixels of the region's bounding box (what of it lies on the target).
    void begin(QImage& target, const QRegion& region);
    // Drawing is about to change the target.
    void touch() { touched_ = true; }
    // Puts back the saved pixels outside the region when anything was drawn since the last time.
    void restore();
    // Restores, and masks no more.
    void end();

    bool active() const { return target_ != nullptr; }

private:
    QImage* target_ = nullptr;
    QRegion region_;
    QRect box_;
    QImage saved_; // the pixels of box_
    bool touched_ = false;
};

} // namespace emf
