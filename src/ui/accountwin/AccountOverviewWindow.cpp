/*
 * Shows an account ledger as one of two views, detail or summary, chosen by the checked radio
 * button. On showing, the base window calls opening() and then runSearch(), which queries the
 * active view, stores the result in m_detail or m_summary and rebuilds that view's model from it.
 * Switching views searches again, because the other view's rows may belong to an earlier query.
 * Printing reads the stored rows, while exporting goes through the grid.
 */
#include "AccountOverviewWindow.h"

#include "AccountPrint.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/NumberEdit.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QStandardItem *textItem(const QString &text)
{
    return new QStandardItem(text);
}

QStandardItem *moneyItem(Decimal value)
{
    // The number itself is stored instead of a text; the decimals to show are given to the grid
    // with setViewColumns().
    auto *item = new QStandardItem;
    item->setData(value.variant(), Qt::EditRole);
    return item;
}

} // namespace

AccountOverviewWindow::AccountOverviewWindow(Context &ctx, OverviewSide side, QWidget *parent)
    : AccountQueryWindow(ctx, side == OverviewSide::Payables ? PartnerKind::Supplier : PartnerKind::Customer, parent),
      m_side(side), m_detailModel(new QStandardItemModel(this)), m_summaryModel(new QStandardItemModel(this)),
      m_detailGrid(new DataGrid(this)), m_summaryGrid(new DataGrid(this))
{
    const bool payables = side == OverviewSide::Payables;
    setObjectName(payables ? u"TF_Yfkgl"_s : u"TF_Yskgl"_s);
    setWindowTitle(payables ? u"应付款管理"_s : u"应收款管理"_s);

    const auto made = addButtonRow(toolRow(), this,
                                   {{u"打印"_s, u"btn_Print"_s}, {u"导出"_s, u"btn_Export"_s}, {u"退出"_s, u"btn_Exit"_s}},
                                   false);
    connect(made[0], &QPushButton::clicked, this, &AccountOverviewWindow::printView);
    connect(made[1], &QPushButton::clicked, this, &AccountOverviewWindow::exportView);
    // reject() is virtual, so this reaches the base window's override: with the partner panel
    // open, the first click merely hides the panel.
    connect(made[2], &QPushButton::clicked, this, &QDialog::reject);

    m_summaryChoice = new QRadioButton(u"汇总表"_s, this);
    m_summaryChoice->setObjectName(u"rb_Summary"_s);
    m_detailChoice = new QRadioButton(u"明细表"_s, this);
    m_detailChoice->setObjectName(u"rb_Detail"_s);
    auto *choice = new QButtonGroup(this);
    choice->addButton(m_summaryChoice);
    choice->addButton(m_detailChoice);
    // The stack agrees with this without further help, since its first added page, the detail
    // grid, becomes current by itself.
    m_detailChoice->setChecked(true);
    connect(choice, &QButtonGroup::buttonClicked, this, &AccountOverviewWindow::chooseView);
    // Both go in at index 0, so the later one ends up first: summary at 0, detail at 1, then the
    // spacing at 2 and the three buttons after it.
    toolRow()->insertWidget(0, m_detailChoice);
    toolRow()->insertWidget(0, m_summaryChoice);
    toolRow()->insertSpacing(2, 16);

    m_detailModel->setHorizontalHeaderLabels(AccountOverview::detailHeadings(side));
    m_summaryModel->setHorizontalHeaderLabels(AccountOverview::summaryHeadings(side));
    m_detailGrid->setObjectName(u"detailGrid"_s);
    m_summaryGrid->setObjectName(u"summaryGrid"_s);
    m_detailGrid->setModel(m_detailModel);
    m_summaryGrid->setModel(m_summaryModel);
    m_detailGrid->setViewColumns(AccountOverview::detailColumns(side), m_ctx.settings.moneyDecimals,
                                 m_ctx.settings.quantityDecimals);
    m_summaryGrid->setViewColumns(AccountOverview::summaryColumns(side), m_ctx.settings.moneyDecimals,
                                  m_ctx.settings.quantityDecimals);

    m_views = new QStackedWidget(this);
    m_views->addWidget(m_detailGrid);
    m_views->addWidget(m_summaryGrid);
    body()->addWidget(m_views, 1);
    resize(1120, 580);
}

bool AccountOverviewWindow::showsDetail() const
{
    return m_detailChoice->isChecked();
}

// A programmatic setChecked() does not emit buttonClicked, so chooseView() does not run and the
// page has to be switched here. No search is needed, as showEvent() starts one afterwards.
void AccountOverviewWindow::opening()
{
    m_detailChoice->setChecked(true);
    m_views->setCurrentWidget(m_detailGrid);
}

void AccountOverviewWindow::chooseView()
{
    m_views->setCurrentWidget(showsDetail() ? m_detailGrid : m_summaryGrid);
    search();
}

void AccountOverviewWindow::runSearch(const QString &partnerCode, bool nothing)
{
    // Set again at each search, so that the decimals come from the settings as they are now, not
    // as they were when the window was built.
    m_detailGrid->setViewColumns(AccountOverview::detailColumns(m_side), m_ctx.settings.moneyDecimals,
                                 m_ctx.settings.quantityDecimals);
    m_summaryGrid->setViewColumns(AccountOverview::summaryColumns(m_side), m_ctx.settings.moneyDecimals,
                                  m_ctx.settings.quantityDecimals);
    const OverviewFilter filter{dates()->fromText(), dates()->toText(), partnerCode};

    if (showsDetail()) {
        OverviewDetail rows;
        // With `nothing` set the query is skipped and the empty rows clear the view. When
        // runGuarded() returns false, m_detail keeps the former result and the grid is rebuilt
        // from that.
        if (nothing || runGuarded(this, [&] { rows = AccountOverview::detail(m_ctx, m_side, filter); }))
            m_detail = rows;
        // removeRows() leaves the header labels in place, which clear() would drop along with the
        // rows.
        m_detailModel->removeRows(0, m_detailModel->rowCount());
        // Cells land by position, so their order must stay that of the headings: six texts, four
        // amounts, the note.
        for (const OverviewDetailRow &r : std::as_const(m_detail.rows))
            m_detailModel->appendRow({textItem(r.partnerCode), textItem(r.partnerName), textItem(r.number),
                                      textItem(r.date), textItem(r.payMark), textItem(r.kindText),
                                      moneyItem(r.opening), moneyItem(r.owed), moneyItem(r.paid),
                                      moneyItem(r.balance), textItem(r.note)});
        m_detailGrid->refreshFooter();
        fitColumns(m_detailGrid);
    } else {
        OverviewSummary rows;
        if (nothing || runGuarded(this, [&] { rows = AccountOverview::summary(m_ctx, m_side, filter); }))
            m_summary = rows;
        m_summaryModel->removeRows(0, m_summaryModel->rowCount());
        for (const OverviewSummaryRow &r : std::as_const(m_summary.rows))
            m_summaryModel->appendRow({textItem(r.partnerCode), textItem(r.partnerName), moneyItem(r.opening),
                                       moneyItem(r.owed), moneyItem(r.paid), moneyItem(r.closing)});
        m_summaryGrid->refreshFooter();
        fitColumns(m_summaryGrid);
    }
}

void AccountOverviewWindow::printView()
{
    const QDate from = dates()->from(), to = dates()->to();
    const int money = m_ctx.settings.moneyDecimals;
    // The stored results are printed rather than the grid's rows, because they also carry the
    // totals for the footer.
    const PrintJob job = showsDetail() ? overviewDetailPrint(m_side, m_detail, from, to, money)
                                       : overviewSummaryPrint(m_side, m_summary, from, to, money);
    showReportPreview(job.report, job.data, job.variables, this);
}

void AccountOverviewWindow::exportView()
{
    (showsDetail() ? m_detailGrid : m_summaryGrid)->exportRows(this);
}
