#pragma once

// Small helpers for the document tests: goods with an opening row, documents
// entered and saved through the engine, and reads of the rows they leave.

#include "TestHome.h"
#include "core/Database.h"
#include "documents/DocumentEngine.h"

#include <QSqlQuery>
#include <QTest>

namespace docs {

inline const DocumentKind &kind(const char *code)
{
    const DocumentKind *k = findDocumentKind(QString::fromLatin1(code));
    Q_ASSERT(k);
    return *k;
}

// A goods row, with an opening ledger row when it has opening stock.
inline void addGoods(Context &ctx, const QString &code, double stock = 0, double cost = 0, double jj = 0,
                     double sj = 0, bool kit = false)
{
    ctx.db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_pjjj, g_jj, g_sj, g_scjj, "
                                 "g_cgpl, g_xspl, g_jgpl, g_jy, g_tssp, ghs_sn, dw_name, gg_name, color_name) "
                                 "values (?,?,?,?,?,?,?,0,0,0,0,0,?,'100001','台','','')"),
                  {code, QStringLiteral("商品") + code, code, stock, cost, jj, sj, kit ? 1 : 0});
    if (stock != 0)
        ctx.db.runSql(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_dj, "
                                     "gl_sl, gl_zje, gl_lr, gl_kc, gl_pjjj, gl_kczje, gl_note) "
                                     "values ('qc','','',?,?,?,?,?,0,?,?,?,'期初数')"),
                      {code, QStringLiteral("商品") + code, cost, stock, cost * stock, stock, cost, cost * stock});
}

// A pending receipt from the supplier and a pending sale to the customer of
// `goods`: the history the return pickers offer goods from.
inline void pickerHistory(Context &ctx, const QString &goods, const QString &supplier = QStringLiteral("100001"),
                          const QString &customer = QStringLiteral("100001"))
{
    const QString cj = QStringLiteral("CJ000101") + goods.right(6);
    const QString xs = QStringLiteral("XS000101") + goods.right(6);
    ctx.db.runSql(QStringLiteral("insert into jxc_jhd (gl_djh, ghs_sn, j_jhrq, j_status) values (?,?,'2000-01-01',0)"),
                  {cj, supplier});
    ctx.db.runSql(QStringLiteral("insert into jxc_jhsp (gl_djh, g_sn, jh_dj, jh_sl, jh_zje) values (?,?,1,1,1)"),
                  {cj, goods});
    ctx.db.runSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ls_xsrq, ls_status) values (?,?,'2000-01-01',0)"),
                  {xs, customer});
    ctx.db.runSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje) values (?,?,1,1,1)"),
                  {xs, goods});
}

inline double num(Context &ctx, const QString &sql, const SqlParams &params = {})
{
    return ctx.db.queryValue(sql, params).toDouble();
}

inline QString text(Context &ctx, const QString &sql, const SqlParams &params = {})
{
    return ctx.db.queryValue(sql, params);
}

inline double stock(Context &ctx, const QString &goods)
{
    return num(ctx, QStringLiteral("select g_kc from jxc_goods where g_sn = ?"), {goods});
}

inline double cost(Context &ctx, const QString &goods)
{
    return num(ctx, QStringLiteral("select g_pjjj from jxc_goods where g_sn = ?"), {goods});
}

inline double supplierBalance(Context &ctx, const QString &code = QStringLiteral("100001"))
{
    return num(ctx, QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn = ?"), {code});
}

inline double customerBalance(Context &ctx, const QString &code = QStringLiteral("100001"))
{
    return num(ctx, QStringLiteral("select kh_lwje from jxc_khxx where kh_sn = ?"), {code});
}

inline QString lastLog(Context &ctx)
{
    return text(ctx, QStringLiteral("select log_note from jxc_log order by id desc limit 1"));
}

struct Line
{
    QString goods;
    double quantity;
    std::optional<double> price = std::nullopt;
    std::optional<double> rate = std::nullopt;
};

inline Decimal dec(double v)
{
    return Decimal::fromDouble(v).value();
}

inline std::optional<Decimal> dec(std::optional<double> v)
{
    return v ? std::optional<Decimal>(dec(*v)) : std::nullopt;
}

// A line as typed, from plain numbers.
inline LineInput in(const QString &goods, double quantity, std::optional<double> price = std::nullopt,
                    std::optional<double> rate = std::nullopt)
{
    return {goods, dec(quantity), dec(price), dec(rate)};
}

// A line as the line dialog confirms it (the kit issue's and the tests' direct lines).
inline LineValues values(const QString &goods, double price, double rate, double quantity, double amount)
{
    LineValues v;
    v.goods = goods;
    v.price = dec(price);
    v.rate = dec(rate);
    v.quantity = dec(quantity);
    v.amount = dec(amount);
    return v;
}

// Every part of one kind's workflow, as a document window holds them.
struct Engine
{
    GoodsPicker picker;
    EntryLines entry;
    DocumentHeaders headers;
    DocumentPosting posting;
    Engine(Context &ctx, const DocumentKind &k) : picker(ctx, k), entry(ctx, k), headers(ctx, k), posting(ctx, k) {}
};

// Enters the lines through the picker and saves: the document's number.
inline QString newDocument(Context &ctx, const DocumentKind &k, const QList<Line> &lines,
                           const QString &date = QStringLiteral("2024-03-10"),
                           std::optional<double> paid = std::nullopt, int mode = 0,
                           const QString &partner = QString())
{
    Engine e(ctx, k);
    const QString number = e.entry.reserveNumber(date);
    for (const Line &l : lines)
        e.picker.addScratchLine(in(l.goods, l.quantity, l.price, l.rate), true, partner);
    e.picker.copyScratchToDocument(number);
    SaveInput save;
    save.number = number;
    save.date = date;
    save.paid = dec(paid);
    save.mode = mode;
    // Without a partner: the one the entry window presets.
    save.partnerCode = partner.isEmpty() ? e.headers.defaultPartner() : partner;
    e.headers.save(save);
    return number;
}

// Every stored value of the two ledgers, row by row, for before/after comparisons.
inline QStringList ledgerSnapshot(Context &ctx)
{
    QStringList rows;
    QSqlQuery q = ctx.db.openSelect(QStringLiteral(
        "select gl_djh, g_sn, gl_flag, gl_sl, gl_zje, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist order by id"));
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 8; ++i)
            r << q.value(i).toString();
        rows << r.join(QLatin1Char('|'));
    }
    QSqlQuery a = ctx.db.openSelect(QStringLiteral(
        "select gl_djh, k_ghskh, k_yfje, k_sfje, k_ljje from jxc_ysyfk order by id"));
    while (a.next()) {
        QStringList r;
        for (int i = 0; i < 5; ++i)
            r << a.value(i).toString();
        rows << r.join(QLatin1Char('|'));
    }
    QSqlQuery g = ctx.db.openSelect(QStringLiteral("select g_sn, g_kc, g_pjjj from jxc_goods order by id"));
    while (g.next())
        rows << g.value(0).toString() + QLatin1Char('|') + g.value(1).toString() + QLatin1Char('|')
                    + g.value(2).toString();
    // Each partner's balance in the order of entry, one line for all (read
    // row by row: a list-joining aggregate is spelt differently per engine).
    for (const char *balances : {"select ghs_lwje from jxc_ghsxx order by id", "select kh_lwje from jxc_khxx order by id"}) {
        QStringList all;
        QSqlQuery p = ctx.db.openSelect(QLatin1String(balances));
        while (p.next())
            all << p.value(0).toString();
        rows << QString::fromLatin1(balances).section(u'_', 0, 0).section(u' ', -1) + QLatin1Char('|') + all.join(QLatin1Char(','));
    }
    return rows;
}

} // namespace docs
