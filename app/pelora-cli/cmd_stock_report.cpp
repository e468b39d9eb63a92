// report stock | stock-movements | stock-alarm | inventory-detail | inventory-summary,
// and export of the same rows: the stock windows' lists as their filters give them.

#include "Cli.h"
#include "CliSheets.h"

#include "stock/InventoryReports.h"
#include "stock/StockQueries.h"

#include <QDate>

namespace {

QVariant num(Decimal d)
{
    return d.variant();
}

SheetData stockSheet(CliRun &run)
{
    const QString classCode = run.option(QStringLiteral("--class"));
    const QString key = run.option(QStringLiteral("--key"));
    run.finish();
    const QList<StockQueryRow> rows = stockQuery(*run.ctx, classCode, key);
    const bool cost = stockQueryShowsCost(*run.ctx);
    SheetData sheet;
    sheet.name = QStringLiteral("库存查询");
    sheet.headings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("所在货架"),
                      QStringLiteral("商品类别"), QStringLiteral("单位"), QStringLiteral("产品规格"),
                      QStringLiteral("颜色"), QStringLiteral("最低库存"), QStringLiteral("当前库存"),
                      QStringLiteral("禁用")};
    if (cost)
        sheet.headings << QStringLiteral("预设进价") << QStringLiteral("平均进价");
    sheet.headings << QStringLiteral("预设售价") << QStringLiteral("名称简码") << QStringLiteral("产品产地")
                   << QStringLiteral("备注");
    for (const StockQueryRow &r : rows) {
        QVariantList v{r.code, r.name, r.shelf, r.className, r.unit, r.spec, r.color, num(r.minStock), num(r.stock),
                       r.disabled ? QStringLiteral("True") : QStringLiteral("False")};
        if (cost)
            v << num(r.priceIn) << num(r.averageCost);
        v << num(r.priceOut) << r.initials << r.origin << r.note;
        sheet.rows << v;
    }
    return sheet;
}

SheetData movementsSheet(CliRun &run)
{
    const QString goods = run.option(QStringLiteral("--goods"));
    if (goods.isEmpty())
        throw UsageError{QStringLiteral("--goods GOODS is required")};
    const DateRange range = run.windowRangeOptions();
    run.finish();
    const QList<StockMovementRow> rows = stockMovements(*run.ctx, goods, range.from, range.to);
    SheetData sheet;
    sheet.name = QStringLiteral("商品库存明细表");
    sheet.headings = {QStringLiteral("单据号"), QStringLiteral("开单日期"), QStringLiteral("商品编号"),
                      QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                      QStringLiteral("颜色"), QStringLiteral("数量"), QStringLiteral("相关单位")};
    for (const StockMovementRow &r : rows)
        sheet.rows << QVariantList{r.number, r.date, r.code, r.name, r.unit, r.spec, r.color, num(r.quantity),
                                   r.partner};
    return sheet;
}

SheetData alarmSheet(CliRun &run)
{
    const QString key = run.option(QStringLiteral("--key"));
    run.finish();
    const QList<StockAlarmRow> rows = stockAlarm(*run.ctx, key);
    SheetData sheet;
    sheet.name = QStringLiteral("库存报警");
    sheet.headings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                      QStringLiteral("规格型号"), QStringLiteral("颜色"), QStringLiteral("当前库存"),
                      QStringLiteral("最低库存")};
    for (const StockAlarmRow &r : rows)
        sheet.rows << QVariantList{r.code, r.name, r.unit, r.spec, r.color, num(r.stock), num(r.minStock)};
    return sheet;
}

InventoryFilter inventoryFilter(CliRun &run)
{
    InventoryFilter f;
    const DateRange range = run.windowRangeOptions();
    f.from = range.from;
    f.to = range.to;
    f.classCode = run.option(QStringLiteral("--class"));
    f.key = run.option(QStringLiteral("--key"));
    run.finish();
    return f;
}

SheetData detailSheet(CliRun &run)
{
    const QList<InventoryDetailRow> rows = inventoryDetail(*run.ctx, inventoryFilter(run));
    SheetData sheet;
    sheet.name = QStringLiteral("进销存明细表");
    // The grid's bands prefix the captions that repeat under several bands.
    sheet.headings = {QStringLiteral("商品类别"), QStringLiteral("单据号"), QStringLiteral("开单日期"),
                      QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                      QStringLiteral("相关单位"), QStringLiteral("规格型号"), QStringLiteral("单据类型"),
                      QStringLiteral("入库单价"), QStringLiteral("入库数量"), QStringLiteral("入库金额"),
                      QStringLiteral("出库单价"), QStringLiteral("出库数量"), QStringLiteral("出库金额"),
                      QStringLiteral("结存数量"), QStringLiteral("结存单价"), QStringLiteral("结存金额"),
                      QStringLiteral("审核人"), QStringLiteral("审核日期"), QStringLiteral("操作员"),
                      QStringLiteral("备注")};
    for (const InventoryDetailRow &r : rows)
        sheet.rows << QVariantList{r.className, r.number, r.date, r.code, r.name, r.unit, r.partner, r.spec,
                                   r.typeText, num(r.inPrice), num(r.inQuantity), num(r.inAmount),
                                   num(r.outPrice), num(r.outQuantity), num(r.outAmount),
                                   num(r.balanceQuantity), num(r.balancePrice), num(r.balanceAmount),
                                   r.checker, r.checkDate, r.operatorName, r.note};
    return sheet;
}

SheetData summarySheet(CliRun &run)
{
    const QList<InventorySummaryRow> rows = inventorySummary(*run.ctx, inventoryFilter(run));
    SheetData sheet;
    sheet.name = QStringLiteral("进销存汇总表");
    sheet.headings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                      QStringLiteral("规格型号"), QStringLiteral("颜色"), QStringLiteral("类别名称"),
                      QStringLiteral("上期结存数量"), QStringLiteral("上期结存金额"),
                      QStringLiteral("本期入库数量"), QStringLiteral("本期入库金额"),
                      QStringLiteral("本期出库数量"), QStringLiteral("本期出库金额"),
                      QStringLiteral("期末存量数量"), QStringLiteral("期末存量金额")};
    for (const InventorySummaryRow &r : rows)
        sheet.rows << QVariantList{r.code, r.name, r.unit, r.spec, r.color, r.className,
                                   num(r.openingQuantity), num(r.openingAmount), num(r.inQuantity),
                                   num(r.inAmount), num(r.outQuantity), num(r.outAmount),
                                   num(r.closingQuantity), num(r.closingAmount)};
    return sheet;
}

struct StockList
{
    const char *name;
    const char16_t *title;
    const char *options;
    SheetData (*sheet)(CliRun &);
};

const StockList kLists[] = {
    {"stock", u"库存查询", "[--class CLASSCODE] [--key T]", &stockSheet},
    {"stock-movements", u"商品库存明细表", "--goods GOODS [--from D] [--to D]", &movementsSheet},
    {"stock-alarm", u"库存报警", "[--key T]", &alarmSheet},
    {"inventory-detail", u"进销存明细表", "[--from D] [--to D] [--class CLASSCODE] [--key T]", &detailSheet},
    {"inventory-summary", u"进销存汇总表", "[--from D] [--to D] [--class CLASSCODE] [--key T]", &summarySheet},
};

template<int I>
int reportOne(CliRun &run)
{
    const SheetData sheet = kLists[I].sheet(run);
    printSheet(run, sheet);
    return ExitCode::Done;
}

template<int I>
int exportOne(CliRun &run)
{
    const QString path = run.positional(QStringLiteral("FILE"));
    const SheetData sheet = kLists[I].sheet(run);
    writeSheetFile(path, sheet);
    return ExitCode::Done;
}

template<int I>
struct Registration
{
    CliRegistration report{{QStringLiteral("report ") + QLatin1String(kLists[I].name),
                            QLatin1String(kLists[I].options), true, &reportOne<I>, false}};
    CliRegistration exportFile{{QStringLiteral("export ") + QLatin1String(kLists[I].name),
                                QStringLiteral("FILE (.xls, .xlsx or .csv) ") + QLatin1String(kLists[I].options),
                                true, &exportOne<I>, false}};
};

Registration<0> reg0;
Registration<1> reg1;
Registration<2> reg2;
Registration<3> reg3;
Registration<4> reg4;

CliReportNames names([] {
    QList<CliReportName> lists;
    for (const StockList &l : kLists)
        lists.append({QLatin1String(l.name), QString::fromUtf16(l.title)});
    return lists;
});

} // namespace
