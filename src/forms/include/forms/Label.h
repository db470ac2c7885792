#pragma once

#include <QLabel>

// A text label that, unless told otherwise, sizes itself to its text whenever the caption
// changes, keeping its top-left corner.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit TLabel(QWidget* Parent = nullptr);

    // Qt property accessors, named as the generated form code calls them.
    bool autoSize() const { return FAutoSize; }
    void setAutoSize(bool AutoSize);

    QString Caption() const { return text(); }
    void SetCaption(const QString& Caption);
    // Fits the label to its current caption (when it sizes itself).
    void AdjustBounds();

signals:
    // The label changed its own size to fit a new caption.
    void Resized(QWidget* Label);

private:
    bool FAutoSize = true;
};
