#pragma once

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The rows of a list box. Rows are either stored texts or blocks of rows whose texts are
// computed on demand from their position in the block, so a list may hold any number of rows
// up to the 32-bit limit while costing memory only for the stored ones.
class TListBoxItems : public QAbstractListModel {
    Q_OBJECT

public:
    using RowText = std::function<QString(std::int32_t IndexInBlock)>;

    explicit TListBoxItems(QObject* Parent = nullptr);

    std::int32_t Count() const { return FCount; }
    QString Text(std::int32_t Row) const;

    // Appends one row and returns its index.
    std::int32_t Add(const QString& Text);
    // Appends Count rows whose texts TextOfRow gives; returns the index of the first one.
    // Throws ERangeError when the list would pass the 32-bit row limit.
    std::int32_t AddComputed(std::int32_t Count, RowText TextOfRow);
    void Clear();

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    struct Block {
        std::int32_t First = 0;
        std::int32_t Count = 0;
        std::vector<QString> Texts; // stored rows, when TextOfRow is empty
        RowText TextOfRow;
    };

    void Reserve(std::int32_t Count) const;

    std::vector<Block> FBlocks;
    std::int32_t FCount = 0;
};
