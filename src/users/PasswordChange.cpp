/*
 * Lets the operator named in the session change their password or unlock the screen. Both paths
 * look the stored login up afresh by that name and leave the comparison to Passwords::matches, so
 * hashed and plain rows are accepted alike.
 */
#include "PasswordChange.h"

#include "Login.h"
#include "Passwords.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"

using namespace Qt::StringLiterals;

bool currentOperatorPasswordMatches(Context &ctx, const QString &typed)
{
    const auto stored = findStoredLogin(ctx.db, ctx.session.operatorName);
    // A name without a stored login counts as a mismatch; the && keeps the empty result from being
    // dereferenced.
    return stored && Passwords::matches(typed, stored->password);
}

void changePassword(Context &ctx, const QString &current, const QString &newPassword,
                    const QString &confirmation)
{
    if (newPassword.trimmed() != confirmation.trimmed())
        throw Refusal(u"新密码和验证密码不一致，不能修改密码！"_s, RefusalField::PasswordConfirm);
    // Lookup, check and update share one transaction, and the update comes after both refusals.
    Transaction tx(ctx.db);
    const auto stored = findStoredLogin(ctx.db, ctx.session.operatorName);
    if (!stored || !Passwords::matches(current, stored->password))
        throw Refusal(u"当前密码错误，不能修改密码！"_s, RefusalField::CurrentPassword);
    ctx.db.runSql(u"update jxc_admin set a_pwd = ? where id = ?"_s, {Passwords::hash(newPassword), stored->id});
    tx.commit();
}

QString passwordChangedText()
{
    return u"密码修改成功！"_s;
}

void unlockScreen(Context &ctx, const QString &typed)
{
    if (!currentOperatorPasswordMatches(ctx, typed))
        throw Refusal(u"用户密码错误，请重新输入！"_s);
}
