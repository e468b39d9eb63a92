// class add, goods add, goods list.

#include "Cli.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsKit.h"
#include "masterdata/GoodsList.h"

#include <QSqlQuery>

// A decimal argument ("12.5"); anything else is a usage error. Shared with cmd_partners.cpp.
double decimalArgument(const QString &option, const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("%1: not a number: %2").arg(option, text)};
    return value;
}

namespace {

GoodsClass classByCode(Context &ctx, const QString &code)
{
    const GoodsClass c = GoodsClassTree::byCode(ctx, code);
    if (c.cid == 0)
        throw Refusal(QStringLiteral("商品类别“%1”不存在！").arg(code));
    return c;
}

int classAdd(CliRun &run)
{
    const QString parent = run.option(QStringLiteral("--parent"));
    const QString name = run.positional(QStringLiteral("NAME"));
    run.finish();
    Context &ctx = *run.ctx;
    const int parentCid = parent.isEmpty() ? GoodsClassTree::rootCid : classByCode(ctx, parent).cid;
    const int cid = GoodsClassTree::create(ctx, parentCid, name);
    run.printResult(GoodsClassTree::byCid(ctx, cid).code);
    return ExitCode::Done;
}

int goodsAdd(CliRun &run)
{
    Context &ctx = *run.ctx;
    GoodsInput in;
    in.name = run.option(QStringLiteral("--name"));
    in.unit = run.option(QStringLiteral("--unit"));
    const QString classCode = run.option(QStringLiteral("--class"));
    in.code = run.option(QStringLiteral("--code"));
    in.spec = run.option(QStringLiteral("--spec"));
    in.color = run.option(QStringLiteral("--color"));
    const QString shelf = run.option(QStringLiteral("--shelf"));
    in.priceIn = decimalArgument(QStringLiteral("--price-in"), run.option(QStringLiteral("--price-in"), QStringLiteral("0")));
    in.priceOut = decimalArgument(QStringLiteral("--price-out"), run.option(QStringLiteral("--price-out"), QStringLiteral("0")));
    const QString minimum = run.option(QStringLiteral("--min"), QStringLiteral("0"));
    in.opening = decimalArgument(QStringLiteral("--opening"), run.option(QStringLiteral("--opening"), QStringLiteral("0")));
    in.maker = run.option(QStringLiteral("--maker"));
    in.note = run.option(QStringLiteral("--note"));
    const QStringList kit = run.options(QStringLiteral("--kit"));
    run.finish();

    bool ok = false;
    in.minStock = minimum.trimmed().toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("--min: not a whole number: %1").arg(minimum)};
    QList<QPair<QString, double>> parts;
    for (const QString &item : kit) {
        const int colon = item.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0)
            throw UsageError{QStringLiteral("--kit GOODS:QTY expected: %1").arg(item)};
        parts.append({item.left(colon), decimalArgument(QStringLiteral("--kit"), item.mid(colon + 1))});
    }

    // As the entry window opens: the first class below the root, the first shelf.
    if (!classCode.isEmpty()) {
        in.classCid = classByCode(ctx, classCode).cid;
    } else {
        for (const GoodsClass &c : GoodsClassTree::all(ctx)) {
            if (c.pid != 0) {
                in.classCid = c.cid;
                break;
            }
        }
        if (in.classCid == 0)
            throw Refusal(QStringLiteral("请添加商品类别！"));
    }
    in.shelf = shelf.isEmpty() ? ctx.db.queryValue(QStringLiteral("select hj_name from jxc_hjxx order by id")) : shelf;
    if (in.code.isEmpty())
        in.code = GoodsEditor::suggestCode(ctx, in.classCid);

    Transaction tx(ctx.db);
    if (!parts.isEmpty()) {
        in.kit = true;
        GoodsKit::discardPending(ctx);   // what an abandoned entry window left behind
        for (const auto &[component, quantity] : parts)
            GoodsKit::add(ctx, GoodsKit::placeholderCode, component, quantity);
    }
    const QString code = GoodsEditor::create(ctx, in);
    tx.commit();
    run.printResult(code);
    return ExitCode::Done;
}

int goodsList(CliRun &run)
{
    const bool all = run.flag(QStringLiteral("--all"));
    run.finish();
    Context &ctx = *run.ctx;
    const QList<GoodsListColumn> columns = GoodsList::columns(ctx);
    QStringList headers;
    for (const GoodsListColumn &c : columns)
        headers << c.caption;
    QList<QStringList> rows;
    QSqlQuery q = GoodsList::open(ctx, all ? GoodsList::Scope::All : GoodsList::Scope::Enabled);
    while (q.next()) {
        QStringList row;
        for (const GoodsListColumn &c : columns)
            row << GoodsList::fieldText(q, c.field);
        rows << row;
    }
    run.printTable(headers, rows);
    return ExitCode::Done;
}

CliRegistration classAddReg({QStringLiteral("class add"), QStringLiteral("NAME [--parent CLASSCODE]"), true, &classAdd});
CliRegistration goodsAddReg({QStringLiteral("goods add"),
                             QStringLiteral("--name N --unit U [--class CLASSCODE] [--code C] [--spec S] [--color C] "
                                            "[--shelf S] [--price-in X] [--price-out Y] [--min N] [--opening Q] "
                                            "[--maker T] [--note T] [--kit GOODS:QTY]..."),
                             true, &goodsAdd});
CliRegistration goodsListReg({QStringLiteral("goods list"), QStringLiteral("[--all]"), true, &goodsList});

} // namespace
