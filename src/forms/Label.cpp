/*
 * A text label that resizes itself to its caption while auto-size is on and word wrap is off.
 */
#include "forms/Label.h"

TLabel::TLabel(QWidget* Parent)
    : QLabel(Parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::setAutoSize(bool AutoSize)
{
    FAutoSize = AutoSize;
    AdjustBounds();
}

void TLabel::SetCaption(const QString& Caption)
{
    setText(Caption);
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize || wordWrap())
        return;
    const QFontMetrics metrics = fontMetrics();
    const QSize fitted(metrics.horizontalAdvance(text()), metrics.height());
    // Resized is emitted only when the size really changes.
    if (fitted != size()) {
        resize(fitted);
        emit Resized(this);
    }
}
