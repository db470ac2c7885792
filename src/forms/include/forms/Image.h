#pragma once

#include <QImage>
#include <QWidget>

// An image control: shows a bitmap the program draws into, centred in the control. Drawing
// into the bitmap does not refresh the control; the owner repaints it when it wants.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* Parent = nullptr);

    QImage& Bitmap() { return FBitmap; }
    const QImage& Bitmap() const { return FBitmap; }

signals:
    void DblClick(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    QImage FBitmap;
};
