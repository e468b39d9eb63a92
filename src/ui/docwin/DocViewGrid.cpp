/*
 * Fills a data grid from a ViewTable and keeps its own copy of that table, from which the row
 * under the cursor is read back by field name. A fill rebuilds the model, then hands the base grid
 * its hidden, money, quantity and summed columns by caption, so the copy, the model and the column
 * lists change together. Emptying the grid is a fill with no rows.
 */
#include "DocViewGrid.h"

#include "core/Context.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Prices, discount rates and profit rates are shown but never added up: a
// sum of unit prices means nothing.
bool summable(const ViewColumn &c)
{
    static const QStringList perUnit{QStringLiteral("dj"), QStringLiteral("sj"), QStringLiteral("dzl"),
                                     QStringLiteral("lrl")};
    // Columns of type Price drop out by their type; the field names catch per-unit figures that
    // are typed as money or quantity.
    return (c.type == ViewValue::Money || c.type == ViewValue::Quantity) && !perUnit.contains(c.field);
}

} // namespace

DocViewGrid::DocViewGrid(Context &ctx, QWidget *parent)
    : DataGrid(parent), m_ctx(ctx), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
    view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view()->horizontalHeader()->setStretchLastSection(true);
    // Columns are sized to what they hold (a document number must show
    // whole); the first rows are enough to measure, all of one form.
    view()->horizontalHeader()->setResizeContentsPrecision(100);
}

// The title and columns stay, so an emptied grid still shows its headers and can still be printed
// as a list.
void DocViewGrid::clearRows()
{
    ViewTable empty;
    empty.title = m_table.title;
    empty.columns = m_table.columns;
    showTable(empty);
}

void DocViewGrid::showTable(const ViewTable &table)
{
    // Read before the model is cleared, because clearing it loses the cursor.
    const int keep = currentRow();
    m_table = table;
    m_model->clear();
    m_model->setColumnCount(int(table.columns.size()));
    QStringList hidden, money, qty, summed;
    for (int c = 0; c < table.columns.size(); ++c) {
        const ViewColumn &col = table.columns[c];
        m_model->setHeaderData(c, Qt::Horizontal, col.caption);
        if (!col.shown)
            hidden << col.caption;
        else if (col.type == ViewValue::Money || col.type == ViewValue::Price)
            money << col.caption;
        else if (col.type == ViewValue::Quantity)
            qty << col.caption;
        if (col.shown && summable(col))
            summed << col.caption;
    }
    for (const QVariantList &row : table.rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < table.columns.size(); ++c) {
            auto *item = new QStandardItem;
            // A row shorter than the column list gives an invalid value here, and so an empty
            // cell.
            item->setData(row.value(c), Qt::EditRole);
            items << item;
        }
        m_model->appendRow(items);
    }
    setHiddenColumns(hidden);
    setMoneyColumns(money, m_ctx.settings.moneyDecimals);
    setQtyColumns(qty, m_ctx.settings.quantityDecimals);
    // setSummed() only stores its flag, so a change shows in the footer from the next fill on.
    setSumColumns(m_summed ? summed : QStringList());
    view()->resizeColumnsToContents();
    // Sizing to contents took the last column too; let it fill the rest again.
    view()->horizontalHeader()->setStretchLastSection(false);
    view()->horizontalHeader()->setStretchLastSection(true);
    // With the cursor on row 5, a new table of 3 rows puts it on row 0; an empty table sets no
    // row.
    if (!table.rows.isEmpty())
        setCurrentRow(keep >= 0 && keep < table.rows.size() ? keep : 0);
    refreshFooter();
}

QVariant DocViewGrid::current(const QString &field) const
{
    return m_table.value(currentRow(), field);
}

QString rateText(Decimal rate)
{
    QString t = rate.rounded(2).toString();
    const qsizetype point = t.indexOf(u'.');
    if (point < 0)
        return t + u".00"_s;
    // Pads to two places after the point: "0.8" has its point at 1, so the width is 4 and the text
    // becomes "0.80".
    return t.leftJustified(point + 3, u'0');
}
