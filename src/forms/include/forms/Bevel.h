#pragma once

#include <QWidget>

// A bevel: a sunken frame drawn in the button shadow and highlight colours, either as a box
// around its rectangle or as a groove along its top edge (a separator).
class TBevel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TBevel::Shape shape READ shape WRITE setShape)

public:
    enum Shape { Box, TopLine };
    Q_ENUM(Shape)

    explicit TBevel(QWidget* Parent = nullptr);

    // Qt property accessors, named as the generated form code calls them.
    Shape shape() const { return FShape; }
    void setShape(Shape NewShape);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    Shape FShape = Box;
};
