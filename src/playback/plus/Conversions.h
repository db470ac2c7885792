#pragma once

// From the EMF+ reader's plain values to Qt's, with the checks that keep wild numbers out of
// the painter.

#include "metafile/plus/PlusGeometry.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cmath>

namespace emf::plus {

inline QPointF toQPointF(const PointF& p) { return QPointF(p.x, p.y); }
inline QRectF toQRectF(const RectF& r) { return QRectF(r.x, r.y, r.width, r.height); }
inline QTransform toQTransform(const Matrix& m) { return QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy); }
inline QColor toQColor(Argb c) { return QColor(c.red(), c.green(), c.blue(), c.alpha()); }

// A matrix whose numbers would poison every coordinate after it is refused.
inline bool usable(const Matrix& m)
{
    for (float v : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy})
        if (!std::isfinite(v) || std::abs(v) > 1e9f)
            return false;
    return true;
}

inline bool usable(float v) { return std::isfinite(v) && std::abs(v) <= 1e9f; }

} // namespace emf::plus
