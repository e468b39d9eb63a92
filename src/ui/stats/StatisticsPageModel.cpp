/*
 * Feeds a table view with statistics rows that are read in pages, each page continuing after the
 * id of the last loaded row. restart() sets the query and its totals and empties the model; the
 * view, or the window itself, then calls fetchMore. Loading stops at the total count, at a short
 * page or at a failure.
 */
#include "StatisticsPageModel.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "ui/common/Prompter.h"

using namespace Qt::StringLiterals;

// m_headings is computed from m_info, so m_info must stay declared before it.
StatisticsPageModel::StatisticsPageModel(Context &ctx, StatisticsView view, QObject *parent)
    : QAbstractTableModel(parent), m_ctx(ctx), m_view(view), m_info(statisticsView(view)), m_headings(headings(m_info))
{
}

QStringList StatisticsPageModel::headings(const StatisticsViewInfo &info)
{
    return captionsOf(statisticsColumns(info));
}

QList<QVariant> StatisticsPageModel::cells(const StatisticsViewInfo &info, const StatisticsRow &r)
{
    // The values must follow the order of statisticsColumns for the same view, since data() picks
    // a cell by its column number alone.
    auto n = [](Decimal d) { return d.variant(); };
    if (info.margins)
        return {r.number, r.partner, r.code, r.name, n(r.quantity), n(r.cost), n(r.costAmount), n(r.price),
                n(r.amount), n(r.profit), r.date, r.unit, r.spec, r.color};
    return {r.number, r.date, r.partner, r.code, r.name, n(r.price), n(r.quantity), n(r.amount), r.unit, r.spec,
            r.color};
}

void StatisticsPageModel::restart(const StatisticsFilter &filter, const QString &flag, const StatisticsTotals &totals)
{
    beginResetModel();
    m_filter = filter;
    m_flag = flag;
    m_totals = totals;
    m_rows.clear();
    // A query without rows is finished at once, and no page is read for it.
    m_ended = totals.count == 0;
    endResetModel();
}

void StatisticsPageModel::clear()
{
    restart({}, {}, {});
}

int StatisticsPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StatisticsPageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant StatisticsPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cells(m_info, m_rows.at(index.row())).value(index.column());
}

QVariant StatisticsPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headings.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool StatisticsPageModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_ended && m_rows.size() < m_totals.count;
}

void StatisticsPageModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const qint64 before = m_rows.isEmpty() ? 0 : m_rows.constLast().id;
    QList<StatisticsRow> page;
    try {
        page = statisticsPage(m_ctx, m_view, m_filter, m_flag, m_totals, before, m_pageSize);
    } catch (const Refusal &e) {
        // Set before the message, so canFetchMore already refuses if the view asks again while the
        // message is open.
        m_ended = true;
        Prompter::instance().info(nullptr, e.text());
        return;
    } catch (const DbError &e) {
        m_ended = true;
        Prompter::instance().error(nullptr, e.message());
        return;
    }
    // With pages of 500, a total of 1200 loads 500, 500 and 200, and the last ends it; a total of
    // 1000 stops on the count instead.
    if (page.size() < m_pageSize)
        m_ended = true;
    // An empty page would give beginInsertRows a last row before the first.
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(std::move(page));
    endInsertRows();
}
