/*
 * Empties the open account set to one of three depths and writes the setup guide's company texts.
 * Both writers check the right, make their changes in one transaction and reload the system
 * parameters after the commit. runCleanup takes no safety copy itself, so a caller that wants one
 * calls cleanupSafetyCopy first.
 */
#include "Cleanup.h"

#include "core/CleanText.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/Schema.h"
#include "core/StockLedger.h"
#include "core/SystemParameters.h"
#include "maintenance/YearEnd.h"
#include "users/FieldLength.h"
#include "users/Passwords.h"
#include "users/Rights.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

void requireCleanupRight(Context &ctx)
{
    requireRight(ctx, u"qtcz"_s, {11}, u"数据清理！"_s);
}

// Goods keep their stock while the ledger empties: an opening row per goods
// carries stock, average cost and value, so a replay starts where the goods
// stand. Read before the ledger goes: the value is what the ledger carried,
// not stock × a rounded average.
QList<QPair<QString, StockState>> keptStock(Context &ctx)
{
    QList<QPair<QString, StockState>> kept;
    QSqlQuery q = ctx.db.openSelect(u"select g_sn, g_kc, g_pjjj from jxc_goods order by id"_s);
    while (q.next()) {
        StockState s;
        s.kc = Decimal::fromVariant(q.value(1));
        s.pjjj = Decimal::fromVariant(q.value(2));
        // The newest ledger row is trusted only if its quantity equals the goods row's; without
        // one, or when they differ, the value falls back to stock × average. With 3 pieces worth
        // 10.00 and an average stored as 3.33, the ledger keeps 10.00 where the product would give
        // 9.99.
        const std::optional<StockState> last = lastStockState(ctx.db, q.value(0).toString());
        s.kczje = last && last->kc == s.kc ? last->kczje : s.kc * s.pjjj;
        // Goods without stock but with an average cost still get a row; only those with both at
        // zero are skipped.
        if (!s.kc.isZero() || !s.pjjj.isZero())
            kept.append({q.value(0).toString(), s});
    }
    return kept;
}

void openKeptStock(Context &ctx, const QList<QPair<QString, StockState>> &kept)
{
    for (const auto &[code, state] : kept)
        writeOpeningStockRow(ctx, code, state);
}

} // namespace

// Matches the exact, case-sensitive text; on false `*kind` keeps its former value.
bool cleanupKindFromName(const QString &name, CleanupKind *kind)
{
    if (name == u"keep-basics"_s)
        *kind = CleanupKind::KeepBasics;
    else if (name == u"keep-goods"_s)
        *kind = CleanupKind::KeepGoods;
    else if (name == u"all"_s)
        *kind = CleanupKind::All;
    else
        return false;
    return true;
}

QString cleanupSafetyCopy(Context &ctx, const CopyProgress &progress, const QDateTime &time)
{
    // Asks for the same right as the cleanup, so no copy is made for an operator who could not go
    // on.
    requireCleanupRight(ctx);
    return safetyCopy(ctx, u"系统数据库"_s, progress, time);
}

void runCleanup(Context &ctx, CleanupKind kind)
{
    requireCleanupRight(ctx);
    {
        // The inner block closes the transaction before the parameters are read again below.
        Transaction tx(ctx.db);
        switch (kind) {
        case CleanupKind::KeepBasics: {
            // Has to stay ahead of the reset, which empties the ledger these values come from.
            const auto kept = keptStock(ctx);
            resetBusinessTables(ctx.db);
            openKeptStock(ctx, kept);
            // Partners keep their balances: each starts its new ledger with it.
            carryAccountsForward(ctx);
            break;
        }
        case CleanupKind::KeepGoods:
            resetBusinessAndPartners(ctx.db);
            // The average cost belongs to the stock that is gone.
            ctx.db.runSql(u"update jxc_goods set g_pjjj = 0"_s);
            break;
        case CleanupKind::All:
            createAllTables(ctx.db);
            // The seed's password never stays on disk in the clear.
            Passwords::hashPlainPasswords(ctx.db);
            break;
        }
        tx.commit();
    }
    loadSystemParameters(ctx);
}

GuideCompany readGuideCompany(Context &ctx)
{
    const XtcsValues v = readSystemSettings(ctx.db);
    return {v.companyName, v.companyShortName, v.companyTele, v.companyAddress};
}

void saveGuideCompany(Context &ctx, const GuideCompany &company)
{
    requireCleanupRight(ctx);
    const QString name = company.name.trimmed();
    // An empty or blank name ends the step silently, dropping the other three texts too.
    if (name.isEmpty())
        return;
    // The four arrays run in parallel: index i means the same text in each, so a new field goes
    // into all of them at one position.
    const QString values[] = {cleanSqlText(name, CleanForm::Short), cleanSqlText(company.shortName.trimmed(), CleanForm::Short),
                              cleanSqlText(company.tele.trimmed(), CleanForm::Short),
                              cleanSqlText(company.address.trimmed(), CleanForm::Short)};
    const char *columns[] = {"c_name", "c_jc", "c_tele", "c_address"};
    const QString labels[] = {u"公司全名"_s, u"公司简称"_s, u"联系电话"_s, u"联系地址"_s};
    const QString fields[] = {RefusalField::CompanyName, RefusalField::CompanyShortName, RefusalField::Tele,
                              RefusalField::Address};
    // Checks the cleaned texts, which are the ones stored, and finishes before the transaction
    // opens, so a refusal leaves the row as it was.
    for (int i = 0; i < 4; ++i) {
        refuseControlCharacters(values[i], labels[i], false, fields[i]);
        requireFits(u"jxc_company"_s, QLatin1String(columns[i]), values[i], labels[i], fields[i]);
    }
    Transaction tx(ctx.db);
    const QString id = ctx.db.queryValue(u"select id from jxc_company order by id limit 1"_s);
    // Without a company row the id is empty and nothing is written.
    if (!id.isEmpty())
        ctx.db.runSql(u"update jxc_company set c_name = ?, c_jc = ?, c_tele = ?, c_address = ? where id = ?"_s,
                      {values[0], values[1], values[2], values[3], id.toLongLong()});
    tx.commit();
    loadSystemParameters(ctx);
}
