#include "PageClear.h"

#include <algorithm>
#include <cstring>

namespace emf {

void clearToWhite(QImage& page, int top, int bottom)
{
    top = std::clamp(top, 0, page.height());
    bottom = std::clamp(bottom, top, page.height());
    if (top == bottom)
        return;
    // Every row of one image lies at the same stride from the first, padding included.
    std::memset(page.scanLine(top), 0xff, std::size_t(page.bytesPerLine()) * std::size_t(bottom - top));
}

} // namespace emf
