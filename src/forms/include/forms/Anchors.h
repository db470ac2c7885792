#pragma once

#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;

// Anchoring of child controls to the edges of their window: a control keeps its distance to
// each edge it is anchored to, and one anchored to two opposite edges stretches with the
// window. A control anchored to neither edge of an axis keeps its position proportionally.
enum class Anchor {
    Left = 0x1,
    Top = 0x2,
    Right = 0x4,
    Bottom = 0x8,
};
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

class TAnchorLayout {
public:
    // DesignClientSize: the client size the controls' current geometries were designed for.
    explicit TAnchorLayout(QSize DesignClientSize);

    // Takes the control's current geometry as its design rectangle.
    void Add(QWidget* Control, Anchors ControlAnchors);
    // The control's size changed on its own (a label sizing itself to its text): keep its
    // new size as designed, anchored where it stands.
    void ControlResized(QWidget* Control);
    // Places every control for a client area of ClientSize.
    void Realign(QSize ClientSize);

    // The rectangle a control with this design rectangle takes in ClientSize.
    static QRect Place(QRect Design, Anchors ControlAnchors, QSize DesignClientSize, QSize ClientSize);

private:
    struct Entry {
        QPointer<QWidget> Control;
        Anchors ControlAnchors;
        QRect Design;
    };
    QSize FDesignClientSize;
    QSize FLastClientSize;
    std::vector<Entry> FEntries;
};

// Anchors written as edge names joined by "|" ("left|top|right|bottom"), as the form
// description stores them in each control's "anchors" property.
Anchors ParseAnchors(const QString& Text);
