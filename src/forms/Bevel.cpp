/*
 * Paints a decorative line or sunken frame in the palette's shadow and highlight colours, taking
 * neither mouse nor focus.
 */
#include "forms/Bevel.h"

#include <QPainter>

TBevel::TBevel(QWidget* Parent)
    : QWidget(Parent)
{
    // Clicks go to whatever lies beneath the bevel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TBevel::setShape(Shape NewShape)
{
    FShape = NewShape;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const int right = width() - 1;
    const int bottom = height() - 1;
    if (FShape == TopLine) {
        painter.setPen(shadow);
        painter.drawLine(0, 0, right, 0);
        painter.setPen(highlight);
        painter.drawLine(0, 1, right, 1);
        return;
    }
    // Lowered: shadow on the top and left edges, highlight on the bottom and right ones.
    painter.setPen(shadow);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    // Drawn after the shadow, so the highlight owns the corner pixels both share, bottom left and
    // top right.
    painter.setPen(highlight);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}
