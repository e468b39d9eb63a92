/*
 * Builds the payables and receivables views from jxc_ysyfk: a detail of opening lines and period
 * rows, and a summary with one line per partner. A traits record per side supplies table, columns,
 * texts and right, so both sides run through the same queries. detail checks the right, settles
 * the dates, runs an opening query and a period query and sorts their rows together. summary folds
 * those rows and depends on that order. textRows writes its cells in the order of the column
 * lists, which also supply the headings.
 */
#include "accounts/AccountOverview.h"

#include "core/AccountLedger.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/DateRange.h"
#include "core/Errors.h"
#include "users/Rights.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>

namespace {

struct SideTraits
{
    QString type;
    QString table;
    QString codeColumn;
    QString nameColumn;
    // Pasted directly behind a where condition, so it must begin with " and" and name the partner
    // table by its alias p, as both queries in detail do.
    QString partnerFilter; // extra condition on the partner table ("" when none)
    // Fills the payment mark as well as the kind text of an opening line, which has no document of
    // its own to take them from.
    QString openingText;
    QString rightText;
    int rightPosition;
};

// Returns a reference to a static record that callers may keep. The customer filter treats a null
// flag as not disabled. Suppliers have no such filter, so disabled ones stay in the payable views.
const SideTraits &sideTraits(OverviewSide side)
{
    static const SideTraits payables{QStringLiteral("ghs"), QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"),
                                     QStringLiteral("ghs_name"), QString(), QStringLiteral("期初应付"),
                                     QStringLiteral("应付帐表！"), 6};
    // Disabled customers are not part of the receivable views.
    static const SideTraits receivables{QStringLiteral("kh"), QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"),
                                        QStringLiteral("kh_name"), QStringLiteral(" and coalesce(p.kh_forbid, 0) = 0"),
                                        QStringLiteral("期初应收"), QStringLiteral("应收帐表！"), 3};
    return side == OverviewSide::Payables ? payables : receivables;
}

// The fallback goes through the same check as typed text. Formatting the parsed date back refuses
// anything but the exact yyyy-MM-dd form, which the queries and the sort need because they compare
// dates as text.
QString dateOf(const QString &text, const QString &fallback)
{
    const QString date = text.trimmed().isEmpty() ? fallback : text.trimmed();
    const QDate parsed = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!parsed.isValid() || parsed.toString(QStringLiteral("yyyy-MM-dd")) != date)
        throw Refusal(QStringLiteral("日期") + date + QStringLiteral("不正确！"));
    return date;
}

// The window opens on the current month through today.
void resolveDates(const OverviewFilter &filter, QString *from, QString *to)
{
    // Today is read once, so both defaults come from the same day even around midnight. On
    // 2024-05-17 an empty filter gives 2024-05-01 through 2024-05-17.
    const QDate today = QDate::currentDate();
    *from = dateOf(filter.from, QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")));
    *to = dateOf(filter.to, today.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace

namespace AccountOverview {

// The leading :: picks the global function of the same name, which takes the right's area and
// positions; this one only translates a side into them.
void requireRight(Context &ctx, OverviewSide side)
{
    const SideTraits &s = sideTraits(side);
    ::requireRight(ctx, QStringLiteral("wlzk"), {s.rightPosition}, s.rightText);
}

OverviewDetail detail(Context &ctx, OverviewSide side, const OverviewFilter &filter)
{
    // Checked before the dates are looked at, so a user without the right gets that refusal even
    // when a date is wrong too.
    requireRight(ctx, side);
    const SideTraits &s = sideTraits(side);
    QString from, to;
    resolveDates(filter, &from, &to);
    const QString code = filter.partnerCode.trimmed();
    // Added to the SQL only when a partner is chosen, and its placeholder needs the code in params
    // under the same test. An empty code means every partner of the side.
    const QString partnerCondition = code.isEmpty() ? QString() : QStringLiteral(" and y.k_ghskh = ?");

    QList<OverviewDetailRow> rows;

    // The opening line carries the balance the replay starts the from-date
    // with: that of the last row before it in ledger order (date, then id).
    {
        // Values are bound in the order of the placeholders: type and from-date belong to the
        // subquery in the join, and the partner code comes last because its condition stands at
        // the end.
        SqlParams params{s.type, from};
        if (!code.isEmpty())
            params << code;
        // The subquery yields the id of one ledger row for each partner. A partner with no row
        // before the from-date joins to nothing and gets no opening line.
        QSqlQuery q = ctx.db.openSelect(
            QStringLiteral("select y.id, y.k_ghskh, p.%1, y.k_ljje from %2 p join jxc_ysyfk y on y.id = (%3)"
                           " where y.k_ghskh = p.%4%5%6")
                .arg(s.nameColumn, s.table, lastRowBeforeSql(QStringLiteral("p.") + s.codeColumn), s.codeColumn,
                     s.partnerFilter, partnerCondition),
            params);
        while (q.next()) {
            OverviewDetailRow r;
            r.isOpening = true;
            r.id = q.value(0).toLongLong();
            r.partnerCode = q.value(1).toString();
            r.partnerName = q.value(2).toString();
            r.date = from;
            r.payMark = s.openingText;
            r.kindText = s.openingText;
            r.opening = Decimal::fromVariant(q.value(3));
            // Owed and paid stay at zero on this line, so the balance equals the opening and the
            // line adds nothing to the period's totals.
            r.balance = r.opening;
            rows << r;
        }
    }
    {
        // The end of the to-date is used so that rows of that last day are included. Rows of the
        // from-date belong to the period, not to the opening balance.
        SqlParams params{s.type, from, DateRange::endOfDay(to)};
        if (!code.isEmpty())
            params << code;
        // The inner join and the side's filter drop the same partners as in the opening query, so
        // a disabled customer loses opening line and period rows alike. There is no order here
        // because the sort below sets it.
        QSqlQuery q = ctx.db.openSelect(
            QStringLiteral("select y.id, y.k_ghskh, p.%1, y.gl_djh, y.k_rq, y.k_fkfs, y.k_djtxt, y.k_qcje, y.k_yfje,"
                           " y.k_sfje, y.k_ljje, y.k_note from jxc_ysyfk y join %2 p on p.%3 = y.k_ghskh"
                           " where y.k_type = ? and y.k_rq >= ? and y.k_rq <= ?%4%5")
                .arg(s.nameColumn, s.table, s.codeColumn, s.partnerFilter, partnerCondition),
            params);
        while (q.next()) {
            OverviewDetailRow r;
            r.id = q.value(0).toLongLong();
            r.partnerCode = q.value(1).toString();
            r.partnerName = q.value(2).toString();
            r.number = q.value(3).toString();
            r.date = q.value(4).toString();
            r.payMark = q.value(5).toString();
            r.kindText = q.value(6).toString();
            r.opening = Decimal::fromVariant(q.value(7));
            r.owed = Decimal::fromVariant(q.value(8));
            r.paid = Decimal::fromVariant(q.value(9));
            r.balance = Decimal::fromVariant(q.value(10));
            r.note = q.value(11).toString();
            rows << r;
        }
    }
    // A partner's opening line leads its rows even when a row of the
    // from-date was entered before the row the opening balance comes from.
    std::stable_sort(rows.begin(), rows.end(), [](const OverviewDetailRow &a, const OverviewDetailRow &b) {
        // Comparing the code first keeps a partner's rows together, which summary relies on. Date
        // and then id is ledger order, so each balance follows from the line above it.
        if (a.partnerCode != b.partnerCode)
            return a.partnerCode < b.partnerCode;
        if (a.isOpening != b.isOpening)
            return a.isOpening;
        if (a.date != b.date)
            return a.date < b.date;
        return a.id < b.id;
    });

    OverviewDetail out;
    out.rows = rows;
    // Only the movements are added up. Balances run from row to row, and a sum of them would count
    // the same money repeatedly.
    for (const OverviewDetailRow &r : rows) {
        out.totalOwed += r.owed;
        out.totalPaid += r.paid;
    }
    return out;
}

OverviewSummary summary(Context &ctx, OverviewSide side, const OverviewFilter &filter)
{
    // Built from the detail, so that each partner's line ends at the balance
    // its detail ends at: opening + owed - paid = closing.
    OverviewSummary out;
    // The loop's reference to the rows member keeps the whole temporary detail alive until the
    // loop ends. The right check and the date refusals also come from this call.
    for (const OverviewDetailRow &d : detail(ctx, side, filter).rows) {
        // A change of partner code starts a new line. Comparing with the last line alone is enough
        // because the rows arrive grouped by partner; unsorted rows would give a partner several
        // lines.
        if (out.rows.isEmpty() || out.rows.last().partnerCode != d.partnerCode)
            out.rows << OverviewSummaryRow{d.partnerCode, d.partnerName, {}, {}, {}, {}};
        OverviewSummaryRow &r = out.rows.last();
        // Period rows are added too, since a row can carry an opening amount of its own in k_qcje;
        // rows entered by hand store 0 there.
        r.opening += d.opening;
        r.owed += d.owed;
        r.paid += d.paid;
        // Overwritten by each row, so the partner's last row decides. An opening of 100, then 30
        // owed and 50 paid, ends at a closing of 80.
        r.closing = d.balance;
    }
    // Opening and closing can be totalled here, unlike in the detail, because each partner has
    // just one line.
    for (const OverviewSummaryRow &r : out.rows) {
        out.totalOpening += r.opening;
        out.totalOwed += r.owed;
        out.totalPaid += r.paid;
        out.totalClosing += r.closing;
    }
    return out;
}

// Both sides list the same keys in the same order and differ only in captions. textRows writes its
// cells by position, so a column added or moved here must be changed there as well.
QList<ViewColumn> detailColumns(OverviewSide side)
{
    const bool payables = side == OverviewSide::Payables;
    const ViewValue money = ViewValue::Money;
    // The opening and closing balances run along the rows: never summed.
    if (payables)
        return {{QStringLiteral("partnerCode"), QStringLiteral("供货商编号")},
                {QStringLiteral("partnerName"), QStringLiteral("供货商名称")},
                {QStringLiteral("number"), QStringLiteral("单据号")},
                {QStringLiteral("date"), QStringLiteral("开单日期"), ViewValue::Date},
                {QStringLiteral("payMark"), QStringLiteral("付款方式")},
                {QStringLiteral("kindText"), QStringLiteral("单据类型")},
                {QStringLiteral("opening"), QStringLiteral("期初应付"), money, true, false},
                {QStringLiteral("owed"), QStringLiteral("本期应付"), money},
                {QStringLiteral("paid"), QStringLiteral("本期已付"), money},
                {QStringLiteral("balance"), QStringLiteral("期末应付"), money, true, false},
                {QStringLiteral("note"), QStringLiteral("备注")}};
    return {{QStringLiteral("partnerCode"), QStringLiteral("客户编号")},
            {QStringLiteral("partnerName"), QStringLiteral("客户名称")},
            {QStringLiteral("number"), QStringLiteral("单据号")},
            {QStringLiteral("date"), QStringLiteral("开单日期"), ViewValue::Date},
            {QStringLiteral("payMark"), QStringLiteral("收款方式")},
            {QStringLiteral("kindText"), QStringLiteral("单据类型")},
            {QStringLiteral("opening"), QStringLiteral("期初应收"), money, true, false},
            {QStringLiteral("owed"), QStringLiteral("本期应收"), money},
            {QStringLiteral("paid"), QStringLiteral("本期已收"), money},
            {QStringLiteral("balance"), QStringLiteral("期末应收"), money, true, false},
            {QStringLiteral("note"), QStringLiteral("备注")}};
}

// Opening and closing are plain money columns here, without the extra flags they have in
// detailColumns, because each partner appears once and their sums mean something. The order must
// match the summary branch of textRows.
QList<ViewColumn> summaryColumns(OverviewSide side)
{
    const bool payables = side == OverviewSide::Payables;
    const ViewValue money = ViewValue::Money;
    if (payables)
        return {{QStringLiteral("partnerCode"), QStringLiteral("供货商编号")},
                {QStringLiteral("partnerName"), QStringLiteral("供货商名称")},
                {QStringLiteral("opening"), QStringLiteral("期初应付"), money},
                {QStringLiteral("owed"), QStringLiteral("应付金额"), money},
                {QStringLiteral("paid"), QStringLiteral("已付金额"), money},
                {QStringLiteral("closing"), QStringLiteral("期末应付"), money}};
    return {{QStringLiteral("partnerCode"), QStringLiteral("客户编号")},
            {QStringLiteral("partnerName"), QStringLiteral("客户名称")},
            {QStringLiteral("opening"), QStringLiteral("期初应收"), money},
            {QStringLiteral("owed"), QStringLiteral("应收金额"), money},
            {QStringLiteral("paid"), QStringLiteral("已收金额"), money},
            {QStringLiteral("closing"), QStringLiteral("期末应收"), money}};
}

// Taken from the column list instead of being written out again, so headings and columns cannot
// drift apart.
QStringList detailHeadings(OverviewSide side)
{
    return captionsOf(detailColumns(side));
}

QStringList summaryHeadings(OverviewSide side)
{
    return captionsOf(summaryColumns(side));
}

QString detailTitle(OverviewSide side)
{
    return side == OverviewSide::Payables ? QStringLiteral("应付款明细表") : QStringLiteral("应收款明细表");
}

QString summaryTitle(OverviewSide side)
{
    return side == OverviewSide::Payables ? QStringLiteral("应付款汇总表") : QStringLiteral("应收款汇总表");
}

// Pairs each list's key with its side and a flag, true for the detail. headings, columns and
// textRows branch on that flag, so a new entry needs no code of its own as long as it combines an
// existing side and form.
const QList<OverviewList> &overviewLists()
{
    static const QList<OverviewList> lists = {
        {QStringLiteral("payables"), OverviewSide::Payables, false},
        {QStringLiteral("receivables"), OverviewSide::Receivables, false},
        {QStringLiteral("payables-detail"), OverviewSide::Payables, true},
        {QStringLiteral("receivables-detail"), OverviewSide::Receivables, true},
    };
    return lists;
}

QStringList headings(const OverviewList &list)
{
    return list.detail ? detailHeadings(list.side) : summaryHeadings(list.side);
}

QList<ViewColumn> columns(const OverviewList &list)
{
    return list.detail ? detailColumns(list.side) : summaryColumns(list.side);
}

// The cells must follow the order of detailColumns or summaryColumns; nothing ties the two
// together at compile time. Opening lines leave number and note empty but keep their cells, so the
// later columns stay in place.
QList<QStringList> textRows(Context &ctx, const OverviewList &list, const OverviewFilter &filter)
{
    QList<QStringList> rows;
    if (list.detail) {
        for (const OverviewDetailRow &r : detail(ctx, list.side, filter).rows)
            rows << QStringList{r.partnerCode, r.partnerName, r.number, r.date, r.payMark, r.kindText,
                                r.opening.toString(), r.owed.toString(), r.paid.toString(), r.balance.toString(),
                                r.note};
    } else {
        for (const OverviewSummaryRow &r : summary(ctx, list.side, filter).rows)
            rows << QStringList{r.partnerCode, r.partnerName, r.opening.toString(), r.owed.toString(),
                                r.paid.toString(), r.closing.toString()};
    }
    return rows;
}

} // namespace AccountOverview
