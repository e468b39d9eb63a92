/*
 * Turns rows already read by the account windows into print jobs; no query runs here. Each of the
 * three builders fills a ListReport with title, columns, rows and footer totals, then passes it to
 * finish(), which adds the header lines, builds the job and supplies the period. Cells belong to
 * columns by position, so a column added, moved or dropped needs the same change in the row cells.
 */
#include "AccountPrint.h"

#include "EntryTexts.h"
#include "core/DisplayFormats.h"

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCenter = Qt::AlignHCenter | Qt::AlignVCenter;

QString dateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// A total under the rows, exact to the stored decimals and shown with the
// money decimals of the settings.
QString moneyText(Decimal value, int moneySetting)
{
    // Two decimals give the pattern "0.00", none gives a plain "0" without a point.
    const int decimals = displayDecimals(moneySetting);
    return formatNumber(value, decimals > 0 ? u"0."_s + QString(decimals, u'0') : u"0"_s);
}

ListColumn textColumn(const QString &caption, double width, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    ListColumn c;
    c.caption = caption;
    c.width = width;
    c.align = align;
    return c;
}

// A printed column as its view describes it: money right-aligned with the
// money decimals of the settings, quantities right-aligned as they are,
// texts and dates as the caller aligns them.
ListColumn printColumn(const ViewColumn &column, int moneySetting, double width = 26,
                       Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    ListColumn c = textColumn(column.caption, width, column.isNumber() ? kRight : align);
    // Other column types keep the decimals a new ListColumn starts with, so quantities do not take
    // on the money setting.
    if (column.type == ViewValue::Money || column.type == ViewValue::Price)
        c.decimals = displayDecimals(moneySetting);
    return c;
}

// Looks a column up by its field name, so that a print takes caption and type from the view's own
// definition. An unknown field yields a default ViewColumn, not an error.
ViewColumn fieldColumn(const QList<ViewColumn> &columns, const QString &field)
{
    for (const ViewColumn &c : columns)
        if (c.field == field)
            return c;
    return {};
}

// The period as the variables date1 and date2, named in the header line.
PrintJob finish(ListReport &list, const QDate &from, const QDate &to, const QDate &printed)
{
    // [date1] and [date2] are placeholders for the variables inserted below; the day of printing
    // is written straight into the text.
    list.headerLines = {u"统计日期：[date1] 至 [date2]"_s, u"打印日期："_s + dateText(printed)};
    PrintJob job = buildListReport(list);
    job.variables.insert(u"date1"_s, dateText(from));
    job.variables.insert(u"date2"_s, dateText(to));
    return job;
}

} // namespace

PrintJob entryListPrint(EntryKind kind, const QList<EntryRow> &rows, const QDate &from, const QDate &to,
                        int moneySetting, const QDate &printed)
{
    const EntryTexts &t = entryTexts(kind);
    ListReport list;
    list.title = t.printTitle;
    list.columns = {textColumn(u"发生日期"_s, 24, kCenter), textColumn(u"单据编号"_s, 34),
                    printColumn(fieldColumn(entryColumns(kind), u"amount"_s), moneySetting), textColumn(u"备注"_s, 40),
                    textColumn(partnerTraits(entryPartnerKind(kind)).nameLabel, 40),
                    textColumn(u"操作员"_s, 20)};
    // Kinds without a pay heading print six columns, the others a seventh. The row loop repeats
    // the same test so that cells and columns stay equal in number.
    if (!t.payHeading.isEmpty())
        list.columns << textColumn(t.payHeading, 22);
    Decimal total;
    for (const EntryRow &r : rows) {
        QVariantList cells{r.date, r.number, r.amount.variant(), r.note, r.partnerName, r.operatorName};
        if (!t.payHeading.isEmpty())
            cells << r.payMark;
        list.rows << cells;
        // Summed here because the window hands over bare rows; the overview prints below receive
        // their totals ready-made.
        total += r.amount;
    }
    list.footerLines = {u"金额合计："_s + moneyText(total, moneySetting)};
    return finish(list, from, to, printed);
}

PrintJob overviewDetailPrint(OverviewSide side, const OverviewDetail &detail, const QDate &from, const QDate &to,
                             int moneySetting, const QDate &printed)
{
    const QList<ViewColumn> shown = AccountOverview::detailColumns(side);
    ListReport list;
    list.title = AccountOverview::detailTitle(side);
    list.columns = {textColumn(u"发生日期"_s, 22, kCenter)};
    // The fields to print, in print order, with their widths. With the date in front that makes
    // eight columns, and the row cells below have to follow the same order.
    const std::pair<const char16_t *, double> kept[] = {{u"kindText", 26}, {u"partnerName", 36}, {u"number", 32},
                                                        {u"opening", 26},  {u"owed", 26},        {u"paid", 26},
                                                        {u"balance", 26}};
    for (const auto &[field, width] : kept)
        list.columns << printColumn(fieldColumn(shown, QString::fromUtf16(field)), moneySetting, width);
    for (const OverviewDetailRow &r : detail.rows)
        list.rows << QVariantList{r.date, r.kindText, r.partnerName, r.number, r.opening.variant(),
                                  r.owed.variant(), r.paid.variant(), r.balance.variant()};
    const bool payables = side == OverviewSide::Payables;
    // The side changes just the wording; the totals come with the rows.
    list.footerLines = {(payables ? u"本期付收合计："_s : u"本期应收合计："_s) + moneyText(detail.totalOwed, moneySetting),
                        (payables ? u"本期已付合计："_s : u"本期已收合计："_s) + moneyText(detail.totalPaid, moneySetting)};
    return finish(list, from, to, printed);
}

PrintJob overviewSummaryPrint(OverviewSide side, const OverviewSummary &summary, const QDate &from,
                              const QDate &to, int moneySetting, const QDate &printed)
{
    const QList<ViewColumn> shown = AccountOverview::summaryColumns(side);
    ListReport list;
    list.title = AccountOverview::summaryTitle(side);
    // Code and name are taken by index, so summaryColumns() has to return them first, with the
    // amounts after them.
    list.columns = {printColumn(shown[0], moneySetting, 24, kCenter), printColumn(shown[1], moneySetting, 44)};
    for (int i = 2; i < shown.size(); ++i)
        list.columns << printColumn(shown[i], moneySetting, 26);
    for (const OverviewSummaryRow &r : summary.rows)
        list.rows << QVariantList{r.partnerCode, r.partnerName, r.opening.variant(), r.owed.variant(),
                                  r.paid.variant(), r.closing.variant()};
    const Decimal totals[] = {summary.totalOpening, summary.totalOwed, summary.totalPaid, summary.totalClosing};
    QString footer = u"金额合计："_s;
    // Column i takes totals[i - 2]: opening is i = 2 with index 0, closing is i = 5 with index 3.
    // Six columns are therefore the limit for this loop. The two spaces go before each amount
    // except the first.
    for (int i = 2; i < shown.size(); ++i)
        footer += (i > 2 ? u"  "_s : QString()) + shown[i].caption + u" "_s + moneyText(totals[i - 2], moneySetting);
    list.footerLines = {footer};
    return finish(list, from, to, printed);
}
