#include "playback/ClipArea.h"

namespace emf {

ClipArea ClipArea::rect(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect.normalized());
    return ClipArea(std::move(path));
}

void ClipArea::combine(const QPainterPath& other, RegionMode mode, const QRectF& surface)
{
    auto current = [&] {
        if (path_)
            return *path_;
        QPainterPath all;
        all.addRect(surface);
        return all;
    };
    switch (mode) {
    case RegionMode::Copy:
        path_ = other;
        break;
    case RegionMode::And:
        path_ = path_ ? path_->intersected(other) : other;
        break;
    case RegionMode::Or:
        if (path_)
            path_ = path_->united(other);
        break;
    case RegionMode::Diff:
        path_ = current().subtracted(other);
        break;
    case RegionMode::Xor: {
        const QPainterPath base = current();
        path_ = base.subtracted(other).united(other.subtracted(base));
        break;
    }
    }
    if (path_)
        path_->setFillRule(Qt::WindingFill);
}

void ClipArea::intersect(const ClipArea& other)
{
    if (other.isEverything())
        return;
    path_ = path_ ? path_->intersected(other.path()) : other.path();
}

void ClipArea::translate(const QPointF& offset)
{
    if (path_)
        path_->translate(offset);
}

} // namespace emf
