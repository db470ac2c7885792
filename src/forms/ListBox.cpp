/*
 * Draws and drives a single-selection list of equal-height rows taken from an item model, with the
 * scroll bar's value as the index of the top row. Keyboard, mouse and screen reader choices go
 * through ChooseRow, which emits Click when the row changes; SetItemIndex selects without a Click.
 * Painting, hit testing and scrolling all derive from ItemHeight and TopIndex, so a change of row
 * height, row count or viewport size must be followed by UpdateScrollBar. FItemIndex is -1 or a
 * row of the model, and a newly selected row is announced to accessibility clients.
 */
#include "forms/ListBox.h"

#include "ListBoxAccessible.h"
#include "forms/ListBoxItems.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <mutex>

namespace {

constexpr int TextIndent = 2;

void InstallAccessibleFactory()
{
    // The factory must be in place before Qt first asks for a list's accessible interface; once
    // per process is enough.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(ListBoxAccessibleFactory); });
}

// The list's model changes, for a reader that holds rows of it.
void AnnounceModelChange(TListBox* List, QAccessibleTableModelChangeEvent::ModelChangeType Change)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(List, Change);
    QAccessible::updateAccessibility(&event);
}

} // namespace

TListBox::TListBox(QWidget* Parent)
    : QAbstractScrollArea(Parent)
    , FItems(new TListBoxItems(this))
{
    InstallAccessibleFactory();
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Connected ahead of the announcements below, so the selection and the scroll range already
    // fit the new rows when a reader hears of them. A selected row that no longer exists becomes
    // -1.
    auto changed = [this] {
        if (FItemIndex >= FItems->Count())
            FItemIndex = -1;
        UpdateScrollBar();
        viewport()->update();
    };
    connect(FItems, &QAbstractItemModel::rowsInserted, this, changed);
    connect(FItems, &QAbstractItemModel::modelReset, this, changed);
    connect(FItems, &QAbstractItemModel::dataChanged, this, changed);
    connect(FItems, &QAbstractItemModel::rowsInserted, this,
            [this] { AnnounceModelChange(this, QAccessibleTableModelChangeEvent::RowsInserted); });
    connect(FItems, &QAbstractItemModel::modelReset, this,
            [this] { AnnounceModelChange(this, QAccessibleTableModelChangeEvent::ModelReset); });
}

TListBox::~TListBox()
{
    // Qt releases the list's own interface with the list; the rows' interfaces are the list's.
    if (FAccessible)
        FAccessible->ReleaseRows();
}

std::int32_t TListBox::Count() const
{
    return FItems->Count();
}

std::int32_t TListBox::ItemHeight() const
{
    // The design height is in pixels at 96 dpi: 16 becomes 24 at 144 dpi. The font's height is a
    // lower limit, and the 1 keeps the divisions by this height from dividing by zero.
    const int designed = FDesignItemHeight * logicalDpiY() / 96;
    return std::max({1, fontMetrics().height(), designed});
}

void TListBox::setDesignItemHeight(int Pixels)
{
    // Zero leaves the row height to the font.
    FDesignItemHeight = std::max(0, Pixels);
    UpdateScrollBar();
    viewport()->update();
}

std::int32_t TListBox::VisibleRows() const
{
    return std::max(1, viewport()->height() / ItemHeight());
}

std::int32_t TListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void TListBox::SetTopIndex(std::int32_t Row)
{
    // The scroll bar clamps the row to its range, and a change of its value leads to
    // scrollContentsBy and a repaint.
    verticalScrollBar()->setValue(Row);
}

std::int32_t TListBox::ItemAtPos(QPoint Position) const
{
    // Division rounds toward zero, so without this a position just above the viewport would count
    // as the top row.
    if (Position.y() < 0)
        return -1;
    const std::int64_t row = std::int64_t(TopIndex()) + Position.y() / ItemHeight();
    return row < Count() ? static_cast<std::int32_t>(row) : -1;
}

QRect TListBox::ItemRect(std::int32_t Row) const
{
    // A row cut off at the bottom still has a rectangle. In 64 bits the product below cannot
    // overflow for a row far down the list.
    const std::int64_t visible = std::int64_t(Row) - TopIndex();
    if (Row < 0 || Row >= Count() || visible < 0 || visible * ItemHeight() >= viewport()->height())
        return QRect();
    return QRect(0, static_cast<int>(visible) * ItemHeight(), viewport()->width(), ItemHeight());
}

void TListBox::UpdateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const std::int32_t page = VisibleRows();
    // The highest top row is the one that puts the last row at the bottom: 100 rows with 10 shown
    // give 90.
    bar->setRange(0, std::max(0, Count() - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
}

void TListBox::EnsureVisible(std::int32_t Row)
{
    if (Row < 0)
        return;
    // Scrolls no further than needed: with 10 full rows and top 5, row 15 makes the top 6.
    const std::int32_t top = TopIndex();
    // Only fully visible rows count as shown.
    const std::int32_t fullRows = std::max(1, viewport()->height() / ItemHeight());
    if (Row < top)
        SetTopIndex(Row);
    else if (Row >= top + fullRows)
        SetTopIndex(Row - fullRows + 1);
}

void TListBox::SetItemIndex(std::int32_t Row)
{
    const std::int32_t previous = FItemIndex;
    // An index outside the rows clears the selection, where ChooseRow would clamp it.
    FItemIndex = (Row >= 0 && Row < Count()) ? Row : -1;
    // A list that has not been laid out since its last resize (one not shown yet) still has
    // its viewport's first, small height, by which nearly every row lies below the view: it
    // brings the row into view once it knows how many rows it shows.
    FShowSelectionOnResize = testAttribute(Qt::WA_PendingResizeEvent);
    if (!FShowSelectionOnResize)
        EnsureVisible(FItemIndex);
    viewport()->update();
    if (FItemIndex != previous)
        AnnounceSelection();
}

void TListBox::ChooseRow(std::int32_t Row)
{
    if (Count() == 0)
        return;
    // Callers may step past either end: Up on row 0 passes -1 and stays at 0, which is no change
    // and emits no Click.
    Row = std::clamp(Row, std::int32_t(0), Count() - 1);
    const bool changed = Row != FItemIndex;
    // Set before Click is emitted, so that a handler reads the new row.
    FItemIndex = Row;
    EnsureVisible(Row);
    viewport()->update();
    if (changed) {
        AnnounceSelection();
        // Tells mouseReleaseEvent that this press has already had its Click.
        if (FMouseSelecting)
            FChangedByMouse = true;
        emit Click(this);
    }
}

void TListBox::AnnounceSelection()
{
    if (!QAccessible::isActive() || FItemIndex < 0)
        return;
    // As Qt's own item views do: the selection event, and the focus moving along with it.
    QAccessibleEvent selection(this, QAccessible::Selection);
    // The child number is the row, as TListBoxAccessible::child takes it.
    selection.setChild(FItemIndex);
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(FItemIndex);
        QAccessible::updateAccessibility(&focus);
    }
}

void TListBox::paintEvent(QPaintEvent* Event)
{
    QPainter painter(viewport());
    const std::int32_t height = ItemHeight();
    const std::int32_t top = TopIndex();
    const QRect dirty = Event->rect();
    // Only rows touching the dirty area are drawn: at height 20, pixels 30 to 59 are rows 1 and 2
    // of the view.
    const std::int32_t firstRow = dirty.top() / height;
    const std::int32_t lastRow = dirty.bottom() / height;
    const QPalette::ColorGroup group = isEnabled() ? (hasFocus() ? QPalette::Active : QPalette::Inactive) : QPalette::Disabled;
    for (std::int32_t visible = firstRow; visible <= lastRow; ++visible) {
        const std::int64_t row = std::int64_t(top) + visible;
        if (row >= Count())
            break;
        const QRect rowRect(0, visible * height, viewport()->width(), height);
        const bool selected = row == FItemIndex;
        if (selected)
            painter.fillRect(rowRect, palette().brush(group, QPalette::Highlight));
        painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rowRect.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         FItems->Text(static_cast<std::int32_t>(row)));
        if (selected && hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rowRect;
            option.backgroundColor = palette().color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
}

void TListBox::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // The range comes first, since it limits how far EnsureVisible can scroll.
    UpdateScrollBar();
    if (FShowSelectionOnResize) {
        FShowSelectionOnResize = false;
        EnsureVisible(FItemIndex);
    }
}

void TListBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TListBox::keyPressEvent(QKeyEvent* Event)
{
    if (Count() == 0) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    const std::int32_t current = FItemIndex;
    // The step is one row short of the view: with 10 rows shown, Page Down goes from row 0 to 9.
    // While no row is selected, the arrow and page keys choose the first one.
    const std::int32_t page = std::max(1, VisibleRows() - 1);
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        ChooseRow(current < 0 ? 0 : current - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        ChooseRow(current < 0 ? 0 : (current < Count() - 1 ? current + 1 : current));
        break;
    case Qt::Key_PageUp:
        ChooseRow(current < 0 ? 0 : std::max(0, current - page));
        break;
    case Qt::Key_PageDown:
        ChooseRow(current < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(current) + page, Count() - 1)));
        break;
    case Qt::Key_Home:
        ChooseRow(0);
        break;
    case Qt::Key_End:
        ChooseRow(Count() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0)
            emit Activate(this);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void TListBox::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Set even when the press misses the rows, so a drag from the empty space onto a row selects
    // it. FChangedByMouse has to be cleared before ChooseRow, which may set it.
    FMouseSelecting = true;
    FChangedByMouse = false;
    const std::int32_t row = ItemAtPos(Event->position().toPoint());
    if (row >= 0)
        ChooseRow(row);
}

void TListBox::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FMouseSelecting)
        return;
    // Dragging moves the selection along, as far as the rows shown.
    const int y = std::clamp(Event->position().toPoint().y(), 0, viewport()->height() - 1);
    // The horizontal position does not matter while dragging. Below the last row ItemAtPos gives
    // -1 and the selection stays.
    const std::int32_t row = ItemAtPos(QPoint(0, y));
    if (row >= 0)
        ChooseRow(row);
}

void TListBox::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton || !FMouseSelecting) {
        QAbstractScrollArea::mouseReleaseEvent(Event);
        return;
    }
    FMouseSelecting = false;
    // A click on the row already selected chooses it again.
    if (!FChangedByMouse && FItemIndex >= 0 && ItemAtPos(Event->position().toPoint()) == FItemIndex)
        emit Click(this);
}

void TListBox::focusInEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    // The selected row's colours and focus frame depend on the focus.
    viewport()->update();
    // The reader goes on from the list to its selected row.
    if (QAccessible::isActive() && FItemIndex >= 0) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(FItemIndex);
        QAccessible::updateAccessibility(&focus);
    }
}

void TListBox::focusOutEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    viewport()->update();
}

void TListBox::changeEvent(QEvent* Event)
{
    QAbstractScrollArea::changeEvent(Event);
    // A new font can change ItemHeight, and with it the number of rows on a page.
    if (Event->type() == QEvent::FontChange) {
        UpdateScrollBar();
        viewport()->update();
    }
}
