#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

// A read-only table over rows its owner keeps (as the logic returned them):
// each cell is read from the owner's row when the grid draws, sums or
// exports it, and a new set of rows is one reset. Filling a grid of 10,000
// rows thus costs nothing per row; appending them one at a time makes the
// filter and the view rework themselves row after row.
class GridRowsModel : public QAbstractTableModel
{
public:
    // The value of a cell in a role; numbers stay numbers, so the grid
    // formats, sums and exports them as such.
    using Cell = std::function<QVariant(int row, int column, int role)>;

    explicit GridRowsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Column headings (unique: the grid names columns by them) and what a
    // banded header shows under the band (Qt::UserRole), when different.
    void setHeadings(const QStringList &headings, const QStringList &captions = {});
    void setRows(int count, Cell cell);

    // For the common cells: the value in the display and edit roles, nothing else.
    static bool isValueRole(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_headings;
    QStringList m_captions;
    int m_count = 0;
    Cell m_cell;
};
