/*
 * Shows the account sets in a record list and adds a menu for backing up and restoring the
 * selected one. The base window gets its rules as a table of functions and its rows and dialogs
 * through the overrides here. m_rows holds the sets in grid order, so a row index leads back to
 * the full record. Each dialog is handed its set before it opens.
 */
#include "TF_Ztgl.h"

#include "TF_Ztgl_BackUp.h"
#include "TF_Ztgl_Edit.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Stands in the table where a check before modifying goes. The built-in set is treated specially
// in TF_Ztgl_Modi instead.
void noModifyCheck(Context &, const QString &) {}

QString deleteQuestion()
{
    return u"删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？"_s;
}

// The functions are matched by position: modify check, delete check, question, deletion.
const RecordLogic kAccountSetLogic{noModifyCheck, checkAccountSetDeletable, deleteQuestion, deleteAccountSet};

} // namespace

TF_Ztgl::TF_Ztgl(Context &ctx, QWidget *parent)
    : RecordListWindow(ctx, kAccountSetLogic, {u"编号"_s, u"帐套名称"_s, u"备注"_s}, parent)
{
    setObjectName(u"TF_Ztgl"_s);
    setWindowTitle(u"帐套管理"_s);
    grid()->setObjectName(u"grid_Xtzt"_s);
    grid()->setCountCaption(u"合计:"_s, u"编号"_s);

    QHBoxLayout *buttons = actionButtons();
    // "备份恢复" stands between "修改" and "删除".
    auto *backupButton = new QPushButton(u"备份恢复"_s, this);
    backupButton->setObjectName(u"btn_Backup"_s);
    backupButton->setAutoDefault(false);
    auto *menu = new QMenu(backupButton);
    menu->addAction(u"备份帐套数据到文件(&Y)"_s, this, &TF_Ztgl::backUpCurrent);
    menu->addAction(u"从帐套备份文件恢复数据(&Z)"_s, this, &TF_Ztgl::restoreCurrent);
    backupButton->setMenu(menu);
    // Room for the drop-down arrow beside the text.
    backupButton->setMinimumWidth(backupButton->sizeHint().width() + 24);
    // The neighbour is found by its object name, so renaming "btn_Modi" would leave this button
    // out of the row.
    if (auto *modify = findChild<QPushButton *>(u"btn_Modi"_s))
        buttons->insertWidget(buttons->indexOf(modify) + 1, backupButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid(), 1);
    layout->addLayout(buttons);
    resize(520, 380);
}

QList<QStringList> TF_Ztgl::fetchRows()
{
    // Kept in the same order as the returned cells; sorting one without the other would make the
    // actions hit the wrong set.
    m_rows = accountSets(m_ctx.db, AccountSetOrder::ById);
    QList<QStringList> cells;
    for (const AccountSet &r : std::as_const(m_rows))
        cells << QStringList{r.number, r.name, r.note};
    return cells;
}

RecordDialog *TF_Ztgl::addRecordDialog()
{
    return reused(m_add);
}

RecordDialog *TF_Ztgl::modifyRecordDialog(int index)
{
    TF_Ztgl_Modi *dialog = reused(m_modify);
    // value() yields a default record for an index out of range, where at() would assert.
    dialog->setAccountSet(m_rows.value(index));
    return dialog;
}

void TF_Ztgl::backUpCurrent()
{
    const int row = currentIndex();
    if (row < 0)
        return;
    TF_Ztgl_BackUp *dialog = reused(m_backup);
    dialog->setAccountSet(m_rows.at(row));
    dialog->exec();
}

void TF_Ztgl::restoreCurrent()
{
    const int row = currentIndex();
    if (row < 0)
        return;
    // The set in use is turned away before the dialog opens; the message names the window that
    // restores it.
    if (isAccountSetInUse(m_ctx, m_rows.at(row).number)) {
        Prompter::instance().info(
            this, u"该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！"_s);
        return;
    }
    TF_Ztgl_Restore *dialog = reused(m_restore);
    dialog->setAccountSet(m_rows.at(row));
    dialog->exec();
}
