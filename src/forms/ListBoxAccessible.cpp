/*
 * Presents the list box to assistive technology as a list whose rows are also the cells of a
 * one-column table. Row interfaces are made when child is asked for them, registered with
 * QAccessible, and kept up to KeptRows. FRows maps a row to its registered id and FMadeOrder holds
 * the rows in the order they were made, so both must change together. A row object stores just its
 * list and index, and reads text, position and state from the list at each call. The list points
 * back here through FAccessible, to release the rows when it is destroyed.
 */
#include "ListBoxAccessible.h"

#include "forms/ListBox.h"
#include "forms/ListBoxItems.h"

namespace {

// Rows a screen reader walks through at a time are the ones shown, a few dozen; this many
// keeps them all, and reading rows one after another never holds more.
constexpr std::size_t KeptRows = 256;

} // namespace

TListBoxAccessible::TListBoxAccessible(TListBox* List)
    : QAccessibleWidget(List, QAccessible::List)
{
    List->FAccessible = this;
}

TListBoxAccessible::~TListBoxAccessible()
{
    // Only while the list lives on (Qt ends its accessibility first); a list being destroyed
    // has let go of its rows already.
    if (auto* list = qobject_cast<TListBox*>(object()))
        list->FAccessible = nullptr;
}

TListBox* TListBoxAccessible::List() const
{
    return static_cast<TListBox*>(widget());
}

void TListBoxAccessible::ReleaseRows()
{
    // Registered interfaces belong to QAccessible, so they are deleted by id and not directly.
    for (const auto& [row, id] : FRows)
        QAccessible::deleteAccessibleInterface(id);
    FRows.clear();
    FMadeOrder.clear();
}

int TListBoxAccessible::childCount() const
{
    return List()->Count();
}

int TListBoxAccessible::rowCount() const
{
    return List()->Count();
}

QAccessibleInterface* TListBoxAccessible::child(int Index) const
{
    if (Index < 0 || Index >= List()->Count())
        return nullptr;
    if (const auto made = FRows.find(Index); made != FRows.end())
        return QAccessible::accessibleInterface(made->second);
    // Drops the row made longest ago, however recently it was used: with 256 kept, a 257th pushes
    // out the first. A pointer to the dropped interface is invalid from then on.
    if (FMadeOrder.size() >= KeptRows) {
        const std::int32_t oldest = FMadeOrder.front();
        FMadeOrder.pop_front();
        QAccessible::deleteAccessibleInterface(FRows[oldest]);
        FRows.erase(oldest);
    }
    auto* row = new TListBoxRowAccessible(List(), Index);
    FRows[Index] = QAccessible::registerAccessibleInterface(row);
    FMadeOrder.push_back(Index);
    return row;
}

int TListBoxAccessible::indexOfChild(const QAccessibleInterface* Child) const
{
    const auto* row = dynamic_cast<const TListBoxRowAccessible*>(Child);
    // A row of another list, or one past the current count, is no child here.
    return row && row->List() == List() && row->isValid() ? row->Row() : -1;
}

QAccessibleInterface* TListBoxAccessible::focusChild() const
{
    // With the focus in the list, it is on the selected row.
    if (List()->hasFocus() && List()->ItemIndex() >= 0)
        return child(List()->ItemIndex());
    return QAccessibleWidget::focusChild();
}

QAccessibleInterface* TListBoxAccessible::childAt(int X, int Y) const
{
    const QPoint inViewport = List()->viewport()->mapFromGlobal(QPoint(X, Y));
    // Leaves out the frame and the scroll bar. Below the last row ItemAtPos gives -1, which child
    // turns into null.
    if (!List()->viewport()->rect().contains(inViewport))
        return nullptr;
    return child(List()->ItemAtPos(inViewport));
}

void* TListBoxAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    if (Type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
}

QAccessibleInterface* TListBoxAccessible::cellAt(int Row, int Column) const
{
    return Column == 0 ? child(Row) : nullptr;
}

int TListBoxAccessible::selectedRowCount() const
{
    return List()->ItemIndex() >= 0 ? 1 : 0;
}

QList<int> TListBoxAccessible::selectedRows() const
{
    if (List()->ItemIndex() < 0)
        return {};
    return {List()->ItemIndex()};
}

QList<QAccessibleInterface*> TListBoxAccessible::selectedCells() const
{
    if (List()->ItemIndex() < 0)
        return {};
    return {child(List()->ItemIndex())};
}

bool TListBoxAccessible::isRowSelected(int Row) const
{
    // Without the first test, row -1 would match the -1 that stands for no selection.
    return Row >= 0 && Row == List()->ItemIndex();
}

bool TListBoxAccessible::selectRow(int Row)
{
    // Checked here because ChooseRow clamps: row 50 of 10 would otherwise select row 9. A change
    // emits Click, as a user's choice does.
    if (Row < 0 || Row >= List()->Count())
        return false;
    List()->ChooseRow(Row);
    return true;
}

void TListBoxAccessible::modelChange(QAccessibleTableModelChangeEvent* Event)
{
    // Rows are only ever added at the end, which leaves the made ones as they are.
    if (Event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted)
        ReleaseRows();
}

TListBoxRowAccessible::TListBoxRowAccessible(TListBox* List, std::int32_t Row)
    : FList(List)
    , FRow(Row)
{
}

bool TListBoxRowAccessible::isValid() const
{
    // Tested against the live count, as a client may still hold this row after the list has
    // shrunk.
    return FList && FRow < FList->Count();
}

QWindow* TListBoxRowAccessible::window() const
{
    // The top-level widget's window handle, which is null until that window has been created.
    return FList ? FList->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TListBoxRowAccessible::parent() const
{
    return FList ? QAccessible::queryAccessibleInterface(FList.data()) : nullptr;
}

QString TListBoxRowAccessible::text(QAccessible::Text Kind) const
{
    if (Kind != QAccessible::Name || !isValid())
        return QString();
    return FList->Items()->Text(FRow);
}

QRect TListBoxRowAccessible::rect() const
{
    if (!isValid())
        return QRect();
    const QRect shown = FList->ItemRect(FRow);
    // In screen coordinates, and empty for a row scrolled out of view, which state reports as
    // offscreen.
    return shown.isEmpty() ? QRect() : QRect(FList->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

bool TListBoxRowAccessible::isSelected() const
{
    return isValid() && FList->ItemIndex() == FRow;
}

QAccessible::State TListBoxRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    // The keyboard focus itself lies with the list; its selected row stands in for it.
    state.focused = state.selected && FList->hasFocus();
    state.offscreen = FList->ItemRect(FRow).isEmpty();
    return state;
}

void* TListBoxRowAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    if (Type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

QAccessibleInterface* ListBoxAccessibleFactory(const QString& ClassName, QObject* Object)
{
    // Null lets Qt go on to its other factories for the class.
    if (ClassName == QLatin1String("TListBox") && Object && Object->isWidgetType())
        return new TListBoxAccessible(static_cast<TListBox*>(Object));
    return nullptr;
}
