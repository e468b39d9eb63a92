/*
 * Lists the goods reported by stockAlarm() for a search key and prints or exports them. Each
 * showing clears the key and searches; the button, F2 and Return in the field call the same
 * search(). Its result in m_rows feeds both the grid, through a lambda that reads it on demand,
 * and printList(), so the printed rows come from the last successful search rather than a new
 * query.
 */
#include "TF_Kcbj.h"

#include "StockWindowParts.h"
#include "core/Context.h"
#include "reports/ListReport.h"
#include "ui/common/DataGrid.h"
#include "ui/common/GridRowsModel.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace stockwin;

TF_Kcbj::TF_Kcbj(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_key(new QLineEdit(this)), m_grid(new DataGrid(this)),
      m_model(new GridRowsModel(this))
{
    setObjectName(u"TF_Kcbj"_s);
    setWindowTitle(u"库存报警"_s);

    m_key->setObjectName(u"tkey"_s);
    m_key->setMinimumWidth(200);
    installInputFilter(m_key);
    connect(m_key, &QLineEdit::returnPressed, this, &TF_Kcbj::search);
    auto *searchButton = new QPushButton(u"查询(F2)"_s, this);
    searchButton->setObjectName(u"btn_Search"_s);
    searchButton->setAutoDefault(false);
    connect(searchButton, &QPushButton::clicked, this, &TF_Kcbj::search);
    auto *query = new QHBoxLayout;
    query->addWidget(new QLabel(u"输入商品相关信息进行查询："_s, this));
    query->addWidget(m_key);
    query->addWidget(searchButton);
    query->addStretch(1);

    // The headings follow stockAlarmColumns(), whose order must match the cells built in search()
    // by position.
    m_model->setHeadings(captionsOf(stockAlarmColumns()));
    m_grid->setObjectName(u"grid"_s);
    m_grid->setModel(m_model);
    m_grid->setCountCaption(u"单据合计："_s, u"商品编号"_s);

    auto *buttons = new QHBoxLayout;
    // The returned buttons are in the order of this list, and the connections below pick them by
    // index, so moving an entry means moving its connection too.
    const auto made = addButtonRow(
        buttons, this, {{u"退出"_s, u"btn_Exit"_s}, {u"打印"_s, u"btn_Print"_s}, {u"导出"_s, u"btn_Export"_s}}, false);
    connect(made[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(made[1], &QPushButton::clicked, this, &TF_Kcbj::printList);
    connect(made[2], &QPushButton::clicked, this, [this] { m_grid->exportRows(this); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(query);
    layout->addWidget(m_grid, 1);

    bindKey(this, Qt::Key_F2, [this] { search(); });
    installEnterPressesButtons(this);
    resize(820, 500);
}

void TF_Kcbj::showEvent(QShowEvent *event)
{
    // Cleared before search() reads it, so a reopened window starts from an empty key and current
    // stock figures.
    m_key->clear();
    search();
    QDialog::showEvent(event);
}

void TF_Kcbj::search()
{
    QList<StockAlarmRow> rows;
    // The rows are replaced only when the query succeeds; after a failure the grid and the
    // printout keep the former ones.
    if (runGuarded(this, [&] { rows = stockAlarm(m_ctx, m_key->text()); }))
        m_rows = rows;
    m_grid->setViewColumns(stockAlarmColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    // The lambda captures the window and not the rows, so the model must be given the new count
    // whenever m_rows changes.
    m_model->setRows(int(m_rows.size()), [this](int row, int column, int role) -> QVariant {
        if (!GridRowsModel::isValueRole(role))
            return {};
        const StockAlarmRow &r = m_rows.at(row);
        const QVariantList cells{r.code, r.name, r.unit, r.spec, r.color, r.stock.variant(), r.minStock.variant()};
        // value() yields an empty variant for a column beyond the seven cells, where at() would
        // assert.
        return cells.value(column);
    });
}

// Builds the report from m_rows alone, so text typed in the key field since the last search has no
// effect on it.
void TF_Kcbj::printList()
{
    ListReport list;
    list.title = u"库存报警商品"_s;
    list.headerLines << u"打印日期："_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // Seven columns in the same order as the values added to each row below; the two stock figures
    // are aligned right.
    list.columns = {{u"商品编号"_s, 25},
                    {u"商品名称"_s, 45},
                    {u"单位"_s, 15},
                    {u"规格型号"_s, 30},
                    {u"颜色"_s, 20},
                    {u"当前库存"_s, 22, Qt::AlignRight | Qt::AlignVCenter},
                    {u"库存下限"_s, 22, Qt::AlignRight | Qt::AlignVCenter}};
    for (const StockAlarmRow &r : std::as_const(m_rows))
        list.rows << QVariantList{r.code, r.name, r.unit, r.spec, r.color, r.stock.toString(), r.minStock.toString()};
    list.pageNumbers = true;
    const PrintJob job = buildListReport(list);
    showReportPreview(job.report, job.data, job.variables, this);
}
