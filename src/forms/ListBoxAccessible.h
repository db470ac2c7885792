#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <map>

class TListBox;

// What assistive technology reads of a list box: a list whose children are its rows, with the
// table interface's row count, selected row and cells, so that a screen reader can say "row 3
// of 12, selected". Everything is asked of the list box when the reader asks. A row's interface
// is made when the reader first asks for that row, and only the last few hundred are kept, so
// half a billion rows cost what ten do.
class TListBoxAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TListBoxAccessible(TListBox* List);
    ~TListBoxAccessible() override;

    // The interfaces made for rows are released: the list's rows are gone, or the list is.
    void ReleaseRows();

    // QAccessibleInterface
    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int X, int Y) const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    // QAccessibleTableInterface: one column, one row selected at most.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int Row, int Column) const override;
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return 1; }
    int rowCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int Row) const override;
    // Choosing a row here is the user's choice, as with the mouse or the keyboard.
    bool selectRow(int Row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* Event) override;

private:
    TListBox* List() const;

    // Row -> the id of the interface made for it, and the order they were made in.
    mutable std::map<std::int32_t, QAccessible::Id> FRows;
    mutable std::deque<std::int32_t> FMadeOrder;
};

// One row of a list box, by its index; its text and state are read from the list box.
class TListBoxRowAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TListBoxRowAccessible(TListBox* List, std::int32_t Row);

    std::int32_t Row() const { return FRow; }
    const TListBox* List() const { return FList; }

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text Kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;

    // QAccessibleTableCellInterface
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return FRow; }
    bool isSelected() const override;
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<TListBox> FList;
    std::int32_t FRow;
};

// Makes the interfaces above the ones Qt gives every TListBox.
QAccessibleInterface* ListBoxAccessibleFactory(const QString& ClassName, QObject* Object);
