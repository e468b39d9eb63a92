#include "PasswordChange.h"

#include "Passwords.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The first row of that name, as the login finds it; nothing when there is none.
std::optional<std::pair<qint64, QString>> storedPassword(Context &ctx)
{
    QSqlQuery q = ctx.db.openSelect(u"select id, a_pwd from jxc_admin where a_name = ? order by id"_s,
                                    {ctx.session.operatorName});
    if (!q.next())
        return std::nullopt;
    return std::make_pair(q.value(0).toLongLong(), valueText(q.value(1)));
}

} // namespace

bool currentOperatorPasswordMatches(Context &ctx, const QString &typed)
{
    const auto stored = storedPassword(ctx);
    return stored && Passwords::matches(typed, stored->second);
}

void changePassword(Context &ctx, const QString &current, const QString &newPassword,
                    const QString &confirmation)
{
    if (newPassword.trimmed() != confirmation.trimmed())
        throw Refusal(u"新密码和验证密码不一致，不能修改密码！"_s);
    const auto stored = storedPassword(ctx);
    if (!stored || !Passwords::matches(current, stored->second))
        throw Refusal(u"当前密码错误，不能修改密码！"_s);
    Transaction tx(ctx.db);
    ctx.db.runSql(u"update jxc_admin set a_pwd = ? where id = ?"_s, {Passwords::hash(newPassword), stored->first});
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
