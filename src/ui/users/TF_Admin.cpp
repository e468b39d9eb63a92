/*
 * Lists the operators matching the search text and adds copy and paste to the inherited actions.
 * fetchRows() fills m_rows and derives the displayed cells from it, so one index picks the same
 * operator in both. A copied operator stays in m_copied, ready for repeated pasting, until the
 * window is shown again.
 */
#include "TF_Admin.h"

#include "TF_Admin_Edit.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The order must follow RecordLogic's members: the two checks and the removal have the same
// signature, so swapping them would still compile.
const RecordLogic kOperatorLogic{checkOperatorModifiable, checkOperatorDeletable, deleteOperatorQuestion,
                                 deleteOperator};
}

TF_Admin::TF_Admin(Context &ctx, QWidget *parent)
    : RecordListWindow(ctx, kOperatorLogic, {u"编号"_s, u"用户名称"_s, u"所属角色"_s}, parent),
      m_search(new QLineEdit(this)), m_menu(new QMenu(this))
{
    setObjectName(u"TF_Admin"_s);
    setWindowTitle(u"操作员设置"_s);

    auto *searchPanel = new QGroupBox(this);
    auto *searchRow = new QHBoxLayout(searchPanel);
    searchRow->addWidget(new QLabel(u"请输入操作员的相关信息进行查询："_s, searchPanel));
    m_search->setObjectName(u"edt_Search"_s);
    installInputFilter(m_search);
    searchRow->addWidget(m_search, 1);
    QPushButton *find = addButtonRow(searchRow, searchPanel, {{u"查询(F2)"_s, u"btn_Search"_s}}, false).first();

    grid()->setObjectName(u"grid_Admin"_s);
    grid()->setCountCaption(u"记录数："_s, u"编号"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(searchPanel);
    layout->addWidget(grid(), 1);
    layout->addLayout(actionButtons());

    m_menu->addAction(u"增加(&V)"_s, this, &TF_Admin::addRecord);
    m_menu->addAction(u"修改(&W)"_s, this, &TF_Admin::modifyCurrent);
    m_menu->addAction(u"删除(&X)"_s, this, &TF_Admin::deleteCurrent);
    m_menu->addAction(u"复制操作员(&Y)"_s, this, &TF_Admin::copyCurrent);
    // Kept as a member because its enabled state follows m_copied: off on showing, on after a
    // successful copy.
    m_pasteAction = m_menu->addAction(u"粘贴操作员(&Z)"_s, this, &TF_Admin::paste);
    grid()->setContextMenu(m_menu);

    connect(find, &QPushButton::clicked, this, &TF_Admin::search);
    connect(m_search, &QLineEdit::returnPressed, this, &TF_Admin::search);
    bindKey(this, Qt::Key_F2, [this] { search(); });
    resize(560, 420);
}

TF_Admin_Add *TF_Admin::addDialog()
{
    return reused(m_add);
}

TF_Admin_Modi *TF_Admin::modifyDialog()
{
    return reused(m_modify);
}

void TF_Admin::showEvent(QShowEvent *event)
{
    m_copied.reset();
    m_pasteAction->setEnabled(false);
    // Must come before the base call, which reloads through fetchRows() and reads this text;
    // otherwise the old search would still filter the new list.
    m_search->clear();
    RecordListWindow::showEvent(event);
}

QList<QStringList> TF_Admin::fetchRows()
{
    QList<OperatorRow> rows = listOperators(m_ctx, m_search->text());
    QList<QStringList> cells;
    for (const OperatorRow &row : std::as_const(rows))
        cells.append({row.code, row.name, row.roleName});
    // Replaced only after the read has succeeded. If listOperators() throws, m_rows still matches
    // the cells that reload() keeps on display.
    m_rows = std::move(rows);
    return cells;
}

void TF_Admin::search()
{
    reload();
}

RecordDialog *TF_Admin::addRecordDialog()
{
    return addDialog();
}

RecordDialog *TF_Admin::modifyRecordDialog(int index)
{
    TF_Admin_Modi *dialog = modifyDialog();
    // The dialog takes its own copy of the row, and it must have it before it opens, since its
    // fill() reads from that copy.
    dialog->setOperator(m_rows.at(index));
    return dialog;
}

void TF_Admin::copyCurrent()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    // If the copy throws, the assignment does not happen and an earlier copied operator remains
    // available for pasting.
    if (runGuarded(this, [&] { m_copied = copyOperator(m_ctx, m_rows.at(index).code); }))
        m_pasteAction->setEnabled(true);
}

void TF_Admin::paste()
{
    // The disabled menu entry does not cover direct calls to this public method, and dereferencing
    // an empty optional is undefined.
    if (!m_copied)
        return;
    QString code;
    if (runGuarded(this, [&] { code = pasteOperator(m_ctx, *m_copied); })) {
        reload();
        // Moves from the record restored by reload() to the pasted one, or to the first row if the
        // search text filters the pasted one out.
        selectCode(code);
    }
}
