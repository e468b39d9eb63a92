#pragma once

#include "Rights.h"

#include <QList>
#include <QString>

struct Context;

struct RoleRow
{
    qint64 id = 0;
    QString code; // r_sn
    QString name; // r_name
    RoleRights rights;
};

// The seeded administrator role: it can be neither modified nor deleted.
inline constexpr const char *kAdministratorRole = "100001";

// Every role by id (also the role choice of the operator dialogs).
QList<RoleRow> listRoles(Context &ctx);

// Each write below needs the caller's "角色管理" permission, runs in one
// transaction and writes nothing when it refuses. The strings stored are the
// ones the tree gives (rightsStrings), so every saved role has strings of the
// tree's lengths and an empty rcgl.

// Returns the new r_sn.
QString addRole(Context &ctx, const QString &name, const RightsTree &tree);
void modifyRole(Context &ctx, const QString &code, const QString &name, const RightsTree &tree);
// The window checks this before it opens the modify dialog.
void checkRoleModifiable(Context &ctx, const QString &code);
// Throws the refusal that deleting this role meets: a role some operator has,
// then the administrator role. The window calls it before it asks
// deleteRoleQuestion() (Yes/No), so a refused delete asks nothing.
void checkRoleDeletable(Context &ctx, const QString &code);
// Applies checkRoleDeletable itself, for callers that ask no question.
void deleteRole(Context &ctx, const QString &code);
QString deleteRoleQuestion();
