// report inbound-stats | inbound-returns-stats | outbound-stats |
// outbound-returns-stats | supplier-statement | customer-statement |
// sales-margin, and export of the same rows: the statistics windows' grids as
// their filters give them.

#include "Cli.h"
#include "CliSheets.h"

#include "statistics/StatisticsViews.h"

#include <QDate>

namespace {

// The grid's columns in the window's order; numbers stay numbers.
SheetData statisticsSheet(CliRun &run, StatisticsView view)
{
    // Besides the caption, this entry decides the layout: margins selects the sales-margin
    // columns, and dateCaption heads the date column of the other views.
    const StatisticsViewInfo &info = statisticsView(view);
    StatisticsFilter filter;
    // All options have to be taken before run.finish(), and the query runs only after it.
    const DateRange range = run.windowRangeOptions();
    filter.from = range.from;
    filter.to = range.to;
    filter.partner = run.option(QStringLiteral("--partner"));
    filter.key = run.option(QStringLiteral("--key"));
    run.finish();

    const QList<StatisticsRow> rows = statisticsRows(*run.ctx, view, filter);
    SheetData sheet;
    sheet.name = info.caption;
    // The margin grid has 14 columns with cost and profit, the common grid below 11. In both,
    // headings and row cells are tied by position alone, so a column added or moved in one list
    // must be changed in the other as well.
    if (info.margins) {
        sheet.headings = {QStringLiteral("单据号"), QStringLiteral("客户名称"), QStringLiteral("商品编号"),
                          QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("成本价"),
                          QStringLiteral("成本额"), QStringLiteral("销售价"), QStringLiteral("销售额"),
                          QStringLiteral("毛利"), QStringLiteral("销售日期"), QStringLiteral("单位"),
                          QStringLiteral("规格型号"), QStringLiteral("颜色")};
        for (const StatisticsRow &r : rows)
            sheet.rows << QVariantList{r.number, r.partner, r.code, r.name, r.quantity.variant(),
                                       r.cost.variant(), r.costAmount.variant(), r.price.variant(),
                                       r.amount.variant(), r.profit.variant(), r.date, r.unit, r.spec, r.color};
        return sheet;
    }
    // Only the second heading varies between the views sharing this layout; the date stands here
    // right after the document number, not after the profit as in the margin grid.
    sheet.headings = {QStringLiteral("单据号"), info.dateCaption, QStringLiteral("相关单位"),
                      QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                      QStringLiteral("数量"), QStringLiteral("总金额"), QStringLiteral("单位"),
                      QStringLiteral("规格型号"), QStringLiteral("颜色")};
    for (const StatisticsRow &r : rows)
        sheet.rows << QVariantList{r.number, r.date, r.partner, r.code, r.name, r.price.variant(),
                                   r.quantity.variant(), r.amount.variant(), r.unit, r.spec, r.color};
    return sheet;
}

// The view is a template parameter because a handler receives nothing but the CliRun; each view
// thus gets a function of its own to register.
template<StatisticsView V>
int reportOne(CliRun &run)
{
    const SheetData sheet = statisticsSheet(run, V);
    printSheet(run, sheet);
    return ExitCode::Done;
}

template<StatisticsView V>
int exportOne(CliRun &run)
{
    // FILE must be taken before statisticsSheet(), which ends the argument parsing. Writing comes
    // last, so a failing query leaves the file alone.
    const QString path = run.positional(QStringLiteral("FILE"));
    const SheetData sheet = statisticsSheet(run, V);
    writeSheetFile(path, sheet);
    return ExitCode::Done;
}

// Defined above the reg objects because their constructors copy it, and construction follows the
// order in this file.
const QString kOptions = QStringLiteral("[--from D] [--to D] [--partner CODE|dDEPARTMENT] [--key T]");

// One object registers both commands of a view, so report and export keep the same name and
// options.
template<StatisticsView V>
struct Registration
{
    // statisticsView() is called here during static construction, so its table has to be usable
    // before main() starts.
    CliRegistration report{{QStringLiteral("report ") + statisticsView(V).cliName, kOptions, true, &reportOne<V>, false}};
    CliRegistration exportFile{{QStringLiteral("export ") + statisticsView(V).cliName,
                                QStringLiteral("FILE (.xls, .xlsx or .csv) ") + kOptions, true, &exportOne<V>, false}};
};

// A further view needs its own object here to get commands; the list of names below picks it up
// from statisticsViews() by itself.
Registration<StatisticsView::Inbound> reg0;
Registration<StatisticsView::InboundReturns> reg1;
Registration<StatisticsView::Outbound> reg2;
Registration<StatisticsView::OutboundReturns> reg3;
Registration<StatisticsView::ReceiptStatement> reg4;
Registration<StatisticsView::DeliveryStatement> reg5;
Registration<StatisticsView::SalesMargin> reg6;

// Passed as a function, so the views are read when it is called, not while this object is being
// constructed.
CliReportNames names([] {
    QList<CliReportName> lists;
    for (const StatisticsViewInfo &v : statisticsViews())
        lists.append({v.cliName, v.caption});
    return lists;
});

} // namespace
