/*
 * Keeps a grid in step with a list of records and runs add, modify and delete on the current one.
 * m_cells holds the rows as last fetched, the model is rebuilt from it in the same order, and the
 * grid's current row serves as the index into it. A successful change ends in reload(), which
 * restores the current record by its code, the first cell of a row.
 */
#include "RecordListWindow.h"

#include "RecordDialog.h"
#include "ui/common/DataGrid.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

RecordListWindow::RecordListWindow(Context &ctx, const RecordLogic &logic, const QStringList &columns,
                                   QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_logic(logic), m_model(new QStandardItemModel(this)), m_grid(new DataGrid(this))
{
    m_model->setHorizontalHeaderLabels(columns);
    m_grid->setModel(m_model);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_grid, &DataGrid::rowActivated, this, &RecordListWindow::modifyCurrent);
    installEnterNavigation(this);
}

QHBoxLayout *RecordListWindow::actionButtons()
{
    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"增加"_s, u"btn_Add"_s}, {u"修改"_s, u"btn_Modi"_s},
                                                   {u"删除"_s, u"btn_Del"_s}, {u"退出"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &RecordListWindow::addRecord);
    connect(made[1], &QPushButton::clicked, this, &RecordListWindow::modifyCurrent);
    connect(made[2], &QPushButton::clicked, this, &RecordListWindow::deleteCurrent);
    connect(made[3], &QPushButton::clicked, this, &RecordListWindow::reject);
    return buttons;
}

void RecordListWindow::showEvent(QShowEvent *event)
{
    reload();
    QDialog::showEvent(event);
}

void RecordListWindow::reload()
{
    // Taken before the fetch replaces m_cells, because afterwards the same row number can mean
    // another record.
    const QString current = currentCode();
    // A failed read keeps the rows already shown.
    runGuarded(this, [this] { m_cells = fetchRows(); });
    // Removing the rows keeps the column captions, which clear() would drop as well.
    m_model->removeRows(0, m_model->rowCount());
    for (const QStringList &cells : std::as_const(m_cells)) {
        QList<QStandardItem *> items;
        for (const QString &cell : cells)
            items << new QStandardItem(cell);
        m_model->appendRow(items);
    }
    m_grid->refreshFooter();
    selectCode(current);
}

int RecordListWindow::currentIndex() const
{
    const int row = m_grid->currentRow();
    // With three records, rows 0 to 2 pass and everything else becomes -1, so callers need to test
    // only for a negative result before indexing.
    return row >= 0 && row < m_cells.size() ? row : -1;
}

QString RecordListWindow::currentCode() const
{
    const int row = currentIndex();
    return row < 0 ? QString() : m_cells.at(row).value(0);
}

void RecordListWindow::selectCode(const QString &code)
{
    for (int i = 0; i < m_cells.size(); ++i) {
        if (m_cells.at(i).value(0) == code) {
            m_grid->setCurrentRow(i);
            return;
        }
    }
    // Reached when no row has the code, for example after its record was deleted.
    if (!m_cells.isEmpty())
        m_grid->setCurrentRow(0);
}

void RecordListWindow::addRecord()
{
    RecordDialog *dialog = addRecordDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    reload();
    // reload() has just restored the previously current record, so the selection moves to the new
    // one afterwards. If the fetched rows do not contain the new code, the first row becomes
    // current.
    selectCode(dialog->addedCode());
}

void RecordListWindow::modifyCurrent()
{
    const int row = currentIndex();
    if (row < 0)
        return;
    // A refusal is thrown here, before the dialog is prepared or opened.
    if (!runGuarded(this, [&] { m_logic.checkModifiable(m_ctx, m_cells.at(row).value(0)); }))
        return;
    if (modifyRecordDialog(row)->exec() == QDialog::Accepted)
        reload();
}

void RecordListWindow::deleteCurrent()
{
    // The code is taken once, so that the check, the question and the removal concern the same
    // record even if the current row changes in between.
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (!runGuarded(this, [&] { m_logic.checkDeletable(m_ctx, code); }))
        return;
    if (Prompter::instance().askYesNo(this, m_logic.deleteQuestion()) != Prompter::Yes)
        return;
    if (runGuarded(this, [&] { m_logic.remove(m_ctx, code); }))
        reload();
}
