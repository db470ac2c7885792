/*
 * Lays out controls in a client area that changes size, working from rectangles recorded at the
 * design size. Add records a control's geometry, Realign passes each record through Place, and
 * ControlResized rewrites the record when a control has changed its own size. As every layout
 * starts from the design rectangle, rounding does not build up over repeated resizes.
 */
#include "forms/Anchors.h"

#include <QWidget>

namespace {

struct Span {
    int Start;
    int Length;
};

// One axis: Start/Length of the design span, DesignExtent/Extent of the client area.
Span PlaceAxis(int Start, int Length, bool NearEdge, bool FarEdge, int DesignExtent, int Extent)
{
    // Start 10 and Length 80 in a DesignExtent of 100 leave a margin of 10. At Extent 150 both
    // edges together then give length 130, the far edge alone gives start 60.
    const int farMargin = DesignExtent - (Start + Length);
    if (NearEdge && FarEdge)
        return {Start, qMax(0, Extent - Start - farMargin)};
    if (FarEdge)
        return {Extent - farMargin - Length, Length};
    // Only the proportional case below divides by DesignExtent, so an extent of zero or less keeps
    // the design position.
    if (NearEdge || DesignExtent <= 0)
        return {Start, Length};
    // Neither edge: the control's centre keeps its relative position.
    const double centre = (Start + Length / 2.0) * Extent / DesignExtent;
    return {qRound(centre - Length / 2.0), Length};
}

} // namespace

TAnchorLayout::TAnchorLayout(QSize DesignClientSize)
    : FDesignClientSize(DesignClientSize)
    , FLastClientSize(DesignClientSize)
{
}

void TAnchorLayout::Add(QWidget* Control, Anchors ControlAnchors)
{
    // The geometry is taken as it stands, so the control must still be at its design position.
    FEntries.push_back(Entry{Control, ControlAnchors, Control->geometry()});
}

void TAnchorLayout::ControlResized(QWidget* Control)
{
    const int grownX = FLastClientSize.width() - FDesignClientSize.width();
    const int grownY = FLastClientSize.height() - FDesignClientSize.height();
    for (Entry& entry : FEntries) {
        if (entry.Control != Control)
            continue;
        // The inverse of Place for the current client size: the rectangle the control would
        // have had at the design size, so later realignments keep the size it chose.
        QRect design = Control->geometry();
        const Anchors anchors = entry.ControlAnchors;
        // With Left the width gives up the growth, without it the position does. In a client area
        // grown from 400 to 500, a width of 300 is stored as 200, and Place yields 300 again.
        if (anchors & Anchor::Right)
            (anchors & Anchor::Left) ? design.setWidth(design.width() - grownX) : design.translate(-grownX, 0);
        if (anchors & Anchor::Bottom)
            (anchors & Anchor::Top) ? design.setHeight(design.height() - grownY) : design.translate(0, -grownY);
        entry.Design = design;
    }
}

void TAnchorLayout::Realign(QSize ClientSize)
{
    FLastClientSize = ClientSize;
    for (const Entry& entry : FEntries) {
        if (entry.Control)
            entry.Control->setGeometry(Place(entry.Design, entry.ControlAnchors, FDesignClientSize, ClientSize));
    }
}

QRect TAnchorLayout::Place(QRect Design, Anchors ControlAnchors, QSize DesignClientSize, QSize ClientSize)
{
    const Span x = PlaceAxis(Design.x(), Design.width(), ControlAnchors.testFlag(Anchor::Left),
                             ControlAnchors.testFlag(Anchor::Right), DesignClientSize.width(), ClientSize.width());
    const Span y = PlaceAxis(Design.y(), Design.height(), ControlAnchors.testFlag(Anchor::Top),
                             ControlAnchors.testFlag(Anchor::Bottom), DesignClientSize.height(), ClientSize.height());
    return QRect(x.Start, y.Start, x.Length, y.Length);
}

Anchors ParseAnchors(const QString& Text)
{
    Anchors result;
    // Case and surrounding spaces do not matter, and unknown names are skipped. Empty text gives
    // no anchors.
    for (const QString& edge : Text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString name = edge.trimmed().toLower();
        if (name == QLatin1String("left"))
            result |= Anchor::Left;
        else if (name == QLatin1String("top"))
            result |= Anchor::Top;
        else if (name == QLatin1String("right"))
            result |= Anchor::Right;
        else if (name == QLatin1String("bottom"))
            result |= Anchor::Bottom;
    }
    return result;
}
