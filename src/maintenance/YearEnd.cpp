/*
 * Closes a year by turning everything dated up to its end into one jxc_nj record plus opening rows
 * for stock and partner accounts. runYearEnd drives it: it checks, makes a safety copy, then
 * inside one transaction computes the record and the closing stock, deletes the old rows and
 * writes the opening ones. The figures are read from the very rows that are deleted later, so that
 * order is fixed. inYear supplies the cut-off condition for the counts, sums and deletes alike,
 * which keeps what is summarised and what is removed the same. The closingRecord functions list
 * the stored records for display and export.
 */
#include "YearEnd.h"

#include "core/AccountLedger.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "documents/DocumentKind.h"
#include "users/Rights.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Dated in or before the year: the first four characters of the date text
// compare as text; an empty date (opening rows) counts too.
QString inYear(const QString &column)
{
    // Holds exactly one placeholder, for the four-digit year. For 2023, "2023-12-31" gives "2023"
    // and matches, "2024-01-01" does not, and a null or empty date gives '', which sorts before
    // any year. The column name is pasted into the SQL, so it must come from code and not from
    // input.
    return u"substr(coalesce("_s + column + u", ''), 1, 4) <= ?"_s;
}
// The same, for dated rows only.
QString datedInYear(const QString &column)
{
    // Leaves out undated rows, such as the stock opening rows an earlier closing wrote, which
    // would otherwise look like business.
    return inYear(column) + u" and coalesce("_s + column + u", '') <> ''"_s;
}

qint64 countOf(Database &db, const QString &sql, const SqlParams &params)
{
    // A result that is empty or not a number reads as 0.
    return db.queryValue(sql, params).toLongLong();
}

// Sums exactly, row by row: the stored values are four-decimal amounts.
Decimal sumOf(Database &db, const QString &sql, const SqlParams &params)
{
    Decimal sum;
    QSqlQuery q = db.openSelect(sql, params);
    while (q.next())
        sum += Decimal::fromVariant(q.value(0));
    return sum;
}

// One document table with its line table. Line rows are reached through the gl_djh of their
// header, so only the header needs a date column here.
struct HeaderTable
{
    const char *header;
    const char *lines;
    const char *dateColumn;
};

// The document tables in the order the closing deletes them.
const HeaderTable kDocuments[] = {
    {"jxc_jhd", "jxc_jhsp", "j_jhrq"},      {"jxc_thd", "jxc_thsp", "th_thrq"},
    {"jxc_lsxsd", "jxc_lsxssp", "ls_xsrq"}, {"jxc_xsthd", "jxc_xsthsp", "th_xsrq"},
    {"jxc_scrkd", "jxc_scrksp", "sc_rq"},   {"jxc_bmlyd", "jxc_bmlysp", "ly_rq"},
    {"jxc_kcpd", "jxc_kcpdsp", "pd_rq"},
};

// Must run before the closing deletes anything. Document counts and the purchase and sales amounts
// come from the header tables; all quantities, and the production and requisition amounts, come
// from the stock ledger jxc_goodslist.
YearEndRecord computeRecord(Database &db, const QString &y, const QDate &today)
{
    YearEndRecord r;
    r.closingDate = today.toString(u"yyyy-MM-dd"_s);
    r.year = y;
    const SqlParams p{y};
    // A kind's documents; two kinds that share a header table are told
    // apart by the number's prefix.
    auto docs = [&](const DocumentKind &k) {
        // The date placeholder stands first in the text, so the year is bound before the kind's
        // code when the prefix condition is added.
        const QString sql = u"select count(*) from "_s + k.headerTable + u" where "_s + inYear(k.dateColumn);
        for (const DocumentKind *other : documentKinds())
            if (other != &k && other->headerTable == k.headerTable)
                return countOf(db, sql + u" and substr(gl_djh, 1, 2) = ?"_s, {y, k.code});
        return countOf(db, sql, p);
    };
    // Each kind assigns its count to a field and does not add to it, so a family may have only one
    // kind per direction; a second one would overwrite the first.
    for (const DocumentKind *k : documentKinds()) {
        switch (k->family) {
        case DocFamily::Purchase: (k->isReturn ? r.purchaseReturnDocs : r.purchaseDocs) = docs(*k); break;
        case DocFamily::Sale: (k->isReturn ? r.salesReturnDocs : r.salesDocs) = docs(*k); break;
        case DocFamily::Production: (k->isReturn ? r.reworkDocs : r.productionDocs) = docs(*k); break;
        case DocFamily::Department: (k->isReturn ? r.deptReturnDocs : r.requisitionDocs) = docs(*k); break;
        case DocFamily::Count: break; // the record keeps no count of stock counts
        }
    }
    auto amount = [&](const char *column, const char *table, const char *date) {
        return sumOf(db, u"select "_s + QLatin1String(column) + u" from "_s + QLatin1String(table) + u" where "_s
                             + inYear(QLatin1String(date)),
                     p);
    };
    // Sums a ledger column over two row flags. Parameters are bound by position: both flags, then
    // the year.
    auto ledger = [&](const char *column, const char *flag1, const char *flag2) {
        return sumOf(db, u"select "_s + QLatin1String(column) + u" from jxc_goodslist where gl_flag in (?, ?) and "_s
                             + inYear(u"gl_kdrq"_s),
                     {QLatin1String(flag1), QLatin1String(flag2), y});
    };
    r.purchaseQuantity = ledger("gl_sl", "cj", "ct");
    // Return amounts are stored negative: receipts less returns.
    r.purchaseAmount = amount("j_yfje", "jxc_jhd", "j_jhrq") + amount("th_yfje", "jxc_thd", "th_thrq");
    r.salesQuantity = ledger("gl_sl", "xs", "xt");
    r.salesAmount = amount("ls_yfje", "jxc_lsxsd", "ls_xsrq") + amount("th_yfje", "jxc_xsthd", "th_xsrq");
    r.productionQuantity = ledger("gl_sl", "sc", "st");
    r.productionAmount = ledger("gl_zje", "sc", "st");
    r.requisitionQuantity = ledger("gl_sl", "ly", "lt");
    r.requisitionAmount = ledger("gl_zje", "ly", "lt");
    return r;
}

// Stops at the first table that has a dated row. Since requireYearEndPossible looks for a record
// of exactly the asked year, this is also what refuses 2022 once 2023 has been closed, unless rows
// dated 2022 or earlier have been entered since.
bool hasBusiness(Database &db, const QString &y)
{
    for (const HeaderTable &t : kDocuments)
        if (countOf(db, u"select count(*) from "_s + QLatin1String(t.header) + u" where "_s
                            + datedInYear(QLatin1String(t.dateColumn)),
                    {y}))
            return true;
    // Covers ledger rows dated in the period even when no document header is left for them.
    if (countOf(db, u"select count(*) from jxc_goodslist where "_s + datedInYear(u"gl_kdrq"_s), {y}))
        return true;
    // Entries, receipts and payments are business; opening balances are not.
    return countOf(db, u"select count(*) from jxc_ysyfk where coalesce(k_djtxt, '') <> '期初金额' and "_s
                           + datedInYear(u"k_rq"_s),
                   {y})
        > 0;
}

void insertRecord(Database &db, const YearEndRecord &r)
{
    // Columns and values pair up by position, in the same order as the select in closingRecords.
    // The id is not given here; runYearEnd reads it back after the commit.
    db.runSql(u"insert into jxc_nj (nj_jsrq, nj_year, nj_cgds, nj_cgthds, nj_cgsl, nj_cgje, nj_xsds, nj_xsthds, "
              "nj_xssl, nj_xsje, nj_scds, nj_stds, nj_scsl, nj_scje, nj_lyds, nj_ltds, nj_lysl, nj_lyje) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
              {r.closingDate, r.year, r.purchaseDocs, r.purchaseReturnDocs, r.purchaseQuantity.toVariant(),
               r.purchaseAmount.toVariant(), r.salesDocs, r.salesReturnDocs, r.salesQuantity.toVariant(),
               r.salesAmount.toVariant(), r.productionDocs, r.reworkDocs, r.productionQuantity.toVariant(),
               r.productionAmount.toVariant(), r.requisitionDocs, r.deptReturnDocs,
               r.requisitionQuantity.toVariant(), r.requisitionAmount.toVariant()});
}

// Each goods' running values after its last row in or before the year (its
// opening row when it has no dated one), before those rows go.
QMap<QString, StockState> stockAtYearEnd(Database &db, const QString &y)
{
    QMap<QString, StockState> states;
    // The empty date of an opening row sorts before every dated row, and the id settles the order
    // within one day.
    QSqlQuery q = db.openSelect(u"select g_sn, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where "_s + inYear(u"gl_kdrq"_s)
                                    + u" order by g_sn, coalesce(gl_kdrq, ''), id"_s,
                                {y});
    // Inserting under an existing key replaces its value, so the last row of each goods wins. An
    // opening row with stock 10 followed by dated rows with 7 and 4 leaves 4.
    while (q.next())
        states.insert(q.value(0).toString(), {Decimal::fromVariant(q.value(1)), Decimal::fromVariant(q.value(2)),
                                              Decimal::fromVariant(q.value(3))});
    return states;
}

} // namespace

QList<YearEndRecord> closingRecords(Database &db)
{
    QList<YearEndRecord> list;
    QSqlQuery q = db.openSelect(u"select id, nj_jsrq, nj_year, nj_cgds, nj_cgthds, nj_cgsl, nj_cgje, nj_xsds, "
                                "nj_xsthds, nj_xssl, nj_xsje, nj_scds, nj_stds, nj_scsl, nj_scje, nj_lyds, nj_ltds, "
                                "nj_lysl, nj_lyje from jxc_nj order by id desc"_s);
    while (q.next()) {
        // The indexes below follow the select list; a column added in the middle shifts every
        // index after it.
        YearEndRecord r;
        r.id = q.value(0).toLongLong();
        r.closingDate = q.value(1).toString();
        r.year = q.value(2).toString();
        auto n = [&](int i) { return q.value(i).toLongLong(); };
        auto d = [&](int i) { return Decimal::fromVariant(q.value(i)); };
        r.purchaseDocs = n(3);
        r.purchaseReturnDocs = n(4);
        r.purchaseQuantity = d(5);
        r.purchaseAmount = d(6);
        r.salesDocs = n(7);
        r.salesReturnDocs = n(8);
        r.salesQuantity = d(9);
        r.salesAmount = d(10);
        r.productionDocs = n(11);
        r.reworkDocs = n(12);
        r.productionQuantity = d(13);
        r.productionAmount = d(14);
        r.requisitionDocs = n(15);
        r.deptReturnDocs = n(16);
        r.requisitionQuantity = d(17);
        r.requisitionAmount = d(18);
        list.append(r);
    }
    return list;
}

QList<ViewColumn> closingRecordColumns()
{
    const auto quantity = [](const QString &field, const QString &caption) {
        return ViewColumn{field, caption, ViewValue::Quantity, true, false};
    };
    const auto money = [](const QString &field, const QString &caption) {
        return ViewColumn{field, caption, ViewValue::Money, true, false};
    };
    // closingRecordCells must return its values in this same order, because an export pairs
    // captions and cells by position.
    return {{u"nj_jsrq"_s, u"结算日期"_s},        {u"nj_year"_s, u"结算年度"_s},
            {u"nj_cgds"_s, u"采购单数"_s},        {u"nj_cgthds"_s, u"采购退货单数"_s},
            quantity(u"nj_cgsl"_s, u"采购数量"_s), money(u"nj_cgje"_s, u"采购金额"_s),
            {u"nj_xsds"_s, u"销售单数"_s},        {u"nj_xsthds"_s, u"销售退货单数"_s},
            quantity(u"nj_xssl"_s, u"销售数量"_s), money(u"nj_xsje"_s, u"销售金额"_s),
            {u"nj_scds"_s, u"生产单数"_s},        {u"nj_stds"_s, u"返工单数"_s},
            quantity(u"nj_scsl"_s, u"生产数量"_s), money(u"nj_scje"_s, u"生产金额"_s),
            {u"nj_lyds"_s, u"领用单数"_s},        {u"nj_ltds"_s, u"退回单数"_s},
            quantity(u"nj_lysl"_s, u"领用数量"_s), money(u"nj_lyje"_s, u"领用金额"_s)};
}

QStringList closingRecordCaptions()
{
    return captionsOf(closingRecordColumns());
}

QVariantList closingRecordCells(const YearEndRecord &r)
{
    return {r.closingDate, r.year, r.purchaseDocs, r.purchaseReturnDocs, r.purchaseQuantity.variant(),
            r.purchaseAmount.variant(), r.salesDocs, r.salesReturnDocs, r.salesQuantity.variant(),
            r.salesAmount.variant(), r.productionDocs, r.reworkDocs, r.productionQuantity.variant(),
            r.productionAmount.variant(), r.requisitionDocs, r.deptReturnDocs, r.requisitionQuantity.variant(),
            r.requisitionAmount.variant()};
}

void requireYearEndPossible(Context &ctx, int year, const QDate &today)
{
    requireRight(ctx, u"qtcz"_s, {12}, u"年终结算！"_s);
    // The running year itself is accepted. The bounds also keep the year at four digits, which the
    // text comparison in inYear depends on.
    if (year < 2000 || year > today.year())
        throw Refusal(u"结算年份必须在2000年到%1年之间！"_s.arg(today.year()));
    const QString y = QString::number(year);
    // The query gives "1" when a record exists and an empty text when no row is found. runYearEnd
    // repeats this test inside its transaction.
    if (!ctx.db.queryValue(u"select 1 from jxc_nj where nj_year = ? limit 1"_s, {y}).isEmpty())
        throw Refusal(y + u"年已经结算过了，不能重复结算！"_s);
    if (!hasBusiness(ctx.db, y))
        throw Refusal(y + u"年及之前没有营业数据，不需要结算！"_s);
}

// The empty date does two jobs: it puts the row ahead of all dated rows of the goods, and it makes
// inYear match it, so the next closing reads this state, deletes the row and writes a new one.
void writeOpeningStockRow(Context &ctx, const QString &goodsCode, const StockState &state)
{
    QSqlQuery g = ctx.db.openSelect(u"select g_name, g_jm, dw_name, gg_name, color_name, ghs_sn from jxc_goods "
                                    "where g_sn = ? order by id limit 1"_s,
                                    {goodsCode});
    // Goods that are no longer in jxc_goods keep these empty texts, and their opening row is still
    // written. Null fields become empty texts too.
    QVariantList info{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s};
    if (g.next())
        for (int i = 0; i < 6; ++i)
            info[i] = g.value(i).isNull() ? QVariant(u""_s) : g.value(i);
    g.finish();
    // info follows the select list above, so index 5 is ghs_sn. The name is looked up only when
    // there is a supplier code.
    const QString supplier = info[5].toString();
    const QString supplierName =
        supplier.isEmpty() ? QString(u""_s)
                           : ctx.db.queryValue(u"select ghs_name from jxc_ghsxx where ghs_sn = ? order by id"_s, {supplier});
    // The state is stored both as the row's own movement and as the running values. With 40 in
    // stock at an average of 2.5 and a value of 100, gl_sl, gl_sysl and gl_kc get 40, gl_dj and
    // gl_pjjj get 2.5, gl_zje and gl_kczje get 100.
    ctx.db.runSql(
        u"insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
        "gl_dj, gl_sl, gl_zje, gl_lr, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, "
        "g_xlh, gl_note, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq) "
        "values ('qc', '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', ?, '', '', ?, ?, ?, '', 0, '', '期初数', ?, ?, ?, '', '')"_s,
        {goodsCode, info[0], info[1], info[2], info[3], info[4], state.pjjj.toVariant(), state.kc.toVariant(),
         state.kczje.toVariant(), ctx.session.operatorName, supplier, supplierName, state.kc.toVariant(),
         state.kc.toVariant(), state.pjjj.toVariant(), state.kczje.toVariant()});
}

// The balances come from the supplier and customer tables and not from the ledger, so deleting
// ledger rows first loses nothing that is needed. Those stored balances must be right before the
// call, because the opening rows are derived from them.
void carryAccountsForward(Context &ctx, const QDate &today, const QString &throughYear)
{
    Database &db = ctx.db;
    // The opening account rows carry the name from the first jxc_admin row, whereas the opening
    // stock rows carry the session's operator.
    const QString operatorName = db.queryValue(u"select a_name from jxc_admin order by id limit 1"_s);
    const bool everyRow = throughYear.isEmpty();
    // The opening rows must come before every row that stays; the fixed date
    // does for any year from 2013 on.
    const QString openingDate = everyRow || throughYear >= u"2013"_s ? u"2013-01-01"_s : throughYear + u"-12-31"_s;
    // Has to come before the inserts below: an opening row is itself dated within the cut-off, so
    // a later delete would remove it again. Opening rows of an earlier closing go here as well.
    if (everyRow)
        db.runSql(u"delete from jxc_ysyfk"_s);
    else
        db.runSql(u"delete from jxc_ysyfk where "_s + inYear(u"k_rq"_s), {throughYear});
    struct Side
    {
        const char *table, *code, *balance, *type, *prefix;
    };
    // The same steps run for suppliers and then customers. k_type keeps the two apart in the
    // shared ledger, so equal codes on both sides do not mix.
    for (const Side &s : {Side{"jxc_ghsxx", "ghs_sn", "ghs_lwje", "ghs", "YF"}, Side{"jxc_khxx", "kh_sn", "kh_lwje", "kh", "YS"}}) {
        // What the rows after the year move, per partner: the balance at the
        // end of the year is the current one less that.
        QHash<QString, Decimal> later;
        // With every row deleted, `later` stays empty and the full current balance is carried.
        if (!everyRow) {
            // This is the exact opposite of the delete condition. Because inYear replaces null
            // dates, each ledger row was either deleted or counts as later, never neither.
            QSqlQuery q = db.openSelect(u"select k_ghskh, k_qcje, k_yfje, k_sfje from jxc_ysyfk where k_type = ? and not ("_s
                                            + inYear(u"k_rq"_s) + u")"_s,
                                        {QLatin1String(s.type), throughYear});
            while (q.next())
                later[q.value(0).toString()] += Decimal::fromVariant(q.value(1)) + Decimal::fromVariant(q.value(2))
                    - Decimal::fromVariant(q.value(3));
        }
        // Collected in full before anything is written, so the select is over when the inserts
        // start.
        QList<QPair<QString, Decimal>> balances;
        {
            QSqlQuery q = db.openSelect(u"select "_s + QLatin1String(s.code) + u", "_s + QLatin1String(s.balance)
                                        + u" from "_s + QLatin1String(s.table) + u" order by id"_s);
            while (q.next()) {
                // A partner with a current balance of 500 whose later rows add 300 and settle 100
                // moved by 200 after the year, so 300 is carried. A partner without later rows
                // subtracts zero.
                const Decimal balance = Decimal::fromVariant(q.value(1)) - later.value(q.value(0).toString());
                // A settled partner gets no opening row; a negative balance does get one.
                if (!balance.isZero())
                    balances.append({q.value(0).toString(), balance});
            }
        }
        for (const auto &[code, balance] : balances) {
            // The number is built for `today`, while the row itself is dated `openingDate`, so the
            // two need not agree.
            const QString number = newDocNumberForDate(db, u"jxc_ysyfk"_s, u"gl_djh"_s, QLatin1String(s.prefix), today);
            // The balance is both the amount of the row and its running total, and k_qcje stays 0
            // so that it is not counted twice when the three amounts are added up. The text in
            // k_djtxt is what hasBusiness uses to leave the row out.
            db.runSql(u"insert into jxc_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                      "k_type, k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh) "
                      "values (?, ?, '期初金额', ?, 0, 0, 0, ?, 1, ?, ?, '期初金额', '', '', ?, ?)"_s,
                      {number, openingDate, balance.toVariant(), balance.toVariant(), QLatin1String(s.type),
                       QLatin1String(s.prefix), operatorName, code});
        }
        // The rows that stay run on from the opening row as before; the
        // replay only confirms them and the partner's balance.
        for (auto it = later.cbegin(); it != later.cend(); ++it)
            replayAccountLedger(db, it.key(), QLatin1String(s.type), QString());
    }
}

YearEndResult runYearEnd(Context &ctx, int year, const QDate &today, const CopyProgress &progress)
{
    // Refusals come before the safety copy, so a refused year leaves no copy behind.
    requireYearEndPossible(ctx, year, today);
    const QString y = QString::number(year);
    YearEndResult result;
    // Nothing has changed yet: the copy holds the year as it was.
    result.safetyCopy = safetyCopy(ctx, u"年终结算前"_s, progress);

    Database &db = ctx.db;
    Transaction tx(db);
    // Checked again under the write lock: another program may have closed
    // the year since the question.
    if (!db.queryValue(u"select 1 from jxc_nj where nj_year = ? limit 1"_s, {y}).isEmpty())
        throw Refusal(y + u"年已经结算过了，不能重复结算！"_s);
    // The record and the stock states are both taken here because the loop below removes the rows
    // they are computed from.
    result.record = computeRecord(db, y, today);
    insertRecord(db, result.record);
    // Goods whose quantity, average and value are all zero are skipped further down and get no
    // opening row.
    const QMap<QString, StockState> stock = stockAtYearEnd(db, y);

    for (const HeaderTable &t : kDocuments) {
        const QString header = QLatin1String(t.header);
        const QString cond = inYear(QLatin1String(t.dateColumn));
        // Lines go before headers: the subselect finds them through the header rows, and with
        // those gone it would match nothing and leave the lines orphaned.
        db.runSql(u"delete from "_s + QLatin1String(t.lines) + u" where gl_djh in (select gl_djh from "_s + header
                      + u" where "_s + cond + u")"_s,
                  {y});
        db.runSql(u"delete from "_s + header + u" where "_s + cond, {y});
        // The stock ledger goes between the sales returns and the production
        // documents, as the closing has always deleted it.
        if (header == u"jxc_xsthd"_s)
            db.runSql(u"delete from jxc_goodslist where "_s + inYear(u"gl_kdrq"_s), {y});
    }
    // Later replays start from each goods' state at the end of the year.
    for (auto it = stock.cbegin(); it != stock.cend(); ++it)
        if (!it->kc.isZero() || !it->pjjj.isZero() || !it->kczje.isZero())
            writeOpeningStockRow(ctx, it.key(), it.value());
    carryAccountsForward(ctx, today, y);
    tx.commit();
    // The insert did not report an id, so it is read back by year, taking the newest record.
    result.record.id = db.queryValue(u"select id from jxc_nj where nj_year = ? order by id desc limit 1"_s, {y}).toLongLong();
    return result;
}
