#pragma once

#include "RecordDialog.h"
#include "users/Rights.h"
#include "users/Roles.h"

struct Context;
class QCheckBox;
class QTreeWidget;

// The role dialog behind "增加" and "修改" of the role window: the name and
// the check tree of permissions.
class RoleDialog : public RecordDialog
{
    Q_OBJECT
public:
    RoleDialog(Context &ctx, const QString &caption, QWidget *parent);

    QTreeWidget *tree() const { return m_tree; }
    // The tree as the controls hold it.
    RightsTree checkedTree() const;

protected:
    void store() override;
    // Writes the name and the tree; throws Refusal/DbError.
    virtual void write(const QString &name, const RightsTree &tree) = 0;

    void setValues(const QString &name, const RoleRights &rights);

private:
    void checkAll(bool on);

    QTreeWidget *m_tree;
    QCheckBox *m_all;
};

// "增加角色": an empty name and nothing checked.
class TF_Role_Add : public RoleDialog
{
    Q_OBJECT
public:
    explicit TF_Role_Add(Context &ctx, QWidget *parent = nullptr);

protected:
    void write(const QString &name, const RightsTree &tree) override;
    void fill() override;
};

// "修改角色": the role's name and permissions.
class TF_Role_Modi : public RoleDialog
{
    Q_OBJECT
public:
    explicit TF_Role_Modi(Context &ctx, QWidget *parent = nullptr);
    void setRole(const RoleRow &role) { m_role = role; }

protected:
    void write(const QString &name, const RightsTree &tree) override;
    void fill() override;

private:
    RoleRow m_role;
};
