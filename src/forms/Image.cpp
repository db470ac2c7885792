/*
 * Shows a bitmap centred at its own size and reports double clicks of the left button.
 */
#include "forms/Image.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* Parent)
    : QWidget(Parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FBitmap.isNull())
        return;
    QPainter painter(this);
    // The size in logical pixels, so a bitmap for a high-density screen is centred by the size it
    // is drawn at.
    const QSizeF logicalSize = FBitmap.deviceIndependentSize();
    const QPointF topLeft((width() - logicalSize.width()) / 2.0, (height() - logicalSize.height()) / 2.0);
    painter.drawImage(QPointF(qRound(topLeft.x()), qRound(topLeft.y())), FBitmap);
}

void TImage::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        emit DblClick(this);
    QWidget::mouseDoubleClickEvent(Event);
}
