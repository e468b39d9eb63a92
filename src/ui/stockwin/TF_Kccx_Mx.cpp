/*
 * Lists the stock movements of one goods in a date range and narrows the loaded rows by document
 * kind. setGoods() only stores the code and sets the title, so it has to run before the window is
 * shown; showEvent() then sets the range and calls search(), which reads the rows into m_rows.
 * fill() collects the positions that pass m_flag in m_shown, and the grid model reads through both
 * lists. A change of filter repeats only fill(), without another read.
 */
#include "TF_Kccx_Mx.h"

#include "StockWindowParts.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/GridRowsModel.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace stockwin;

TF_Kccx_Mx::TF_Kccx_Mx(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_dates(new DateRangeBar(this)), m_filterMenu(new QMenu(this)),
      m_grid(new DataGrid(this)), m_model(new GridRowsModel(this))
{
    setObjectName(u"TF_Kccx_Mx"_s);
    setWindowTitle(u"商品库存明细表()"_s);

    m_dates->setLabel(u"查询日期："_s);
    connect(m_dates, &DateRangeBar::quickDateChosen, this, &TF_Kccx_Mx::search);
    auto *searchButton = new QPushButton(u"查询"_s, this);
    searchButton->setObjectName(u"btn_Search"_s);
    searchButton->setAutoDefault(false);
    connect(searchButton, &QPushButton::clicked, this, &TF_Kccx_Mx::search);
    auto *query = new QHBoxLayout;
    query->addWidget(m_dates);
    query->addWidget(searchButton);
    query->addStretch(1);

    // Count rows and opening rows have no entry of their own.
    const QList<QPair<QString, QString>> kinds = {
        {u"进货入库单(&R)"_s, u"cj"_s}, {u"退货出库单(&S)"_s, u"ct"_s}, {u"商品销售单(&T)"_s, u"xs"_s},
        {u"顾客退货单(&U)"_s, u"xt"_s}, {u"生产入库单(&V)"_s, u"sc"_s}, {u"次品返工单(&W)"_s, u"st"_s},
        {u"部门领用单(&X)"_s, u"ly"_s}, {u"部门退回单(&Y)"_s, u"lt"_s}, {u"所有单据(&Z)"_s, QString()}};
    for (const auto &k : kinds) {
        QAction *a = m_filterMenu->addAction(k.first);
        a->setData(k.second);
        // The flag is captured by value because k lives only for one turn of the loop. The empty
        // flag of the last entry lets every row through.
        connect(a, &QAction::triggered, this, [this, flag = k.second] { filterFlag(flag); });
    }

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this,
                                   {{u"查看单据"_s, u"btn_ViewDoc"_s},
                                    {u"单据过滤"_s, u"btn_Filter"_s},
                                    {u"导出"_s, u"btn_Export"_s},
                                    {u"退出"_s, u"btn_Exit"_s}},
                                   false);
    made[1]->setMenu(m_filterMenu);
    connect(made[2], &QPushButton::clicked, this, [this] { m_grid->exportRows(this); });
    connect(made[3], &QPushButton::clicked, this, &QDialog::reject);

    m_model->setHeadings(captionsOf(stockMovementColumns()));
    m_grid->setObjectName(u"grid"_s);
    m_grid->setModel(m_model);
    m_grid->setCountCaption(u"记录数："_s, u"单据号"_s);
    m_grid->setViewColumns(stockMovementColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(query);
    layout->addWidget(m_grid, 1);
    installEnterPressesButtons(this);
    resize(900, 520);
}

void TF_Kccx_Mx::setGoods(const QString &code, const QString &name)
{
    m_code = code;
    setWindowTitle(u"商品库存明细表("_s + name + u")"_s);
}

void TF_Kccx_Mx::showEvent(QShowEvent *event)
{
    // Set before search(), which takes its two dates from the bar; each showing thus starts with
    // the current month.
    m_dates->setCurrentMonth();
    search();
    QDialog::showEvent(event);
}

void TF_Kccx_Mx::search()
{
    m_flag.clear();
    // Read into a local list first, so that a failed read cannot leave m_rows half filled.
    QList<StockMovementRow> rows;
    if (runGuarded(this, [&] { rows = stockMovements(m_ctx, m_code, m_dates->fromText(), m_dates->toText()); }))
        m_rows = rows;
    fill();
}

void TF_Kccx_Mx::filterFlag(const QString &flag)
{
    m_flag = flag;
    fill();
}

void TF_Kccx_Mx::fill()
{
    m_grid->setViewColumns(stockMovementColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    m_shown.clear();
    // With rows flagged cj, xs, cj and the filter cj, m_shown becomes 0, 2, and grid row 1 shows
    // entry 2 of m_rows.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_flag.isEmpty() || m_rows.at(i).flag == m_flag)
            m_shown << i;
    // The function looks into m_rows and m_shown whenever it is called, so a change to either list
    // must be followed by fill() to keep the row count right.
    m_model->setRows(int(m_shown.size()), [this](int row, int column, int role) -> QVariant {
        if (!GridRowsModel::isValueRole(role))
            return {};
        const StockMovementRow &r = m_rows.at(m_shown.at(row));
        if (column == 7)
            return r.quantity.variant();
        // The empty string holds place 7, answered above as a number, so that the partner stays in
        // column 8. value() gives an empty string for a column past the end.
        return QStringList{r.number, r.date, r.code, r.name, r.unit, r.spec, r.color, QString(), r.partner}.value(column);
    });
}
