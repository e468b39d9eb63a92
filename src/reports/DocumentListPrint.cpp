/*
 * Turns the rows of a documents view into a ready print job with eight fixed columns and total
 * lines. Columns and cell values are collected in a ListReport, buildListReport lays that out, and
 * the title, range and sums are then added to the job as variables. The total lines carry
 * placeholders such as [yfhj:2] rather than figures, so a name used there must match a variable
 * inserted at the end.
 */
#include "reports/DocumentListPrint.h"

#include "documents/DocumentKind.h"
#include "documents/DocumentViews.h"

using namespace Qt::StringLiterals;

namespace {

// A column of the list: the view's field and its width in mm.
struct Field
{
    QString name;
    QString caption;
    double width;
    bool money;
};

// A field the view lacks gives an empty caption, so its column still prints, under a blank
// heading.
QString captionOf(const ViewTable &t, const QString &field)
{
    const int c = t.column(field);
    return c < 0 ? QString() : t.columns.at(c).caption;
}

} // namespace

std::optional<PrintJob> documentListJob(const DocumentKind &kind, const ViewTable &shown, const QString &from,
                                        const QString &to, const QString &printedAt, int moneyDecimals)
{
    if (!kind.hasListPrint())
        return std::nullopt;
    const ListPrintTexts &layout = kind.listPrint;
    // The partner's, type's and amounts' captions are those of the grid
    // ("供货商名称" or "客户名称", "应付金额" or "应收金额" …).
    const QList<Field> fields{
        {u"rq"_s, u"日期"_s, 20, false},
        {u"partner_name"_s, captionOf(shown, u"partner_name"_s), 32, false},
        {u"djh"_s, u"单据号"_s, 30, false},
        {u"dtype"_s, captionOf(shown, u"dtype"_s), 20, false},
        {u"yfje"_s, captionOf(shown, u"yfje"_s), 22, true},
        {u"sfje"_s, captionOf(shown, u"sfje"_s), 22, true},
        {u"a_name"_s, u"操作员"_s, 16, false},
        {u"note"_s, u"备注"_s, 28, false},
    };

    ListReport list;
    list.title = shown.title;
    list.headerLines << layout.rangeLabel + from + u"至"_s + to
                     << layout.printedLabel + printedAt;
    for (const Field &f : fields) {
        ListColumn c;
        c.caption = f.caption;
        // The widths add up to 190 mm (20+32+30+20+22+22+16+28), the most that still prints in
        // portrait; widening one column turns the page to landscape.
        c.width = f.width;
        if (f.money) {
            c.align = Qt::AlignRight | Qt::AlignVCenter;
            c.decimals = moneyDecimals;
        }
        list.columns << c;
    }
    for (int r = 0; r < shown.rows.size(); ++r) {
        QVariantList row;
        for (const Field &f : fields)
            row << shown.value(r, f.name);
        list.rows << row;
    }
    // The totals are the exact sums of the printed rows, as variables.
    const auto total = [&](const QString &label, const QString &variable) {
        // arg() binds to the last literal alone, so a % sign in the label is left as it is.
        list.footerLines << label + u"["_s + variable + u":%1]"_s.arg(moneyDecimals);
    };
    total(layout.payableTotal, u"yfhj"_s);
    total(layout.paidTotal, u"sfhj"_s);
    if (!layout.owedTotal.isEmpty())
        total(layout.owedTotal, u"qkhj"_s);

    PrintJob job = buildListReport(list);
    job.variables.insert(u"bTitle"_s, shown.title);
    job.variables.insert(u"date1"_s, from);
    job.variables.insert(u"date2"_s, to);
    job.variables.insert(u"yfhj"_s, shown.sum(u"yfje"_s).toString());
    job.variables.insert(u"sfhj"_s, shown.sum(u"sfje"_s).toString());
    // The same condition as for the footer line, so qkhj is set exactly when it is printed. Its
    // sum comes from wfje, which is not among the printed columns.
    if (!layout.owedTotal.isEmpty())
        job.variables.insert(u"qkhj"_s, shown.sum(u"wfje"_s).toString());
    return job;
}
