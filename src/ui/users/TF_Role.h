#pragma once

#include "users/Roles.h"

#include <QDialog>
#include <optional>

struct Context;
class DataGrid;
class QStandardItemModel;
class TF_Role_Add;
class TF_Role_Modi;

// "角色管理": the roles; add and modify through the check-tree dialogs.
class TF_Role : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Role(Context &ctx, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    TF_Role_Add *addDialog();
    TF_Role_Modi *modifyDialog();

    void reload();
    void addRoleRow();
    void modifyCurrent();
    void deleteCurrent();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<RoleRow> currentRole() const;
    void selectCode(const QString &code);

    Context &m_ctx;
    QList<RoleRow> m_rows;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    TF_Role_Add *m_add = nullptr;
    TF_Role_Modi *m_modify = nullptr;
};
