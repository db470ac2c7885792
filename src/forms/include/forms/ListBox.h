#pragma once

#include <QAbstractScrollArea>

#include <cstdint>

class QAbstractItemModel;
class TListBoxAccessible;
class TListBoxItems;

// A single-selection list box with rows one text line high. It asks its model only for the
// rows it shows and keeps nothing per row, so it scrolls through hundreds of millions of rows
// as easily as through ten. The vertical scroll bar counts rows.
//
// Click is emitted whenever the user chooses a row, with the mouse or the keyboard, also when
// the row chosen is the one already selected; selecting a row from the program emits nothing.
// Enter (Return or the keypad's Enter) on the selected row emits Activate.
//
// Assistive technology reads the rows through TListBoxAccessible, and hears of every change of
// the selected row.
class TListBox : public QAbstractScrollArea {
    Q_OBJECT
    // The designed row height in pixels at 96 dpi, scaled to the list's own dpi; 0 (the
    // default), or a font whose lines are taller, gives rows one text line high.
    Q_PROPERTY(int designItemHeight READ designItemHeight WRITE setDesignItemHeight)

public:
    explicit TListBox(QWidget* Parent = nullptr);
    ~TListBox() override;

    TListBoxItems* Items() const { return FItems; }

    // The selected row, or -1.
    std::int32_t ItemIndex() const { return FItemIndex; }
    // Selects a row (-1: none) and scrolls it into view, without emitting Click.
    void SetItemIndex(std::int32_t Row);

    // The first row shown.
    std::int32_t TopIndex() const;
    void SetTopIndex(std::int32_t Row);
    std::int32_t ItemHeight() const;
    // Qt property accessors, named as the generated form code calls them.
    int designItemHeight() const { return FDesignItemHeight; }
    void setDesignItemHeight(int Pixels);
    // The row at a point of the viewport, or -1 below the last row.
    std::int32_t ItemAtPos(QPoint Position) const;
    // A row's rectangle in the viewport, or an empty one when the row is not shown.
    QRect ItemRect(std::int32_t Row) const;
    std::int32_t Count() const;

signals:
    void Click(QObject* Sender);
    void Activate(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    std::int32_t VisibleRows() const;
    void UpdateScrollBar();
    void EnsureVisible(std::int32_t Row);
    // A selection change made by the user.
    void ChooseRow(std::int32_t Row);
    // Tells assistive technology which row is selected now.
    void AnnounceSelection();

    friend class TListBoxAccessible; // chooses rows for the reader's user, and registers itself
    TListBoxAccessible* FAccessible = nullptr;
    TListBoxItems* FItems;
    std::int32_t FItemIndex = -1;
    bool FMouseSelecting = false;
    bool FChangedByMouse = false;
    bool FShowSelectionOnResize = false;
    int FDesignItemHeight = 0;
};
