/*
 * Prepares statistics for printing in two ways: as the form of one row's document, filled with
 * that document's own data, or as a list report of the rows passed in. Both only build and return
 * a value; showing the preview is left to the caller. The list has two layouts, chosen by whether
 * the view has margins.
 */
#include "StatisticsPrint.h"

#include "core/Context.h"
#include "reports/DocumentPrint.h"
#include "reports/ReportTemplate.h"

using namespace Qt::StringLiterals;

std::optional<PrintJob> statisticsDocumentJob(Context &ctx, StatisticsView view, const QString &number,
                                              QString *problem)
{
    // The right is checked before anything of the document is read.
    requireStatisticsRight(ctx, view);
    // The number decides the form. An empty form means that this view does not open such
    // documents, and the caller gets nothing, with `problem` left untouched.
    const QString form = statisticsView(view).formOf(number);
    if (form.isEmpty())
        return std::nullopt;
    PrintJob job;
    // Built afresh for every document, so no partner of an earlier one stays.
    job.variables = documentPrintVariables(ctx, number);
    job.data = documentPrintData(ctx, number);
    job.report = loadDocumentTemplate(ctx.db.homeDir(), form, problem);
    return job;
}

ListReport statisticsListReport(StatisticsView view, const QString &title, const QString &from, const QString &to,
                                const QList<StatisticsRow> &rows, const QDateTime &printedAt)
{
    const StatisticsViewInfo &info = statisticsView(view);
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    ListReport list;
    list.title = title;
    list.headerLines = {u"打印时间："_s + printedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                        u"统计日期："_s + from + u"至"_s + to};
    list.totalsCaption = u"合计"_s;
    list.showCount = true;
    if (info.margins) {
        // Column definitions and row values are matched by position, so a change to one needs the
        // same change in the other. The order differs from the grid's: price comes before
        // quantity, and the costs come last. Date, unit, spec and colour are not printed here.
        list.columns = {{u"单据号"_s, 30}, {u"客户名称"_s, 30}, {u"商品编号"_s, 20},
                        {u"商品名称"_s, 30}, {u"销售单价"_s, 18, right, false, 2},
                        {u"数量"_s, 15, right, true, -1}, {u"销售额"_s, 20, right, true, 2},
                        {u"毛利"_s, 20, right, true, 2}, {u"成本价"_s, 18, right, false, 2},
                        {u"成本额"_s, 20, right, true, 2}};
        for (const StatisticsRow &r : rows)
            list.rows << QVariantList{r.number, r.partner, r.code, r.name, r.price.variant(),
                                      r.quantity.variant(), r.amount.variant(), r.profit.variant(),
                                      r.cost.variant(), r.costAmount.variant()};
        return list;
    }
    // The date is printed in this layout, under a caption that the view supplies; unit, spec and
    // colour stay out.
    list.columns = {{u"单据号"_s, 30}, {info.printDateCaption, 20}, {u"相关单位"_s, 30},
                    {u"商品编号"_s, 20}, {u"商品名称"_s, 30}, {u"单价"_s, 18, right, false, 2},
                    {u"数量"_s, 15, right, true, -1}, {u"总金额"_s, 20, right, true, 2}};
    for (const StatisticsRow &r : rows)
        list.rows << QVariantList{r.number, r.date, r.partner, r.code, r.name, r.price.variant(),
                                  r.quantity.variant(), r.amount.variant()};
    return list;
}
