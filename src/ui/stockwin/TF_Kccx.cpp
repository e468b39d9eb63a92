/*
 * Searches the goods by class and key, lists their stock in a grid, and prints, exports or opens
 * the movements of the goods found. search() gets only the ids and the totals of the whole list;
 * fill() hands the ids to StockQueryModel, which reads the rows behind them page by page as the
 * view asks for more. The footer therefore uses m_count and m_stock from the search, not the rows
 * held. Printing, exporting and filtering by key need the complete list and call readAllRows()
 * first. The class panel reports its choice to chooseClass(), which searches again.
 */
#include "TF_Kccx.h"

#include "StockWindowParts.h"
#include "TF_Kccx_Mx.h"
#include "core/Context.h"
#include "reports/ListReport.h"
#include "ui/common/DataGrid.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

using namespace Qt::StringLiterals;
using namespace stockwin;

namespace {

// The captions fix the number and order of the columns. The case numbers in data() and
// kDisabledColumn are positions in this same list, so a column added or moved in
// stockQueryColumns() must be moved there too.
const QStringList kHeadings = captionsOf(stockQueryColumns());
constexpr int kDisabledColumn = 9;

} // namespace

// The goods of the query, their rows read a page at a time as the view
// scrolls: a book of 100,000 goods would otherwise be read whole, and become
// 1,600,000 items, before the grid appears. The rows are shown as the logic
// read them.
class StockQueryModel : public QAbstractTableModel
{
public:
    StockQueryModel(Context &ctx, QWidget *window) : QAbstractTableModel(window), m_ctx(ctx), m_window(window) {}

    // The goods of a search; their first page is read at once.
    void setGoods(const QList<qint64> &goods, const QBrush &red)
    {
        // Both lists and the read position change inside one reset, so the view does not meet old
        // rows with new ids. The first page is fetched after endResetModel(), since fetchMore()
        // announces a row insertion of its own and the two must not nest.
        beginResetModel();
        m_goods = goods;
        m_read = 0;
        m_rows.clear();
        m_red = red;
        endResetModel();
        fetchMore({});
    }

    // Reads the rows not yet read (to print, export or filter them all).
    void fetchAll()
    {
        while (canFetchMore({}))
            fetchMore({});
    }

    const QList<StockQueryRow> &rows() const { return m_rows; }

    bool canFetchMore(const QModelIndex &parent) const override
    {
        // Progress is measured by m_read, the ids already asked for, not by m_rows, since a page
        // may bring back fewer rows than ids.
        return !parent.isValid() && m_read < m_goods.size();
    }

    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid() || m_read >= m_goods.size())
            return;
        // The last page is cut to what is left: with 250 goods and a page of 100, the reads take
        // 100, 100 and 50 ids.
        const qsizetype n = std::min<qsizetype>(kStockQueryPage, m_goods.size() - m_read);
        QList<StockQueryRow> page;
        const std::span<const qint64> ids(m_goods.constData() + m_read, size_t(n));
        // A failed read stops the paging: the rows read so far stay.
        if (!runGuarded(m_window, [&] { page = stockQueryRows(m_ctx, ids); })) {
            // Counting all ids as read makes canFetchMore() false, so scrolling does not repeat
            // the failing read and the loop in fetchAll() ends.
            m_read = m_goods.size();
            return;
        }
        // Moved on before the insertion is announced, because the view may ask for more while
        // handling it, and before the empty check, so that a page without rows still counts as
        // done.
        m_read += n;
        if (page.isEmpty())
            return;
        // The last row number is inclusive: 100 rows held and 50 new ones announce 100 to 149. An
        // empty page would put the last row below the first, hence the return above.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
        m_rows += page;
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(kHeadings.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kHeadings.size())
            return kHeadings.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const StockQueryRow &r = m_rows.at(index.row());
        // Answered before any column is looked at, so the whole row takes the colour. rowMarked()
        // relies on the empty variant for rows that are not below their minimum.
        if (role == Qt::ForegroundRole)
            return r.belowMinimum() ? QVariant(m_red) : QVariant();
        // "禁用" is a check mark as in the goods list; its value stays
        // "True"/"False" for the export.
        if (index.column() == kDisabledColumn && role == Qt::CheckStateRole)
            return r.disabled ? Qt::Checked : Qt::Unchecked;
        if (index.column() == kDisabledColumn && role == Qt::DisplayRole)
            return {};
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // Numbers stay numbers, so the grid formats, sums and exports them as such.
        switch (index.column()) {
        case 0: return r.code;
        case 1: return r.name;
        case 2: return r.shelf;
        case 3: return r.className;
        case 4: return r.unit;
        case 5: return r.spec;
        case 6: return r.color;
        case 7: return r.minStock.variant();
        case 8: return r.stock.variant();
        case kDisabledColumn: return r.disabled ? u"True"_s : u"False"_s;
        case 10: return r.priceIn.variant();
        case 11: return r.averageCost.variant();
        case 12: return r.priceOut.variant();
        case 13: return r.initials;
        case 14: return r.origin;
        case 15: return r.note;
        default: return {};
        }
    }

private:
    Context &m_ctx;
    QWidget *m_window;
    QList<qint64> m_goods;  // of the search, in list order
    qsizetype m_read = 0;   // how many of them were read
    QList<StockQueryRow> m_rows;
    QBrush m_red;
};

TF_Kccx::TF_Kccx(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_classField(new ClassField(this)), m_key(new QLineEdit(this)),
      m_panel(new ClassPanel(this)), m_grid(new DataGrid(this)), m_model(new StockQueryModel(ctx, this))
{
    setObjectName(u"TF_Kccx"_s);
    setWindowTitle(u"库存查询"_s);

    m_classField->setObjectName(u"edt_Class"_s);
    m_classField->setMinimumWidth(160);
    connect(m_classField, &ClassField::clicked, m_panel, &QWidget::show);
    m_key->setObjectName(u"tkey"_s);
    m_key->setMinimumWidth(180);
    m_key->installEventFilter(this);
    auto *searchButton = new QPushButton(u"查询(F2)"_s, this);
    searchButton->setObjectName(u"btn_Search"_s);
    searchButton->setAutoDefault(false);
    connect(searchButton, &QPushButton::clicked, this, &TF_Kccx::search);

    auto *query = new QHBoxLayout;
    query->addWidget(new QLabel(u"商品类别："_s, this));
    query->addWidget(m_classField);
    query->addSpacing(12);
    query->addWidget(new QLabel(u"商品相关信息："_s, this));
    query->addWidget(m_key);
    query->addWidget(searchButton);
    query->addStretch(1);

    m_panel->setMinimumHeight(220);
    m_panel->hide();
    connect(m_panel, &ClassPanel::chosen, this, &TF_Kccx::chooseClass);

    m_grid->setObjectName(u"grid"_s);
    m_grid->setFetchAll(false);
    m_grid->setModel(m_model);
    m_grid->setCountCaption(u"记录数："_s, u"商品编号"_s);
    m_grid->setViewColumns(stockQueryColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    m_grid->setFilterColumns({u"名称简码"_s, u"商品名称"_s, u"商品编号"_s, u"产品规格"_s, u"单位"_s, u"颜色"_s, u"备注"_s});
    connect(m_grid, &DataGrid::rowActivated, this, [this] { showMovements(); });

    auto *buttons = new QHBoxLayout;
    // The buttons are used by position below, so the order of this list and the indexes must
    // change together.
    const auto made = addButtonRow(buttons, this,
                                   {{u"打印"_s, u"btn_Print"_s},
                                    {u"导出"_s, u"btn_Export"_s},
                                    {u"退出"_s, u"btn_Exit"_s},
                                    {u"查看明细"_s, u"btn_Detail"_s}});
    connect(made[0], &QPushButton::clicked, this, &TF_Kccx::printList);
    connect(made[1], &QPushButton::clicked, this, &TF_Kccx::exportList);
    // reject() is virtual, so this reaches TF_Kccx::reject() and its check for an open class
    // panel.
    connect(made[2], &QPushButton::clicked, this, &QDialog::reject);
    connect(made[3], &QPushButton::clicked, this, [this] { showMovements(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(query);
    layout->addWidget(m_panel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    bindKey(this, Qt::Key_F2, [this] {
        if (m_panel->isVisible())
            m_panel->confirm();
        else
            search();
    });
    installEnterPressesButtons(this);
    resize(1000, 600);
}

QLineEdit *TF_Kccx::classEdit() const
{
    return m_classField;
}

// Each showing starts afresh. m_classCode is cleared together with the field that displays the
// name, or the search would still be narrowed by a class no longer visible. The panel is loaded in
// a guarded call of its own, so a failure there does not keep search() from running.
void TF_Kccx::showEvent(QShowEvent *event)
{
    m_classField->clear();
    m_key->clear();
    m_classCode.clear();
    m_panel->hide();
    runGuarded(this, [this] { m_panel->load(m_ctx); });
    search();
    QDialog::showEvent(event);
}

void TF_Kccx::search()
{
    // The filter of the previous list goes first; the text in the key field now narrows the query
    // itself. When the read fails, the rows, m_count and m_stock of the last search stay.
    m_grid->setFilterText(QString());
    StockQueryList list;
    if (runGuarded(this, [&] { list = stockQueryList(m_ctx, m_classCode, m_key->text()); })) {
        m_count = list.goods.size();
        m_stock = list.stock;
        fill(list.goods);
    }
}

const QList<StockQueryRow> &TF_Kccx::rows() const
{
    return m_model->rows();
}

void TF_Kccx::fill(const QList<qint64> &goods)
{
    const bool cost = stockQueryShowsCost(m_ctx);
    m_grid->setHiddenColumns(cost ? QStringList() : QStringList{u"预设进价"_s, u"平均进价"_s});
    m_grid->setViewColumns(stockQueryColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);

    m_model->setGoods(goods, attentionBrush(m_grid->view()));
    showListTotals();
}

// The footer of the whole list, as the logic summed it: the grid holds only
// the pages read so far.
void TF_Kccx::showListTotals()
{
    m_grid->setFooterTotals(m_count, {{u"当前库存"_s, m_stock}});
}

void TF_Kccx::readAllRows()
{
    m_model->fetchAll();
}

// Asks the model instead of comparing the stock again, so the answer matches what is drawn. A row
// number out of range gives an invalid index, whose data is empty, and so false.
bool TF_Kccx::rowMarked(int sourceRow) const
{
    return m_model->index(sourceRow, 0).data(Qt::ForegroundRole).isValid();
}

void TF_Kccx::chooseClass(const QString &code, const QString &name)
{
    m_classCode = code;
    m_classField->setText(name);
    m_panel->hide();
    search();
}

// Returns nullptr when there is no current goods, for instance with every row filtered out. The
// movement window is created once, owned by this dialog, and reused for other goods.
TF_Kccx_Mx *TF_Kccx::showMovements(bool modal)
{
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() == 0 || row < 0 || row >= rows().size())
        return nullptr;
    if (!m_movements)
        m_movements = new TF_Kccx_Mx(m_ctx, this);
    // Must come before the window is shown: its showEvent() searches with the code set here.
    m_movements->setGoods(rows().at(row).code, rows().at(row).name);
    if (modal)
        m_movements->exec();
    else
        m_movements->show();
    return m_movements;
}

void TF_Kccx::printList()
{
    if (m_grid->rowCount() == 0)
        return;
    readAllRows();
    // The rows the grid shows now, in its order.
    ListReport list;
    list.title = u"配件基本信息"_s;
    list.headerLines << u"打印日期："_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    list.columns = {{u"配件编号"_s, 25}, {u"配件名称"_s, 45}, {u"配件类别"_s, 25}, {u"单位"_s, 15},
                    {u"产品规格"_s, 30}, {u"产品产地"_s, 25}, {u"备注"_s, 25}};
    const QAbstractItemModel *shown = m_grid->view()->model();
    for (int i = 0; i < shown->rowCount(); ++i) {
        // Filter and sorting can change row numbers, so shown row 0 may be row 12 of rows().
        // mapToSource() translates, but it accepts only indexes of the proxy itself, so the view
        // must be showing filterModel().
        const int row = m_grid->filterModel()->mapToSource(shown->index(i, 0)).row();
        const StockQueryRow &r = rows().at(row);
        list.rows << QVariantList{r.code, r.name, r.className, r.unit, r.spec, r.origin, r.note};
    }
    const PrintJob job = buildListReport(list);
    showReportPreview(job.report, job.data, job.variables, this);
}

void TF_Kccx::exportList()
{
    readAllRows();
    m_grid->exportRows(this);
}

// Escape arrives here as well as the exit button. With the class panel open, the first press
// closes the panel and leaves the dialog standing.
void TF_Kccx::reject()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    QDialog::reject();
}

bool TF_Kccx::eventFilter(QObject *watched, QEvent *event)
{
    // Each key released in the key field narrows the rows of the last search
    // at once, all of them: the footer then counts and sums the rows shown.
    if (watched == m_key && event->type() == QEvent::KeyRelease) {
        // Only spaces count as no key: the filter is dropped and the footer returns to the totals
        // of the whole list.
        const QString key = m_key->text().trimmed();
        if (key.isEmpty()) {
            m_grid->setFilterText(key);
            showListTotals();
        } else {
            // The first key reads all pages left; later ones find nothing more to read. The rows
            // must be complete before the filter is set, or matches on unread pages would be
            // missing.
            readAllRows();
            m_grid->clearFooterTotals();
            m_grid->setFilterText(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}
