/*
 * Lists, adds, changes, deletes and copies the operators in jxc_admin. The writes run in a
 * transaction that also contains their checks, and a Refusal thrown on the way leaves before the
 * commit. addOperator and modifyOperator share checkOperatorInput, while addOperator and
 * pasteOperator share insertOperator. modifyOperator also keeps the running session in step when
 * the logged-in operator is the one changed.
 */
#include "Operators.h"

#include "FieldLength.h"
#include "Passwords.h"
#include "Rights.h"
#include "core/CleanText.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "core/Decimal.h"
#include "core/ValueText.h"

using namespace Qt::StringLiterals;

namespace {

// The operator stored under this name can be neither modified nor deleted.
const QString kAdmin = u"admin"_s;

// An operator's row before a change: the id addresses the row in updates, and the name is compared
// with the session and the business tables.
struct StoredOperator
{
    qint64 id = 0;
    QString name;
    QString roleCode;
    QString password;
    Decimal zreoje;
};

// Throws for an unknown code, so callers can use the result without testing it.
StoredOperator loadOperator(Context &ctx, const QString &code)
{
    QSqlQuery q = ctx.db.openSelect(
        u"select id, a_name, r_sn, a_pwd, a_zreoje from jxc_admin where a_sn = ? order by id"_s, {code});
    if (!q.next())
        throw Refusal(u"操作员 %1 不存在！"_s.arg(code));
    return {q.value(0).toLongLong(), valueText(q.value(1)), valueText(q.value(2)), valueText(q.value(3)),
            Decimal::fromVariant(q.value(4))};
}

// listOperators joins each operator to its role, so one saved with an unknown role code would not
// appear in the list.
void requireRoleExists(Context &ctx, const QString &roleCode)
{
    if (ctx.db.queryValue(u"select count(*) from jxc_role where r_sn = ?"_s, {roleCode}).toInt() == 0)
        throw Refusal(u"所属角色不存在！"_s, RefusalField::Role);
}

// The dialog checks of "增加操作员" and "修改操作员", in their order; returns
// the cleaned name. `ownId` is the operator being modified (0 when adding).
// Runs inside the write's transaction, so two programs adding the same name
// at once cannot both pass the duplicate check.
QString checkOperatorInput(Context &ctx, const OperatorInput &input, qint64 ownId)
{
    if (input.name.trimmed().isEmpty())
        throw Refusal(u"用户名称必须填写！"_s, RefusalField::Name);
    refuseControlCharacters(input.name, u"用户名称"_s, false, RefusalField::Name);
    if (input.password.trimmed() != input.confirmation.trimmed())
        throw Refusal(u"两次密码输入不一致！"_s, RefusalField::PasswordConfirm);
    // Cleaned before the duplicate and length checks, so both judge the text that will be stored.
    // The id condition leaves out the operator's own row; without it, saving with an unchanged
    // name would be refused as a duplicate.
    const QString name = cleanSqlText(input.name.trimmed(), CleanForm::Short);
    // "ADMIN" is the same name as "admin", as the login finds it.
    if (ctx.db.queryValue(u"select count(*) from jxc_admin where lower(a_name) = lower(?) and id <> ?"_s,
                          {name, ownId})
            .toInt()
        > 0)
        throw Refusal(u"用户名称不能重复！"_s, RefusalField::Name);
    requireFits(u"jxc_admin"_s, u"a_name"_s, name, u"用户名称"_s, RefusalField::Name);
    requireRoleExists(ctx, input.roleCode);
    return name;
}

// Stores the password exactly as given: addOperator passes a new hash, pasteOperator the value
// copied from another row. Neither the transaction nor the checks are made here; both are up to
// the caller.
QString insertOperator(Context &ctx, const QString &code, const QString &name, const QString &roleCode,
                       Decimal zreoje, const QString &storedPassword)
{
    ctx.db.runSql(u"insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values (?, ?, ?, ?, ?)"_s,
                  {code, name, roleCode, zreoje.toVariant(), storedPassword});
    return code;
}

} // namespace

QList<OperatorRow> listOperators(Context &ctx, const QString &key)
{
    Gate::operators(ctx);
    const QString k = cleanSqlText(key.trimmed(), CleanForm::Full);
    QList<OperatorRow> rows;
    QSqlQuery q = ctx.db.openSelect(
        u"select a.id, a.a_sn, a.a_name, a.r_sn, b.r_name, a.a_zreoje from jxc_admin a, jxc_role b "
        "where a.r_sn = b.r_sn order by a.id"_s);
    while (q.next()) {
        OperatorRow row{q.value(0).toLongLong(), valueText(q.value(1)), valueText(q.value(2)),
                        valueText(q.value(3)),   valueText(q.value(4)), Decimal::fromVariant(q.value(5))};
        // An empty key keeps every row read. Otherwise a part of the name or code is enough: "01"
        // finds code "0012" as well as "0101".
        if (k.isEmpty() || row.name.contains(k, Qt::CaseInsensitive) || row.code.contains(k, Qt::CaseInsensitive))
            rows.append(row);
    }
    return rows;
}

QString addOperator(Context &ctx, const OperatorInput &input)
{
    Gate::operators(ctx);
    // Opened before the checks so that the duplicate test, the new serial number and the insert
    // belong together.
    Transaction tx(ctx.db);
    const QString name = checkOperatorInput(ctx, input, 0);
    const QString code = insertOperator(ctx, newSerialNo(ctx.db, u"jxc_admin"_s, u"a_sn"_s), name,
                                        input.roleCode, input.zreoje, Passwords::hash(input.password));
    tx.commit();
    return code;
}

void checkOperatorModifiable(Context &ctx, const QString &code)
{
    if (loadOperator(ctx, code).name == kAdmin)
        throw Refusal(u"系统管理员不能修改！"_s);
}

void modifyOperator(Context &ctx, const QString &code, const OperatorInput &input)
{
    Gate::operators(ctx);
    Transaction tx(ctx.db);
    // Read before the update, because the old name is needed afterwards to recognise the logged-in
    // operator.
    const StoredOperator before = loadOperator(ctx, code);
    if (before.name == kAdmin)
        throw Refusal(u"系统管理员不能修改！"_s);
    const QString name = checkOperatorInput(ctx, input, before.id);
    ctx.db.runSql(u"update jxc_admin set a_name = ?, r_sn = ?, a_zreoje = ? where id = ?"_s,
                  {name, input.roleCode, input.zreoje.toVariant(), before.id});
    // An empty password means that the stored one stays; name and role are saved either way.
    if (!input.password.isEmpty())
        ctx.db.runSql(u"update jxc_admin set a_pwd = ? where id = ?"_s, {Passwords::hash(input.password), before.id});
    tx.commit();
    // Whoever is logged in keeps working under the name and role now stored,
    // so later rows and permission checks follow the change.
    if (ctx.session.operatorName == before.name) {
        // Done only after the commit, so a failed write does not leave the session with a name or
        // role that was never stored.
        ctx.session.operatorName = name;
        ctx.session.roleCode = input.roleCode;
    }
}

QString deleteOperatorQuestion()
{
    return u"您确定要删除当前操作员吗！"_s;
}

void checkOperatorDeletable(Context &ctx, const QString &code)
{
    Gate::operators(ctx);
    const StoredOperator op = loadOperator(ctx, code);
    // Both tables refer to the operator by name, not by code, so the count has to use the stored
    // name. One row in either is enough to refuse.
    const int used = ctx.db.queryValue(u"select count(*) from jxc_jhd where a_name = ?"_s, {op.name}).toInt()
                     + ctx.db.queryValue(u"select count(*) from jxc_lsxsd where a_name = ?"_s, {op.name}).toInt();
    if (used > 0)
        throw Refusal(u"该操作员已发生过业务，不能删除！"_s);
    // Tested after the usage count, so an administrator with recorded business gets the message
    // about business first.
    if (op.name == kAdmin)
        throw Refusal(u"系统管理员不能删除！"_s);
}

void deleteOperator(Context &ctx, const QString &code)
{
    Transaction tx(ctx.db);
    // Runs the permission and usage checks inside the transaction, so the delete does not depend
    // on the caller having asked earlier.
    checkOperatorDeletable(ctx, code);
    ctx.db.runSql(u"delete from jxc_admin where a_sn = ?"_s, {code});
    tx.commit();
}

CopiedOperator copyOperator(Context &ctx, const QString &code)
{
    Gate::operators(ctx);
    const StoredOperator op = loadOperator(ctx, code);
    // Nothing is written yet. The password is taken over in its stored form, so the pasted
    // operator logs in with the same password as the original.
    return {u"复制 "_s + op.name, op.roleCode, op.password, op.zreoje};
}

QString pasteOperator(Context &ctx, const CopiedOperator &copied)
{
    Gate::operators(ctx);
    Transaction tx(ctx.db);
    const QString code = newSerialNo(ctx.db, u"jxc_admin"_s, u"a_sn"_s);
    // Appending the new code tells repeated pastes of one copy apart: "复制 abc" pasted under code
    // 0005 becomes "复制 abc0005". The name grows by this, hence the length check that follows.
    const QString name = copied.name + code;
    requireFits(u"jxc_admin"_s, u"a_name"_s, name, u"用户名称"_s, RefusalField::Name);
    insertOperator(ctx, code, name, copied.roleCode, copied.zreoje, copied.storedPassword);
    tx.commit();
    return code;
}
