/*
 * Answers the view's questions about size, headings and cells from a row count and a callback,
 * without holding cell values. Headings come first and rows second, because setting headings drops
 * the rows.
 */
#include "GridRowsModel.h"

void GridRowsModel::setHeadings(const QStringList &headings, const QStringList &captions)
{
    beginResetModel();
    m_headings = headings;
    m_captions = captions;
    // The old callback was written for the old columns, so it goes with them.
    m_count = 0;
    m_cell = {};
    endResetModel();
}

void GridRowsModel::setRows(int count, Cell cell)
{
    beginResetModel();
    m_count = count;
    m_cell = std::move(cell);
    endResetModel();
}

int GridRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : m_count;
}

int GridRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant GridRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || !m_cell)
        return {};
    return m_cell(index.row(), index.column(), role);
}

QVariant GridRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    // A section without a caption falls through to an empty value.
    if (role == Qt::UserRole && section < m_captions.size())
        return m_captions.at(section);
    return {};
}

Qt::ItemFlags GridRowsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
