// report stock | stock-movements | stock-alarm | inventory-detail | inventory-summary,
// and export of the same rows: the stock windows' lists as their filters give them.

#include "Cli.h"
#include "CliSheets.h"

#include "stock/InventoryReports.h"
#include "stock/StockQueries.h"

#include <QDate>

namespace {

// A list's sheet from its view's columns and each row's cells in their order,
// less the columns named in `dropped` (by field); the numbers go out as the
// exact Decimals the cells hold.
template<typename Row>
SheetData viewSheet(const QString &name, const QList<ViewColumn> &columns, const QList<Row> &rows,
                    QVariantList (*cells)(const Row &), const QStringList &dropped = {})
{
    SheetData sheet;
    sheet.name = name;
    // Holds the positions of the columns that stay. With columns code, priceIn, name and priceIn
    // dropped, it becomes 0 and 2, and each row then gives its cells 0 and 2, so headings and
    // values stay aligned.
    QList<int> kept;
    for (int c = 0; c < columns.size(); ++c) {
        if (dropped.contains(columns[c].field))
            continue;
        kept << c;
        sheet.headings << columns[c].caption;
    }
    for (const Row &r : rows) {
        // The cells function fills all columns, including dropped ones, in the order of the column
        // list; the selection happens only here.
        const QVariantList all = cells(r);
        QVariantList row;
        // value() returns an invalid QVariant when a row has fewer cells than there are columns,
        // so the row keeps its width.
        for (int c : kept)
            row << all.value(c);
        sheet.rows << row;
    }
    return sheet;
}

SheetData stockSheet(CliRun &run)
{
    const QString classCode = run.option(QStringLiteral("--class"));
    const QString key = run.option(QStringLiteral("--key"));
    run.finish();
    const QList<StockQueryRow> rows = stockQuery(*run.ctx, classCode, key);
    // A role that may not see costs gets the list without them.
    const QStringList costs = stockQueryShowsCost(*run.ctx)
                                  ? QStringList()
                                  : QStringList{QStringLiteral("priceIn"), QStringLiteral("averageCost")};
    return viewSheet(QStringLiteral("库存查询"), stockQueryColumns(), rows, &stockQueryCells, costs);
}

SheetData movementsSheet(CliRun &run)
{
    // An empty --goods counts as missing, and the check stops the command before the stock is
    // queried.
    const QString goods = run.option(QStringLiteral("--goods"));
    if (goods.isEmpty())
        throw UsageError{QStringLiteral("--goods GOODS is required")};
    const DateRange range = run.windowRangeOptions();
    run.finish();
    return viewSheet(QStringLiteral("商品库存明细表"), stockMovementColumns(),
                     stockMovements(*run.ctx, goods, range.from, range.to), &stockMovementCells);
}

SheetData alarmSheet(CliRun &run)
{
    const QString key = run.option(QStringLiteral("--key"));
    run.finish();
    return viewSheet(QStringLiteral("库存报警"), stockAlarmColumns(), stockAlarm(*run.ctx, key), &stockAlarmCells);
}

// Reads the options common to the detail and summary lists and also ends the argument parsing, so
// it may run only once per command and after any other argument has been taken.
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
    // The grid's bands prefix the captions that repeat under several bands.
    return viewSheet(QStringLiteral("进销存明细表"), inventoryDetailColumns(),
                     inventoryDetail(*run.ctx, inventoryFilter(run)), &inventoryDetailCells);
}

SheetData summarySheet(CliRun &run)
{
    // Same filter as the detail list; only the columns, the query and the cells function differ.
    return viewSheet(QStringLiteral("进销存汇总表"), inventorySummaryColumns(),
                     inventorySummary(*run.ctx, inventoryFilter(run)), &inventorySummaryCells);
}

// One row describes a list for its report command, its export command and the list of names.
struct StockList
{
    // Plain literals and function pointers let the compiler initialise the table as a constant, so
    // it is ready when the registrations below read it during static construction.
    const char *name;
    const char16_t *title;
    const char *options;
    SheetData (*sheet)(CliRun &);
};

// A row's position is the number used in Registration<I>. Inserting a row in the middle shifts the
// later ones, and a row added at the end needs another reg object.
const StockList kLists[] = {
    {"stock", u"库存查询", "[--class CLASSCODE] [--key T]", &stockSheet},
    {"stock-movements", u"商品库存明细表", "--goods GOODS [--from D] [--to D]", &movementsSheet},
    {"stock-alarm", u"库存报警", "[--key T]", &alarmSheet},
    {"inventory-detail", u"进销存明细表", "[--from D] [--to D] [--class CLASSCODE] [--key T]", &detailSheet},
    {"inventory-summary", u"进销存汇总表", "[--from D] [--to D] [--class CLASSCODE] [--key T]", &summarySheet},
};

// The index is a template parameter because a handler gets only the CliRun; it picks the sheet
// function from the table.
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
    // Must precede the sheet function, as those call run.finish(). With "export stock out.csv
    // --key T", out.csv is taken here and --key in stockSheet().
    const QString path = run.positional(QStringLiteral("FILE"));
    const SheetData sheet = kLists[I].sheet(run);
    writeSheetFile(path, sheet);
    return ExitCode::Done;
}

// Registers both commands of one row, so "report stock" and "export stock" share their options,
// with FILE put in front for the export.
template<int I>
struct Registration
{
    CliRegistration report{{QStringLiteral("report ") + QLatin1String(kLists[I].name),
                            QLatin1String(kLists[I].options), true, &reportOne<I>, false}};
    CliRegistration exportFile{{QStringLiteral("export ") + QLatin1String(kLists[I].name),
                                QStringLiteral("FILE (.xls, .xlsx or .csv) ") + QLatin1String(kLists[I].options),
                                true, &exportOne<I>, false}};
};

// The numbers must cover all rows of kLists: the names below loop over the whole table, so a row
// left out here would be named there without having a command.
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
