#include "TF_Role.h"

#include "TF_Role_Edit.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Role::TF_Role(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_model(new QStandardItemModel(this)), m_grid(new DataGrid(this))
{
    setObjectName(u"TF_Role"_s);
    setWindowTitle(u"角色管理"_s);

    m_model->setHorizontalHeaderLabels({u"角色编号"_s, u"角色名称"_s});
    m_grid->setObjectName(u"grid_Role"_s);
    m_grid->setModel(m_model);
    m_grid->setCountCaption(u"记录数："_s);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"增加"_s, u"btn_Add"_s}, {u"修改"_s, u"btn_Modi"_s},
                                                   {u"删除"_s, u"btn_Del"_s}, {u"退出"_s, u"btn_Exit"_s}});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(made[0], &QPushButton::clicked, this, &TF_Role::addRoleRow);
    connect(made[1], &QPushButton::clicked, this, &TF_Role::modifyCurrent);
    connect(made[2], &QPushButton::clicked, this, &TF_Role::deleteCurrent);
    connect(made[3], &QPushButton::clicked, this, &TF_Role::reject);
    connect(m_grid, &DataGrid::rowActivated, this, &TF_Role::modifyCurrent);
    resize(460, 380);
}

TF_Role_Add *TF_Role::addDialog()
{
    if (!m_add)
        m_add = new TF_Role_Add(m_ctx, this);
    return m_add;
}

TF_Role_Modi *TF_Role::modifyDialog()
{
    if (!m_modify)
        m_modify = new TF_Role_Modi(m_ctx, this);
    return m_modify;
}

void TF_Role::showEvent(QShowEvent *event)
{
    reload();
    QDialog::showEvent(event);
}

void TF_Role::reload()
{
    const auto current = currentRole();
    runGuarded(this, [this] { m_rows = listRoles(m_ctx); });
    m_model->removeRows(0, m_model->rowCount());
    for (const RoleRow &row : std::as_const(m_rows))
        m_model->appendRow({new QStandardItem(row.code), new QStandardItem(row.name)});
    m_grid->refreshFooter();
    selectCode(current ? current->code : QString());
}

std::optional<RoleRow> TF_Role::currentRole() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row);
}

void TF_Role::selectCode(const QString &code)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).code == code) {
            m_grid->setCurrentRow(i);
            return;
        }
    }
    if (!m_rows.isEmpty())
        m_grid->setCurrentRow(0);
}

void TF_Role::addRoleRow()
{
    TF_Role_Add *dialog = addDialog();
    if (dialog->exec() == QDialog::Accepted) {
        reload();
        selectCode(dialog->addedCode());
    }
}

void TF_Role::modifyCurrent()
{
    const auto role = currentRole();
    if (!role)
        return;
    if (!runGuarded(this, [&] { checkRoleModifiable(m_ctx, role->code); }))
        return;
    TF_Role_Modi *dialog = modifyDialog();
    dialog->setRole(*role);
    if (dialog->exec() == QDialog::Accepted)
        reload();
}

void TF_Role::deleteCurrent()
{
    const auto role = currentRole();
    if (!role)
        return;
    if (!runGuarded(this, [&] { checkRoleDeletable(m_ctx, role->code); }))
        return;
    if (Prompter::instance().askYesNo(this, deleteRoleQuestion()) != Prompter::Yes)
        return;
    if (runGuarded(this, [&] { deleteRole(m_ctx, role->code); }))
        reload();
}
