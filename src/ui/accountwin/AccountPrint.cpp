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

ListColumn moneyColumn(const QString &caption, int moneySetting, double width = 26)
{
    ListColumn c = textColumn(caption, width, kRight);
    c.decimals = displayDecimals(moneySetting);
    return c;
}

// The period as the variables date1 and date2, named in the header line.
PrintJob finish(ListReport &list, const QDate &from, const QDate &to, const QDate &printed)
{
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
                    moneyColumn(t.amountHeading, moneySetting), textColumn(u"备注"_s, 40),
                    textColumn(partnerTraits(entryPartnerKind(kind)).nameLabel, 40),
                    textColumn(u"操作员"_s, 20)};
    if (!t.payHeading.isEmpty())
        list.columns << textColumn(t.payHeading, 22);
    Decimal total;
    for (const EntryRow &r : rows) {
        QVariantList cells{r.date, r.number, r.amount.variant(), r.note, r.partnerName, r.operatorName};
        if (!t.payHeading.isEmpty())
            cells << r.payMark;
        list.rows << cells;
        total += r.amount;
    }
    list.footerLines = {u"金额合计："_s + moneyText(total, moneySetting)};
    return finish(list, from, to, printed);
}

PrintJob overviewDetailPrint(OverviewSide side, const OverviewDetail &detail, const QDate &from, const QDate &to,
                             int moneySetting, const QDate &printed)
{
    const QStringList h = AccountOverview::detailHeadings(side);
    // h: code, name, number, date, pay mark, kind, opening, owed, paid, balance, note
    ListReport list;
    list.title = AccountOverview::detailTitle(side);
    list.columns = {textColumn(u"发生日期"_s, 22, kCenter), textColumn(h[5], 26), textColumn(h[1], 36),
                    textColumn(h[2], 32),  moneyColumn(h[6], moneySetting), moneyColumn(h[7], moneySetting),
                    moneyColumn(h[8], moneySetting), moneyColumn(h[9], moneySetting)};
    for (const OverviewDetailRow &r : detail.rows)
        list.rows << QVariantList{r.date, r.kindText, r.partnerName, r.number, r.opening.variant(),
                                  r.owed.variant(), r.paid.variant(), r.balance.variant()};
    const bool payables = side == OverviewSide::Payables;
    list.footerLines = {(payables ? u"本期付收合计："_s : u"本期应收合计："_s) + moneyText(detail.totalOwed, moneySetting),
                        (payables ? u"本期已付合计："_s : u"本期已收合计："_s) + moneyText(detail.totalPaid, moneySetting)};
    return finish(list, from, to, printed);
}

PrintJob overviewSummaryPrint(OverviewSide side, const OverviewSummary &summary, const QDate &from,
                              const QDate &to, int moneySetting, const QDate &printed)
{
    const QStringList h = AccountOverview::summaryHeadings(side);
    ListReport list;
    list.title = AccountOverview::summaryTitle(side);
    list.columns = {textColumn(h[0], 24, kCenter), textColumn(h[1], 44)};
    for (int i = 2; i < h.size(); ++i)
        list.columns << moneyColumn(h[i], moneySetting, 26);
    for (const OverviewSummaryRow &r : summary.rows)
        list.rows << QVariantList{r.partnerCode, r.partnerName, r.opening.variant(), r.owed.variant(),
                                  r.paid.variant(), r.closing.variant()};
    const Decimal totals[] = {summary.totalOpening, summary.totalOwed, summary.totalPaid, summary.totalClosing};
    QString footer = u"金额合计："_s;
    for (int i = 2; i < h.size(); ++i)
        footer += (i > 2 ? u"  "_s : QString()) + h[i] + u" "_s + moneyText(totals[i - 2], moneySetting);
    list.footerLines = {footer};
    return finish(list, from, to, printed);
}
