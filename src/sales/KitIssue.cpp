/*
 * Replaces the lines of an unsaved document with the components of a kit. The kit and the
 * requested number of sets are checked first, then the components are read and compared with
 * stock. A shortage makes the function return a question without touching the lines; the caller
 * asks the user and calls again with confirmed set, which runs all checks afresh before writing.
 */
#include "KitIssue.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentEngine.h"

#include <QSqlQuery>
#include <vector>

KitIssueResult issueKit(Context &ctx, const DocumentKind &kind, const QString &number, const QString &kitCode,
                        Decimal sets, bool confirmed)
{
    EntryLines entry(ctx, kind);
    entry.requireEntryRight();
    Transaction tx(ctx.db);
    const GoodsRow kit = entry.readGoods(kitCode);
    // The kit dialog lists only enabled kits.
    if (!kit.exists || !kit.kit || kit.disabled)
        throw Refusal(QStringLiteral("商品编号不正确"), RefusalField::GoodsCode);
    // This tests the stock of the kit's own goods row; the stock of its components is looked at
    // separately below and leads to a question, not a refusal.
    if (kit.kc <= 0 && !ctx.settings.allowZeroStock())
        throw Refusal(QStringLiteral("库存为零不能销售！"));
    if (sets <= 0)
        throw Refusal(QStringLiteral("数量不能为0或负数，重新输入！"), RefusalField::Quantity);

    struct Component
    {
        QString goods;
        Decimal perKit, stock, price;
    };
    std::vector<Component> components;
    {
        // A component without a goods row gives no line.
        QSqlQuery q = ctx.db.openSelect(
            QStringLiteral("select p.pl_gsn, p.pl_sl, g.g_kc, g.g_sj from jxc_plxx p "
                           "join jxc_goods g on g.g_sn = p.pl_gsn where p.g_sn = ? order by p.id"),
            {kitCode});
        while (q.next())
            components.push_back({q.value(QStringLiteral("pl_gsn")).toString(),
                                  Decimal::fromVariant(q.value(QStringLiteral("pl_sl"))),
                                  Decimal::fromVariant(q.value(QStringLiteral("g_kc"))),
                                  Decimal::fromVariant(q.value(QStringLiteral("g_sj")))});
    }

    KitIssueResult result;
    for (const Component &c : components) {
        // With 10 in stock, 4 per kit and 3 sets, 10 - 12 is -2 and the question is raised; using
        // up the stock exactly gives 0 and raises none. The break keeps it to one question however
        // many components are short.
        if (c.stock - c.perKit * sets < 0) {
            result.questions << QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?");
            break;
        }
    }
    if (!result.questions.isEmpty() && !confirmed)
        return result;
    // A confirmed call may have collected the question again; it is dropped so that the caller
    // does not take the finished issue for one still waiting for an answer.
    result.questions.clear();

    result.note = kit.name + QStringLiteral("：【数量：") + sets.toString() + kind.kitIssueNote;
    QList<LineValues> lines;
    for (const Component &c : components) {
        LineValues line;
        line.goods = c.goods;
        line.price = c.price;
        line.rate = 1;
        // The amount below is computed from this multiplied quantity, so quantity must be set
        // first: 4 per kit, 3 sets and price 2 give quantity 12 and amount 24.
        line.quantity = c.perKit * sets;
        line.amount = line.price * line.quantity;
        lines << line;
    }
    entry.replaceEntryLines(number, lines);
    tx.commit();
    return result;
}
