/*
 * Lists the account entries of one kind and lets the user add, change, delete, print and export
 * them. runSearch loads the entries into m_rows and fillGrid rebuilds the model from them, so grid
 * row n stands for m_rows entry n; changing and deleting rely on this to find the entry's id.
 * Adding and changing share one dialog, which must be prepared before it is executed. After a
 * write the window searches again instead of patching its rows.
 */
#include "AccountEntryWindow.h"

#include "AccountPrint.h"
#include "AccountEntryDialog.h"
#include "EntryTexts.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountEntryWindow::AccountEntryWindow(Context &ctx, EntryKind kind, QWidget *parent)
    : AccountQueryWindow(ctx, entryPartnerKind(kind), parent), m_kind(kind), m_model(new QStandardItemModel(this)),
      m_grid(new DataGrid(this)), m_dialog(new AccountEntryDialog(ctx, kind, this))
{
    const EntryTexts &t = entryTexts(kind);
    setObjectName(t.windowName);
    setWindowTitle(entryKindTraits(kind).caption);

    // The indices used on made below follow the order of this list, so a button inserted here
    // shifts them.
    const auto made = addButtonRow(toolRow(), this,
                                   {{u"增加"_s, u"btn_Add"_s}, {u"修改"_s, u"btn_Modi"_s}, {u"删除"_s, u"btn_Del"_s},
                                    {u"打印"_s, u"btn_Print"_s}, {u"导出"_s, u"btn_Export"_s},
                                    {u"退出"_s, u"btn_Exit"_s}},
                                   false);
    connect(made[0], &QPushButton::clicked, this, &AccountEntryWindow::addEntry);
    connect(made[1], &QPushButton::clicked, this, &AccountEntryWindow::modifyEntry);
    connect(made[2], &QPushButton::clicked, this, &AccountEntryWindow::deleteEntry);
    connect(made[3], &QPushButton::clicked, this, &AccountEntryWindow::printList);
    connect(made[4], &QPushButton::clicked, this, &AccountEntryWindow::exportList);
    connect(made[5], &QPushButton::clicked, this, &QDialog::reject);

    m_model->setHorizontalHeaderLabels(captionsOf(entryColumns(kind)));
    m_grid->setObjectName(u"entryGrid"_s);
    m_grid->setModel(m_model);
    connect(m_grid, &DataGrid::rowActivated, this, &AccountEntryWindow::modifyEntry);
    body()->addWidget(m_grid, 1);
    resize(860, 520);
}

void AccountEntryWindow::runSearch(const QString &partnerCode, bool nothing)
{
    // Set at each search, so changed decimal settings take effect without reopening the window.
    m_grid->setViewColumns(entryColumns(m_kind), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    AccountEntries::ListFilter filter;
    filter.from = dates()->fromText();
    filter.to = dates()->toText();
    filter.partnerCode = partnerCode;
    // Read into a local list first: when the query fails, m_rows keeps the former entries. With
    // nothing set, no query runs and the empty list clears the grid.
    QList<EntryRow> rows;
    if (nothing || runGuarded(this, [&] { rows = AccountEntries::list(m_ctx, m_kind, filter); }))
        m_rows = rows;
    fillGrid();
}

void AccountEntryWindow::fillGrid()
{
    // A kind with a payHeading gets the payMark cell between amount and operator, seven cells
    // instead of six. entryColumns has to agree, or the later cells stand under the wrong
    // headings.
    const bool settlement = !entryTexts(m_kind).payHeading.isEmpty();
    // Removes the rows alone; QStandardItemModel::clear would drop the header labels too.
    m_model->removeRows(0, m_model->rowCount());
    for (const EntryRow &r : std::as_const(m_rows)) {
        QList<QStandardItem *> items{new QStandardItem(r.number), new QStandardItem(r.date),
                                     new QStandardItem(r.partnerName)};
        auto *amount = new QStandardItem;
        // Stored as a value, not as text, so the grid receives the exact number.
        amount->setData(r.amount.variant(), Qt::EditRole);
        items << amount;
        if (settlement)
            items << new QStandardItem(r.payMark);
        items << new QStandardItem(r.operatorName) << new QStandardItem(r.note);
        m_model->appendRow(items);
    }
    m_grid->refreshFooter();
    fitColumns(m_grid);
    // Selecting the first row gives the change and delete buttons an entry to work on right after
    // a search.
    if (!m_rows.isEmpty())
        m_grid->setCurrentRow(0);
}

// Checked against m_rows because callers use the result as an index into it; −1 means no usable
// row, and they then do nothing.
int AccountEntryWindow::currentIndex() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? row : -1;
}

void AccountEntryWindow::addEntry()
{
    if (currentPartner().isEmpty()) {
        Prompter::instance().info(this, u"请选择客户！"_s);
        return;
    }
    // False means that the number or the balance could not be read, so the dialog is not opened.
    if (!m_dialog->prepareAdd(currentPartner(), partnerEdit()->text()))
        return;
    if (m_dialog->exec() == QDialog::Accepted)
        search();
}

void AccountEntryWindow::modifyEntry()
{
    const int row = currentIndex();
    if (row < 0)
        return;
    // Asked before the dialog opens, so the user does not edit an entry whose change would be
    // refused.
    if (!runGuarded(this, [&] { AccountEntries::checkChangeable(m_ctx, m_rows.at(row).id); }))
        return;
    if (!m_dialog->prepareModify(m_rows.at(row)))
        return;
    if (m_dialog->exec() == QDialog::Accepted)
        search();
}

void AccountEntryWindow::deleteEntry()
{
    const int row = currentIndex();
    if (row < 0)
        return;
    if (!runGuarded(this, [&] { AccountEntries::checkChangeable(m_ctx, m_rows.at(row).id); }))
        return;
    if (Prompter::instance().askYesNo(this, entryTexts(m_kind).deleteQuestion) == Prompter::No)
        return;
    const qint64 id = m_rows.at(row).id;
    // The result is not tested: the search below also runs after a refused removal, so the list is
    // read afresh either way.
    runGuarded(this, [&] { AccountEntries::remove(m_ctx, id); });
    search();
}

// Prints m_rows as last loaded, without querying the entries again; exportList works from the grid
// instead.
void AccountEntryWindow::printList()
{
    const PrintJob job = entryListPrint(m_kind, m_rows, dates()->from(), dates()->to(), m_ctx.settings.moneyDecimals);
    showReportPreview(job.report, job.data, job.variables, this);
}

void AccountEntryWindow::exportList()
{
    m_grid->exportRows(this);
}
