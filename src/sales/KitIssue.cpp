#include "KitIssue.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "documents/DocumentEngine.h"

#include <QSqlQuery>
#include <vector>

KitIssueResult issueKit(Context &ctx, const DocumentKind &kind, const QString &number, const QString &kitCode,
                        double sets, bool confirmed)
{
    DocumentEngine engine(ctx, kind);
    const GoodsRow kit = engine.readGoods(kitCode);
    if (!kit.exists || !kit.kit)
        throw Refusal(QStringLiteral("商品编号不正确"));
    if (kit.kc <= 0 && !ctx.settings.paramOn(QStringLiteral("cs_kc")))
        throw Refusal(QStringLiteral("库存为零不能销售！"));
    if (sets <= 0)
        throw Refusal(QStringLiteral("数量不能为0或负数，重新输入！"));

    struct Component
    {
        QString goods;
        double perKit, stock, price;
    };
    std::vector<Component> components;
    {
        // A component without a goods row gives no line.
        QSqlQuery q = ctx.db.openSelect(
            QStringLiteral("select p.pl_gsn, p.pl_sl, g.g_kc, g.g_sj from jxc_plxx p "
                           "join jxc_goods g on g.g_sn = p.pl_gsn where p.g_sn = ? order by p.id"),
            {kitCode});
        while (q.next())
            components.push_back({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                                  q.value(3).toDouble()});
    }

    KitIssueResult result;
    for (const Component &c : components) {
        if (c.stock - c.perKit * sets < 0) {
            result.questions << QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?");
            break;
        }
    }
    if (!result.questions.isEmpty() && !confirmed)
        return result;
    result.questions.clear();

    const bool requisition = kind.code == QLatin1String("LY");
    result.note = kit.name + QStringLiteral("：【数量：") + decimalText(sets)
                  + (requisition ? QStringLiteral("】  配料领用出库。") : QStringLiteral("】 配料出库。"));

    Transaction tx(ctx.db);
    engine.deleteEntryLines(number);
    for (const Component &c : components) {
        LineValues line;
        line.goods = c.goods;
        line.price = c.price;
        line.rate = 1;
        line.quantity = c.perKit * sets;
        line.amount = c.price * c.perKit * sets;
        engine.insertLine(number, line, ctx.session.operatorName);
    }
    tx.commit();
    return result;
}
