#pragma once

#include "statistics/StatisticsViews.h"

#include <QAbstractTableModel>
#include <QStringList>

struct Context;

// The rows of a statistics query as the grid shows them, read a page at a
// time as the grid scrolls: a year of a busy business is far more rows than
// a screen, and reading them all made the window slow to answer.
class StatisticsPageModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    StatisticsPageModel(Context &ctx, StatisticsView view, QObject *parent = nullptr);

    // The grid's headings of a view, in column order.
    static QStringList headings(const StatisticsViewInfo &info);
    // One row's cells under those headings: numbers as doubles.
    static QList<QVariant> cells(const StatisticsViewInfo &info, const StatisticsRow &row);

    // Starts over on a query: nothing loaded, the first page on the next fetch.
    // `totals` must be the database's totals of the same filter and flag.
    void restart(const StatisticsFilter &filter, const QString &flag, const StatisticsTotals &totals);
    void clear();
    void setPageSize(int rows) { m_pageSize = std::max(1, rows); }
    int pageSize() const { return m_pageSize; }

    const StatisticsTotals &totals() const { return m_totals; }
    // The loaded rows.
    const QList<StatisticsRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    Context &m_ctx;
    StatisticsView m_view;
    const StatisticsViewInfo &m_info;
    QStringList m_headings;
    StatisticsFilter m_filter;
    QString m_flag;
    StatisticsTotals m_totals;
    QList<StatisticsRow> m_rows;
    int m_pageSize = 500;
    // Set when a page could not be read (or came back short): no more fetches
    // until the next query, so a failing database is not asked on every scroll.
    bool m_ended = true;
};
