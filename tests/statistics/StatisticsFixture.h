#pragma once

// Two months of posted documents of every kind, with partners and
// departments, for the statistics views; every figure in the tests is worked
// out by hand from the comments here.
//
// Goods A: opening 10 at 5.00 (an undated row carrying the supplier S1).
// Goods B: no opening stock.
// S1 is the general supplier, S2 a new supplier with an opening payable of
// 100; C1 the general customer, C2 a new customer with an opening receivable
// of 50; departments D1 and D2.
//
//   2024-01-05 CJ S1  A 10 @ 7     A: stock 20, average 6
//   2024-01-08 CJ S2  B 5 @ 4      B: stock 5, average 4
//   2024-01-10 SC D1  A 2 @ 6
//   2024-01-15 XS C1  A 2 @ 10 and the discount goods 1 @ -3
//   2024-01-20 CT S1  A 1 @ 7
//   2024-01-25 LY D2  A 3 at the preset price 5
//   2024-02-03 XS C2  B 3 @ 3      below the cost of 4
//   2024-02-06 XT C1  A 1 @ 10
//   2024-02-10 ST D1  A 1 @ 6
//   2024-02-12 LT D2  A 1 at the preset price 5
//   2024-02-15 CJ S2  B 2 @ 4
//   2024-02-20 CJ S1  A 100 @ 1    saved, never posted
//
// A's average stays 6 from the first receipt on; the discount goods takes
// its own price -3 as its average (nothing was bought before).

#include "../documents/DocumentFixture.h"

#include "masterdata/Dictionary.h"
#include "masterdata/PartnerBook.h"

namespace statsfixture {

using namespace docs;

inline const QString A = QStringLiteral("10000001");
inline const QString B = QStringLiteral("10000002");
inline const QString Discount = QStringLiteral("00000000");

struct Fixture
{
    QString s1 = QStringLiteral("100001"), s2, c1 = QStringLiteral("100001"), c2, d1, d2;
    QString cj1, cj2, sc, xs1, ct, ly, xs2, xt, st, lt, cj3, pending;
};

inline QString post(Context &ctx, const char *k, const QList<Line> &lines, const QString &date,
                    const QString &partner)
{
    const QString n = newDocument(ctx, kind(k), lines, date, std::nullopt, 0, partner);
    DocumentPosting(ctx, kind(k)).checkDj(n);
    return n;
}

inline Fixture build(Context &ctx)
{
    Fixture f;
    addGoods(ctx, A, 10, 5, 5, 10);
    addGoods(ctx, B, 0, 0, 4, 5);
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_name = '扳手', g_jm = 'BS', gg_name = '大号', color_name = '红' "
                                 "where g_sn = ?"),
                  {A});
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_name = '螺丝', g_jm = 'LS' where g_sn = ?"), {B});
    // The goods' own supplier is S1: its opening row carries S1's code.
    ctx.db.runSql(QStringLiteral("update jxc_goodslist set g_name = '扳手', ghs_sn = ? where g_sn = ?"), {f.s1, A});
    ctx.db.runSql(QStringLiteral("update jxc_ghsxx set ghs_name = '甲供货商', ghs_jm = 'JGHS' where ghs_sn = ?"), {f.s1});
    ctx.db.runSql(QStringLiteral("update jxc_khxx set kh_name = '甲客户', kh_jm = 'JKH' where kh_sn = ?"), {f.c1});

    PartnerInput s2;
    s2.name = QStringLiteral("乙供货商");
    s2.opening = Decimal::of("100");
    f.s2 = PartnerBook::create(ctx, PartnerKind::Supplier, s2);
    PartnerInput c2;
    c2.name = QStringLiteral("乙客户");
    c2.opening = Decimal::of("50");
    f.c2 = PartnerBook::create(ctx, PartnerKind::Customer, c2);
    f.d1 = addDictionaryEntry(ctx, DictionaryKind::Department, QStringLiteral("一车间"));
    f.d2 = addDictionaryEntry(ctx, DictionaryKind::Department, QStringLiteral("二车间"));

    f.cj1 = post(ctx, "CJ", {{A, 10, 7.0}}, QStringLiteral("2024-01-05"), f.s1);
    f.cj2 = post(ctx, "CJ", {{B, 5, 4.0}}, QStringLiteral("2024-01-08"), f.s2);
    f.sc = post(ctx, "SC", {{A, 2, 6.0}}, QStringLiteral("2024-01-10"), f.d1);

    // The sale with a discount line: the picker never offers the discount
    // goods, so its line is written as an imported line would be.
    f.xs1 = newDocument(ctx, kind("XS"), {{A, 2, 10.0}}, QStringLiteral("2024-01-15"), std::nullopt, 0, f.c1);
    ctx.db.runSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl) "
                                 "values (?, ?, -3, 1, -3, 1)"),
                  {f.xs1, Discount});
    DocumentPosting(ctx, kind("XS")).checkDj(f.xs1);

    f.ct = post(ctx, "CT", {{A, 1, 7.0}}, QStringLiteral("2024-01-20"), f.s1);
    f.ly = post(ctx, "LY", {{A, 3, 6.0}}, QStringLiteral("2024-01-25"), f.d2);
    f.xs2 = post(ctx, "XS", {{B, 3, 3.0}}, QStringLiteral("2024-02-03"), f.c2);
    f.xt = post(ctx, "XT", {{A, 1, 10.0}}, QStringLiteral("2024-02-06"), f.c1);
    f.st = post(ctx, "ST", {{A, 1, 6.0}}, QStringLiteral("2024-02-10"), f.d1);
    f.lt = post(ctx, "LT", {{A, 1, 6.0}}, QStringLiteral("2024-02-12"), f.d2);
    f.cj3 = post(ctx, "CJ", {{B, 2, 4.0}}, QStringLiteral("2024-02-15"), f.s2);
    f.pending = newDocument(ctx, kind("CJ"), {{A, 100, 1.0}}, QStringLiteral("2024-02-20"), std::nullopt, 0, f.s1);
    return f;
}

} // namespace statsfixture
