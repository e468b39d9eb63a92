/*
 * Shows a source model through a filtering proxy in a table view, with a painted footer below it.
 * Row numbers in the signals and in value() or setCurrentRow() are source rows, whereas counting,
 * summing and exporting walk the proxy and so cover just the shown rows. Column settings are kept
 * as names and looked up again whenever the model, its headings or a setting changes. Footer texts
 * and column widths are worked out late: a change only marks the footer stale or queues one
 * sizing, so filling a model row by row stays cheap.
 */
#include "DataGrid.h"

#include "GridDelegates.h"
#include "Prompter.h"
#include "core/DisplayFormats.h"
#include "core/Errors.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------

void GridFilterModel::setFilterColumns(const QList<int> &columns)
{
    m_columns = columns;
    invalidateFilter();
}

void GridFilterModel::setFilterKey(const QString &key)
{
    m_key = key;
    invalidateFilter();
}

// A key of blanks alone counts as empty. With no filter columns, for instance because none of the
// names was found, the key has no effect and every row passes. The text compared is the model's
// own, not the number format a delegate paints over it.
bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QString key = m_key.trimmed();
    if (key.isEmpty() || m_columns.isEmpty())
        return true;
    const QAbstractItemModel *src = sourceModel();
    for (int column : m_columns) {
        const QString text = src->index(sourceRow, column, sourceParent).data(Qt::DisplayRole).toString();
        if (text.contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

// A one-line band under the table whose cells line up with the columns above,
// the way summary footers of list grids look.
class GridFooter : public QWidget
{
public:
    GridFooter(DataGrid *grid, QTableView *view, QWidget *parent)
        : QWidget(parent), m_grid(grid), m_view(view)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::AlternateBase);
        QHeaderView *h = view->horizontalHeader();
        // The footer has no columns of its own and reads the header's positions while painting. It
        // therefore has to repaint whenever a section is resized or moved or the table scrolls
        // sideways, or its texts would stand under the wrong columns.
        auto repaint = [this] { update(); };
        connect(h, &QHeaderView::sectionResized, this, repaint);
        connect(h, &QHeaderView::sectionMoved, this, repaint);
        connect(h, &QHeaderView::geometriesChanged, this, repaint);
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    }

    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QHash<int, QString> &texts = m_grid->footerTexts();
        const int countColumn = m_grid->footerCountColumn();
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::Text));
        const QHeaderView *h = m_view->horizontalHeader();
        // Section positions count from the viewport's left edge, which lies inside the table's
        // frame. With the table and footer both at 0 and the viewport at 1, a section at 100 is
        // drawn from 101. A column scrolled out to the left gets a negative position.
        const int x0 = m_view->viewport()->geometry().x() + (m_view->geometry().x() - geometry().x());
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const int col = it.key();
            if (h->isSectionHidden(col))
                continue;
            const int x = x0 + h->sectionViewportPosition(col);
            const int w = h->sectionSize(col);
            if (col == countColumn) {
                // The count may run on into the next columns rather than be cut.
                p.drawText(QRect(x + 4, 0, width() - x - 4, height()), Qt::AlignLeft | Qt::AlignVCenter, it.value());
            } else {
                p.drawText(QRect(x, 0, w - 4, height()), Qt::AlignRight | Qt::AlignVCenter, it.value());
            }
        }
    }

private:
    const DataGrid *m_grid;
    QTableView *m_view;
};

// ---------------------------------------------------------------------------

namespace {
// Enter on a row counts as a double click, as list users expect.
class RowActivateFilter : public QObject
{
public:
    RowActivateFilter(QTableView *view, std::function<void()> activate)
        : QObject(view), m_activate(std::move(activate)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The key is swallowed after the call, so the view does not act on it as well.
                // That also holds when there is no current row and the callback does nothing.
                m_activate();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_activate;
};
} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), m_countCaption(u"记录数："_s)
{
    m_view = new QTableView(this);
    m_view->setObjectName(u"gridView"_s);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, read only: the arrows move between rows, and Tab leaves the
    // grid for the next field instead of walking its cells round and round.
    m_view->setTabKeyNavigation(false);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 10);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    // The view gets the proxy once and keeps it; setModel() only swaps the source beneath. A view
    // makes a new selection model each time its model is set, so the connection to the selection
    // model further down lasts only because of this.
    m_proxy = new GridFilterModel(this);
    m_view->setModel(m_proxy);

    m_footer = new GridFooter(this, m_view, this);
    m_footer->setObjectName(u"gridFooter"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    // The view speaks in proxy rows, which have to be mapped back before they leave the grid. If
    // the filter leaves source rows 2 and 5, a double click on the second shown row emits 5.
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowActivated(m_proxy->mapToSource(index).row());
    });
    m_view->installEventFilter(new RowActivateFilter(m_view, [this] {
        if (currentRow() >= 0)
            emit rowActivated(currentRow());
    }));
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                emit currentRowChanged(current.isValid() ? m_proxy->mapToSource(current).row() : -1);
            });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_view->indexAt(pos);
        if (!index.isValid())
            return;
        // The clicked row becomes current first, then the signal goes out, and the menu opens
        // last. A receiver can thus read currentRow() and adjust the menu's actions before they
        // are seen.
        m_view->setCurrentIndex(index);
        const QPoint global = m_view->viewport()->mapToGlobal(pos);
        const int row = m_proxy->mapToSource(index).row();
        emit contextMenuRequested(row, global);
        if (m_menu)
            m_menu->popup(global);
    });

    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { refreshFooter(); });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { refreshFooter(); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
        refreshFooter();
        // Rows filled in one at a time are measured once they are all in.
        if (first < screenRows())
            scheduleColumnSizing();
    });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { refreshFooter(); });
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, [this] { refreshFooter(); });

    // The default handler takes its target from writeExport(), so an owner's export writer works
    // without replacing the dialog. A cancelled dialog gives an empty path and ends it. A name
    // without a suffix gets one: "stock" becomes "stock.xls", while "stock.csv" stays.
    m_exportHandler = [](DataGrid &grid, QWidget *parentWidget) {
        QString path = QFileDialog::getSaveFileName(parentWidget, u"导出"_s, QString(), u"(*.xls)"_s);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += u".xls"_s;
        try {
            grid.writeExport(path);
        } catch (const Refusal &e) {
            Prompter::instance().info(parentWidget, e.text());
        } catch (const DbError &e) {
            Prompter::instance().error(parentWidget, e.message());
        }
    };
}

DataGrid::~DataGrid()
{
    // The view, the proxy and often the model are children that die after
    // this grid's members; the signals of their dying (a source model gone,
    // rows removed) must not reach a grid whose lists are already freed.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    disconnect(m_proxy, nullptr, this, nullptr);
    if (QItemSelectionModel *selection = m_view->selectionModel())
        disconnect(selection, nullptr, this, nullptr);
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    // The proxy is connected to the model before the grid is. At a reset the proxy has therefore
    // already dropped its old rows when the grid's handler fetches the new ones and sets up the
    // columns.
    m_proxy->setSourceModel(model);
    if (model) {
        // A query model refilled by its owner must be fetched again and its
        // column setup re-applied (the headings may have changed).
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            fetchEveryRow();
            applyColumnSetup();
            scheduleColumnSizing();
        });
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { applyColumnSetup(); });
    }
    fetchEveryRow();
    applyColumnSetup();
    scheduleColumnSizing();
}

void DataGrid::fetchEveryRow()
{
    // Fetching inserts rows and sends signals, and the flag keeps a call that comes back through
    // them from starting a second loop. Without the full fetch a query model would hold just its
    // first batch, and the count and sums would cover no more than that.
    if (!m_source || m_fetching || !m_fetchAll)
        return;
    m_fetching = true;
    while (m_source->canFetchMore(QModelIndex()))
        m_source->fetchMore(QModelIndex());
    m_fetching = false;
}

// Headings are tried before field names, and the first match wins. If the field "qty" has the
// heading "数量", both names lead to the same column. Headings must match exactly, while a query
// record compares field names without regard to case.
int DataGrid::columnOf(const QString &name) const
{
    if (!m_source || name.isEmpty())
        return -1;
    const int n = m_source->columnCount();
    for (int c = 0; c < n; ++c)
        if (m_source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == name)
            return c;
    if (auto *q = qobject_cast<QSqlQueryModel *>(m_source.data())) {
        const int c = q->record().indexOf(name);
        if (c >= 0)
            return c;
    }
    return -1;
}

// Names that are not found are left out silently. Settings may thus be made before the model
// arrives; setModel() looks the stored names up again.
QList<int> DataGrid::columnsOf(const QStringList &names) const
{
    QList<int> columns;
    for (const QString &name : names) {
        const int c = columnOf(name);
        if (c >= 0)
            columns << c;
    }
    return columns;
}

void DataGrid::setMoneyColumns(const QStringList &names, int moneySetting)
{
    m_moneyNames = names;
    m_moneySetting = moneySetting;
    applyColumnSetup();
}

void DataGrid::setQtyColumns(const QStringList &names, int qtySetting)
{
    m_qtyNames = names;
    m_qtySetting = qtySetting;
    applyColumnSetup();
}

void DataGrid::setViewColumns(const QList<ViewColumn> &columns, int moneySetting, int qtySetting)
{
    // The lists are gathered first and set together, so the columns are set up once. They replace
    // earlier money, quantity and sum settings, but hidden and filter columns stay as they were.
    // The model's headings have to equal the captions, or a column gets neither format nor sum.
    QStringList money, qty, summed;
    for (const ViewColumn &c : columns) {
        if (c.type == ViewValue::Money || c.type == ViewValue::Price)
            money << c.caption;
        else if (c.type == ViewValue::Quantity)
            qty << c.caption;
        if (c.isSummed())
            summed << c.caption;
    }
    m_moneyNames = money;
    m_moneySetting = moneySetting;
    m_qtyNames = qty;
    m_qtySetting = qtySetting;
    m_sumNames = summed;
    applyColumnSetup();
}

void DataGrid::setSumColumns(const QStringList &names)
{
    m_sumNames = names;
    refreshFooter();
}

void DataGrid::setCountCaption(const QString &caption, const QString &underColumn)
{
    m_countCaption = caption;
    m_countColumnName = underColumn;
    refreshFooter();
}

void DataGrid::setHiddenColumns(const QStringList &names)
{
    m_hiddenNames = names;
    applyColumnSetup();
}

void DataGrid::setFilterColumns(const QStringList &names)
{
    m_filterNames = names;
    m_proxy->setFilterColumns(columnsOf(names));
}

void DataGrid::setFilterText(const QString &key)
{
    m_proxy->setFilterKey(key);
    refreshFooter();
}

void DataGrid::applyColumnSetup()
{
    // The view does not own its column delegates. Each is detached first and then deleted later,
    // since this can run from a model signal while the view is still using them. The old column
    // numbers come from the hash, as the names may now lead elsewhere.
    for (auto it = m_delegates.cbegin(); it != m_delegates.cend(); ++it) {
        m_view->setItemDelegateForColumn(it.key(), nullptr);
        it.value()->deleteLater();
    }
    m_delegates.clear();
    if (!m_source) {
        refreshFooter();
        return;
    }
    const int n = m_source->columnCount();
    // Everything is shown before the named columns are hidden, so that a name taken off the list,
    // or a column that has changed its place, comes back.
    for (int c = 0; c < n; ++c)
        m_view->setColumnHidden(c, false);
    for (int c : columnsOf(m_hiddenNames))
        m_view->setColumnHidden(c, true);
    auto install = [this](const QStringList &names, NumberDelegate::Kind kind, int setting) {
        for (int c : columnsOf(names)) {
            auto *d = new NumberDelegate(kind, setting, this);
            m_delegates.insert(c, d);
            m_view->setItemDelegateForColumn(c, d);
        }
    };
    install(m_qtyNames, NumberDelegate::Quantity, m_qtySetting);
    // Money is installed after quantity, so a column named in both lists is shown as money.
    // sumText() asks for money first and gives the same answer.
    install(m_moneyNames, NumberDelegate::Money, m_moneySetting);
    m_proxy->setFilterColumns(columnsOf(m_filterNames));
    refreshFooter();
}

int DataGrid::rowCount() const
{
    return m_proxy->rowCount();
}

Decimal DataGrid::sum(const QString &name) const
{
    const int column = columnOf(name);
    if (column < 0)
        return {};
    // Added exactly: a long column of cents summed as doubles drifts.
    Decimal total;
    const int rows = m_proxy->rowCount();
    // Walks the proxy, so rows filtered out do not count. The edit role gives the stored value
    // instead of formatted text. An unknown column yields a default Decimal.
    for (int r = 0; r < rows; ++r)
        total = total + Decimal::fromVariant(m_proxy->index(r, column).data(Qt::EditRole));
    return total;
}

int DataGrid::countColumn() const
{
    int c = columnOf(m_countColumnName);
    if (c >= 0 || !m_source)
        return c;
    // Without a usable name the count goes under the leftmost shown column, by its place on screen
    // and not by its number in the model. If columns are hidden so that none is left, the result
    // is -1.
    const QHeaderView *h = m_view->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

QString DataGrid::sumText(int column, Decimal sum) const
{
    // When the decimals setting does not apply, a money sum falls back to the format 0.00, while a
    // quantity sum is written as the Decimal gives it. Columns in neither list do the same as the
    // latter.
    for (int c : columnsOf(m_moneyNames))
        if (c == column)
            return decimalsSettingApplies(m_moneySetting) ? formatNumber(sum, moneySummaryFormat(m_moneySetting))
                                                          : formatNumber(sum, u"0.00"_s);
    for (int c : columnsOf(m_qtyNames))
        if (c == column)
            return decimalsSettingApplies(m_qtySetting) ? formatNumber(sum, qtySummaryFormat(m_qtySetting))
                                                        : sum.toString();
    return sum.toString();
}

void DataGrid::setFooterTotals(qint64 count, const QHash<QString, Decimal> &sums)
{
    // From here on neither the filter nor new rows alter the figures. Names in `sums` must be
    // spelled as in the sum columns: a heading in one and a field name in the other do not meet,
    // though both mean the same column.
    m_footerTotals = true;
    m_footerCount = count;
    m_footerSums = sums;
    refreshFooter();
}

void DataGrid::clearFooterTotals()
{
    m_footerTotals = false;
    m_footerCount = 0;
    m_footerSums.clear();
    refreshFooter();
}

void DataGrid::refreshFooter()
{
    m_footerStale = true;
    m_footer->update();
}

const QHash<int, QString> &DataGrid::footerTexts() const
{
    // Rows are walked only when something changed since the last reading. Three shown rows with
    // 1.10, 2.20 and 3.30 in a summed money column, with no decimals setting applied, give "6.60"
    // there and "记录数：3" under the count column.
    if (!m_footerStale)
        return m_footerTexts;
    m_footerStale = false;
    QHash<int, QString> texts;
    const int countCol = countColumn();
    if (m_source) {
        for (const QString &name : m_sumNames) {
            const int c = columnOf(name);
            // A cell holds one text, so a summed column that also carries the count shows the
            // count and its sum is dropped.
            if (c < 0 || c == countCol)
                continue;
            if (!m_footerTotals)
                texts.insert(c, sumText(c, sum(name)));
            else if (m_footerSums.contains(name))
                texts.insert(c, sumText(c, m_footerSums.value(name)));
        }
    }
    const qint64 count = m_footerTotals ? m_footerCount : rowCount();
    // Without a model the count is stored under -1, which the footer paints at the left edge. With
    // a model but no shown column there is no place for it, and it is left out.
    if (countCol >= 0 || !m_source)
        texts.insert(countCol, m_countCaption + QString::number(count));
    m_footerTexts = texts;
    m_footerCountColumn = countCol;
    return m_footerTexts;
}

int DataGrid::footerCountColumn() const
{
    // Brings the cache up to date first, so the column returned belongs to the current texts. When
    // the footer has just read the texts this changes nothing, and its reference to them stays
    // good.
    footerTexts();
    return m_footerCountColumn;
}

QString DataGrid::footerText(const QString &name) const
{
    const int c = columnOf(name);
    return c < 0 ? QString() : footerTexts().value(c);
}

// As many rows as the screen can show: what the columns are measured on.
int DataGrid::screenRows() const
{
    // With 1080 pixels of height and rows of 27 this gives 1080 / 27 + 1 = 41, so inserts starting
    // at rows 0 to 40 ask for new widths and later pages do not. The lower bound of 1 avoids a
    // division by zero.
    const QScreen *screen = m_view->screen();
    const int height = screen ? screen->availableGeometry().height() : 1080;
    return height / std::max(1, m_view->verticalHeader()->defaultSectionSize()) + 1;
}

void DataGrid::scheduleColumnSizing()
{
    // One queued call serves all requests made until it runs: 200 rows appended in a loop lead to
    // a single measuring.
    if (m_sizingPending)
        return;
    m_sizingPending = true;
    // After the filling code has returned, so that rows appended one by one
    // are measured once.
    QMetaObject::invokeMethod(this, [this] { sizeColumns(); }, Qt::QueuedConnection);
}

void DataGrid::sizeColumns()
{
    // Cleared before the check for a model. If the model has gone since the call was queued, a
    // flag left set would block every later sizing.
    m_sizingPending = false;
    if (!m_source)
        return;
    QHeaderView *h = m_view->horizontalHeader();
    // The table measures the rows on screen first, then those nearest them,
    // never more than this many.
    m_view->verticalHeader()->setResizeContentsPrecision(screenRows());
    // A long note does not push every other column off the grid.
    const int widest = std::max(m_view->fontMetrics().averageCharWidth() * 48, 120);
    // With an average character of 8 pixels the limit is 8 * 48 = 384; with one of 2 pixels it is
    // the floor of 120, not 96. The last column may still end up wider, because the header
    // stretches it to fill the table.
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        m_view->resizeColumnToContents(c);
        if (h->sectionSize(c) > widest)
            h->resizeSection(c, widest);
    }
}

int DataGrid::currentRow() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? m_proxy->mapToSource(index).row() : -1;
}

void DataGrid::setCurrentRow(int sourceRow)
{
    if (!m_source)
        return;
    // The current cell in a shown column: in a hidden one the arrow keys
    // would find no cell to move to, and the row could not be left by keys.
    int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0;
    if (m_view->isColumnHidden(column)) {
        for (int c = 0; c < m_proxy->columnCount(); ++c) {
            if (!m_view->isColumnHidden(c)) {
                column = c;
                break;
            }
        }
    }
    // A row the filter hides has no place in the proxy. The index is then invalid and the current
    // row stays where it was.
    const QModelIndex row = m_proxy->mapFromSource(m_source->index(sourceRow, 0));
    if (row.isValid())
        m_view->setCurrentIndex(m_proxy->index(row.row(), column));
}

QVariant DataGrid::value(int sourceRow, const QString &name) const
{
    const int c = columnOf(name);
    if (!m_source || c < 0)
        return {};
    // Read from the source and not the proxy, so a row that is filtered out can still be asked
    // for.
    return m_source->index(sourceRow, c).data(Qt::EditRole);
}

SheetData DataGrid::sheetData(const QString &sheetName) const
{
    SheetData sheet;
    sheet.name = validSheetName(sheetName.isEmpty() ? windowTitle() : sheetName);
    if (!m_source)
        return sheet;
    const QHeaderView *h = m_view->horizontalHeader();
    QList<int> columns;
    // Columns go out in the order seen on screen. With a, b and c in the model, b hidden and c
    // moved to the front, the sheet has c and then a, and each row below follows the same list.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical)) {
            columns << logical;
            sheet.headings << m_source->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    const int rows = m_proxy->rowCount();
    for (int r = 0; r < rows; ++r) {
        QList<QVariant> row;
        for (int c : columns) {
            // The edit role keeps numbers as numbers. A database null still carries its type, so
            // it is replaced by a plain empty value.
            const QVariant v = m_proxy->index(r, c).data(Qt::EditRole);
            row << (v.isNull() ? QVariant() : v);
        }
        sheet.rows << row;
    }
    return sheet;
}

void DataGrid::exportRows(QWidget *parent)
{
    // Counts the shown rows: a filter that matches nothing makes the export do nothing, and no
    // dialog opens.
    if (rowCount() == 0 || !m_exportHandler)
        return;
    m_exportHandler(*this, parent ? parent : window());
}

void DataGrid::exportTo(const QString &path) const
{
    // The sheet is named after the file without its last suffix, so "stock.may.xls" gives
    // "stock.may" before validSheetName() is applied.
    writeWorkbook(path, sheetData(QFileInfo(path).completeBaseName()));
}

void DataGrid::writeExport(const QString &path) const
{
    if (m_exportWriter)
        m_exportWriter(path);
    else
        exportTo(path);
}
