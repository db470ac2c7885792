/*
 * Stores a list's rows as consecutive blocks, ordered by first row with no gaps, so a row's text
 * is found by searching the blocks. Appending checks the 32-bit limit before any view is told or
 * state changes, so a throw leaves the list as it was. Every change runs between the model's begin
 * and end calls, which attached views rely on.
 */
#include "forms/ListBoxItems.h"

#include "errors/Exception.h"

#include <algorithm>
#include <limits>

TListBoxItems::TListBoxItems(QObject* Parent)
    : QAbstractListModel(Parent)
{
}

QString TListBoxItems::Text(std::int32_t Row) const
{
    if (Row < 0 || Row >= FCount)
        return QString();
    // The block before the first one starting past Row: with blocks starting at 0, 10 and 15, row
    // 12 stops at 15 and steps back to 10, offset 2.
    const auto block = std::upper_bound(FBlocks.begin(), FBlocks.end(), Row,
                                        [](std::int32_t Wanted, const Block& B) { return Wanted < B.First; }) - 1;
    const std::int32_t offset = Row - block->First;
    return block->TextOfRow ? block->TextOfRow(offset) : block->Texts[static_cast<std::size_t>(offset)];
}

void TListBoxItems::Reserve(std::int32_t Count) const
{
    // Subtracting from the maximum avoids the overflow that FCount + Count could cause.
    if (Count < 0 || Count > std::numeric_limits<std::int32_t>::max() - FCount)
        throw ERangeError();
}

std::int32_t TListBoxItems::Add(const QString& Text)
{
    Reserve(1);
    const std::int32_t row = FCount;
    beginInsertRows(QModelIndex(), row, row);
    // Stored texts cannot join a computed block, so one after it opens a new block.
    if (FBlocks.empty() || FBlocks.back().TextOfRow) {
        FBlocks.push_back(Block{row, 0, {}, {}});
    }
    FBlocks.back().Texts.push_back(Text);
    ++FBlocks.back().Count;
    ++FCount;
    endInsertRows();
    return row;
}

std::int32_t TListBoxItems::AddComputed(std::int32_t Count, RowText TextOfRow)
{
    Reserve(Count);
    const std::int32_t first = FCount;
    // An empty insertion would give beginInsertRows a last row before its first.
    if (Count == 0)
        return first;
    beginInsertRows(QModelIndex(), first, first + Count - 1);
    FBlocks.push_back(Block{first, Count, {}, std::move(TextOfRow)});
    FCount += Count;
    endInsertRows();
    return first;
}

void TListBoxItems::Clear()
{
    beginResetModel();
    FBlocks.clear();
    FCount = 0;
    endResetModel();
}

int TListBoxItems::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FCount;
}

QVariant TListBoxItems::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Role != Qt::DisplayRole)
        return QVariant();
    return Text(Index.row());
}
