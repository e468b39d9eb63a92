/*
 * Specialises the record list for roles through three overrides, which share the rows of the last
 * fetch.
 */
#pragma once

#include "RecordListWindow.h"
#include "users/Roles.h"

class TF_Role_Add;
class TF_Role_Modi;

// "角色管理": the roles; add and modify through the check-tree dialogs.
class TF_Role : public RecordListWindow
{
    Q_OBJECT
public:
    explicit TF_Role(Context &ctx, QWidget *parent = nullptr);

    TF_Role_Add *addDialog();
    TF_Role_Modi *modifyDialog();

protected:
    QList<QStringList> fetchRows() override;
    RecordDialog *addRecordDialog() override;
    RecordDialog *modifyRecordDialog(int index) override;

private:
    // Same order as the cells from fetchRows, and also holds the rights that the grid does not
    // show.
    QList<RoleRow> m_rows;
    TF_Role_Add *m_add = nullptr;
    TF_Role_Modi *m_modify = nullptr;
};
