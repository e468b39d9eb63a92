/*
 * Supplies what the generic record list needs to manage roles: the rule functions, the captions,
 * the rows and the two dialogs. fetchRows keeps the complete roles in m_rows beside the cells it
 * returns, so modifyRecordDialog can turn a row index back into a role.
 */
#include "TF_Role.h"

#include "TF_Role_Edit.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const RecordLogic kRoleLogic{checkRoleModifiable, checkRoleDeletable, deleteRoleQuestion, deleteRole};
}

TF_Role::TF_Role(Context &ctx, QWidget *parent)
    : RecordListWindow(ctx, kRoleLogic, {u"角色编号"_s, u"角色名称"_s}, parent)
{
    setObjectName(u"TF_Role"_s);
    setWindowTitle(u"角色管理"_s);
    grid()->setObjectName(u"grid_Role"_s);
    grid()->setCountCaption(u"记录数："_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid(), 1);
    layout->addLayout(actionButtons());
    resize(460, 380);
}

TF_Role_Add *TF_Role::addDialog()
{
    return reused(m_add);
}

TF_Role_Modi *TF_Role::modifyDialog()
{
    return reused(m_modify);
}

QList<QStringList> TF_Role::fetchRows()
{
    QList<RoleRow> rows = listRoles(m_ctx);
    QList<QStringList> cells;
    for (const RoleRow &row : std::as_const(rows))
        cells.append({row.code, row.name});
    // Replaced last, so an exception while reading leaves the earlier rows in place.
    m_rows = std::move(rows);
    return cells;
}

RecordDialog *TF_Role::addRecordDialog()
{
    return addDialog();
}

RecordDialog *TF_Role::modifyRecordDialog(int index)
{
    TF_Role_Modi *dialog = modifyDialog();
    // The index counts in the order of the latest fetchRows.
    dialog->setRole(m_rows.at(index));
    return dialog;
}

