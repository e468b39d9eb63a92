/*
 * Reads and writes the component rows of kits in jxc_plxx. Rows for a goods that has no code yet
 * are kept under the placeholder code and told apart by the operator's name; adoptPending later
 * moves them to the real code, or discardPending deletes them. add, changeQuantity and removeRow
 * check the goods entry right first, then open their transaction. adoptPending, discardPending and
 * removeAll make no such check of their own.
 */
#include "GoodsKit.h"

#include "GoodsAccess.h"
#include "MasterText.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"

namespace GoodsKit {

namespace {

// Zero is refused as well as negative amounts, while a fraction such as 0.5 passes.
void requirePositive(Decimal quantity)
{
    if (!(quantity > 0))
        throw Refusal(QStringLiteral("配料数量必须大于0，重新输入！"), RefusalField::Quantity);
}

} // namespace

QList<KitComponent> components(Context &ctx, const QString &kitCode)
{
    // min(id) ties each component to one goods row at most, so a code stored twice cannot double
    // the component. The left join keeps a component whose goods is gone, with empty name, unit
    // and spec.
    QString sql = QStringLiteral("select a.id, a.pl_gsn, b.g_name, b.dw_name, b.gg_name, a.pl_sl from jxc_plxx a "
                                 "left join jxc_goods b on b.id = (select min(id) from jxc_goods where g_sn = a.pl_gsn) "
                                 "where a.g_sn = ?");
    SqlParams params{kitCode};
    // Several operators can be entering a new kit at the same time, all under the one placeholder
    // code; only the name separates their rows.
    if (kitCode == placeholderCode) {
        sql += QStringLiteral(" and a.a_name = ?");
        params << ctx.session.operatorName;
    }
    QList<KitComponent> list;
    QSqlQuery q = ctx.db.openSelect(sql + QStringLiteral(" order by a.id"), params);
    while (q.next()) {
        KitComponent c;
        c.id = q.value(0).toInt();
        c.code = q.value(1).toString();
        c.name = q.value(2).toString();
        c.unit = q.value(3).toString();
        c.spec = q.value(4).toString();
        c.quantity = Decimal::fromVariant(q.value(5));
        list.append(c);
    }
    return list;
}

int add(Context &ctx, const QString &kitCode, const QString &componentCode, Decimal quantity)
{
    requireGoodsEntry(ctx);
    requirePositive(quantity);
    Transaction tx(ctx.db);
    // The picker offers only goods that exist; a code from elsewhere must too.
    const QString component =
        MasterText::storedSpelling(ctx, QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), componentCode.trimmed());
    // The empty test stands on its own because the look-up would accept an empty code if a goods
    // row had one.
    if (componentCode.trimmed().isEmpty() || component.isNull())
        throw Refusal(QStringLiteral("配料商品“%1”不存在！").arg(componentCode));
    QSqlQuery q = ctx.db.prepare(QStringLiteral("insert into jxc_plxx (g_sn, pl_gsn, pl_sl, a_name) values (?, ?, ?, ?)"));
    Database::exec(q, {kitCode, component, quantity.toVariant(), MasterText::stored(ctx.session.operatorName)});
    const int id = int(ctx.db.lastInsertId(q));
    tx.commit();
    return id;
}

void changeQuantity(Context &ctx, int rowId, Decimal quantity)
{
    requireGoodsEntry(ctx);
    requirePositive(quantity);
    Transaction tx(ctx.db);
    // The row id alone selects the row, so pending and already adopted components are changed
    // alike.
    ctx.db.runSql(QStringLiteral("update jxc_plxx set pl_sl = ? where id = ?"), {quantity.toVariant(), rowId});
    tx.commit();
}

void removeRow(Context &ctx, int rowId)
{
    requireGoodsEntry(ctx);
    Transaction tx(ctx.db);
    ctx.db.runSql(QStringLiteral("delete from jxc_plxx where id = ?"), {rowId});
    tx.commit();
}

void adoptPending(Context &ctx, const QString &kitCode)
{
    Transaction tx(ctx.db);
    // Only the kit code changes: the rows keep their ids, and with them the order in which
    // components lists them.
    ctx.db.runSql(QStringLiteral("update jxc_plxx set g_sn = ? where g_sn = ? and a_name = ?"),
                  {kitCode, placeholderCode, ctx.session.operatorName});
    tx.commit();
}

void discardPending(Context &ctx)
{
    Transaction tx(ctx.db);
    ctx.db.runSql(QStringLiteral("delete from jxc_plxx where g_sn = ? and a_name = ?"),
                  {placeholderCode, ctx.session.operatorName});
    tx.commit();
}

void removeAll(Context &ctx, const QString &kitCode)
{
    Transaction tx(ctx.db);
    // Takes the rows of every operator under this code. Pending rows therefore go through
    // discardPending, which also filters by name.
    ctx.db.runSql(QStringLiteral("delete from jxc_plxx where g_sn = ?"), {kitCode});
    tx.commit();
}

} // namespace GoodsKit
