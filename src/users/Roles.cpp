/*
 * Lists, adds, modifies and deletes the rows of jxc_role. A write passes the role gate, checks its
 * input, turns the tree into one string per permission column and commits; a refusal leaves by
 * exception before the SQL that writes. Column names in the statements come from rightsColumns(),
 * so the statements follow the tree's definition.
 */
#include "Roles.h"

#include "FieldLength.h"
#include "core/CleanText.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "core/ValueText.h"

using namespace Qt::StringLiterals;

namespace {

const QString kAdminRole = QString::fromLatin1(kAdministratorRole);

QString checkRoleName(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        throw Refusal(u"角色名称必须填写！"_s);
    // Control characters are looked for in the text as typed, while the length is measured after
    // cleaning, because the cleaned name is what gets stored.
    refuseControlCharacters(typed, u"角色名称"_s);
    const QString name = cleanSqlText(typed.trimmed(), CleanForm::Short);
    requireFits(u"jxc_role"_s, u"r_name"_s, name, u"角色名称"_s);
    return name;
}

void requireRole(Context &ctx, const QString &code)
{
    if (ctx.db.queryValue(u"select count(*) from jxc_role where r_sn = ?"_s, {code}).toInt() == 0)
        throw Refusal(u"角色 %1 不存在！"_s.arg(code));
}

} // namespace

QList<RoleRow> listRoles(Context &ctx)
{
    QList<RoleRow> roles;
    QSqlQuery q = ctx.db.openSelect(u"select id, r_sn, r_name, %1 from jxc_role order by id"_s.arg(
        rightsColumns().join(u", "_s)));
    while (q.next()) {
        RoleRow row{q.value(0).toLongLong(), valueText(q.value(1)), valueText(q.value(2)), {}};
        // Columns 0 to 2 are id, code and name, so the six permission strings sit at 3 to 8, in
        // the order of the select.
        for (int i = 0; i < rightsColumns().size(); ++i)
            row.rights.insert(rightsColumns().at(i), valueText(q.value(3 + i)));
        roles.append(row);
    }
    return roles;
}

QString addRole(Context &ctx, const QString &name, const RightsTree &tree)
{
    Gate::roles(ctx);
    const QString cleaned = checkRoleName(name);
    const RoleRights rights = rightsStrings(tree);
    Transaction tx(ctx.db);
    // The number is drawn inside the transaction that inserts the row using it.
    const QString code = newSerialNo(ctx.db, u"jxc_role"_s, u"r_sn"_s);
    // The order must match the column list below: code, name, the six permission strings, then
    // rcgl. That makes nine values, and the placeholders are counted from this list.
    SqlParams values{code, cleaned};
    for (const QString &column : rightsColumns())
        values << rights.value(column);
    values << u""_s; // rcgl: empty, consulted by no check
    ctx.db.runSql(u"insert into jxc_role (r_sn, r_name, %1, rcgl) values (%2)"_s.arg(
                      rightsColumns().join(u", "_s), QStringList(values.size(), u"?"_s).join(u", "_s)),
                  values);
    tx.commit();
    return code;
}

void checkRoleModifiable(Context &ctx, const QString &code)
{
    requireRole(ctx, code);
    if (code == kAdminRole)
        throw Refusal(u"系统管理员不能修改！"_s);
}

void modifyRole(Context &ctx, const QString &code, const QString &name, const RightsTree &tree)
{
    Gate::roles(ctx);
    Transaction tx(ctx.db);
    checkRoleModifiable(ctx, code);
    const QString cleaned = checkRoleName(name);
    const RoleRights rights = rightsStrings(tree);
    QStringList sets{u"r_name = ?"_s};
    SqlParams values{cleaned};
    for (const QString &column : rightsColumns()) {
        sets << column + u" = ?"_s;
        values << rights.value(column);
    }
    // The code goes last because its placeholder, in the where clause, follows those of the set
    // list.
    values << code;
    ctx.db.runSql(u"update jxc_role set %1 where r_sn = ?"_s.arg(sets.join(u", "_s)), values);
    tx.commit();
}

QString deleteRoleQuestion()
{
    return u"您确定要删除选中的角色吗？"_s;
}

void checkRoleDeletable(Context &ctx, const QString &code)
{
    Gate::roles(ctx);
    requireRole(ctx, code);
    // The use check comes first, so an administrator role that some operator holds is refused as
    // in use, not as the administrator role.
    if (ctx.db.queryValue(u"select count(*) from jxc_admin where r_sn = ?"_s, {code}).toInt() > 0)
        throw Refusal(u"该角色已在使用，不能删除！"_s);
    if (code == kAdminRole)
        throw Refusal(u"系统管理员不能删除！"_s);
}

void deleteRole(Context &ctx, const QString &code)
{
    Transaction tx(ctx.db);
    // The check runs inside the transaction of the delete, so both work on one state of the
    // operators table.
    checkRoleDeletable(ctx, code);
    ctx.db.runSql(u"delete from jxc_role where r_sn = ?"_s, {code});
    tx.commit();
}
