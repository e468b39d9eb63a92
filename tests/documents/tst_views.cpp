// The lists of the document windows: pending list, the three views of posted
// documents and their details, for receipts, returns and production.

#include "DocumentFixture.h"
#include "RefusalOf.h"
#include "documents/DocumentViews.h"

using namespace docs;

class TestViews : public QObject
{
    Q_OBJECT
private slots:
    void documentsView_data();
    void documentsView();
    void returnsShowWhatWasEntered();
    void byGoodsSumsExactly();
    void ledgerViewAndDetails();
    void pendingListFilters_data();
    void pendingListFilters();
    void productionViews();
    void rights();
    void names();
};

namespace {

const QString g1 = QStringLiteral("10000001");
const QString g2 = QStringLiteral("10000002");

void addSupplier(Context &ctx, const QString &code, const QString &name, const QString &initials)
{
    ctx.db.runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_default, ghs_forbid) "
                                 "values (?, ?, ?, 0, 0, 0)"),
                  {code, name, initials});
}

QStringList column(const ViewTable &t, const QString &field)
{
    QStringList out;
    for (int i = 0; i < t.rows.size(); ++i)
        out << t.value(i, field).toString();
    return out;
}

// Two receipts of the default supplier and one of "远方商行", all posted.
struct Posted
{
    QString a, b, c;
};

Posted postReceipts(Context &ctx)
{
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    addSupplier(ctx, QStringLiteral("100002"), QStringLiteral("远方商行"), QStringLiteral("YFSH"));
    const DocumentKind &cj = kind("CJ");
    Posted p;
    p.a = newDocument(ctx, cj, {{g1, 2, 10.0}, {g2, 1, 80.0}}, QStringLiteral("2024-03-01"), 80.0, 1);
    p.b = newDocument(ctx, cj, {{g1, 1, 5.0}}, QStringLiteral("2024-03-31"), 5.0, 1);
    p.c = newDocument(ctx, cj, {{g2, 3, 1.0}}, QStringLiteral("2024-04-01"), 0.0, 1, QStringLiteral("100002"));
    DocumentPosting posting(ctx, cj);
    for (const QString &n : {p.a, p.b, p.c})
        posting.checkDj(n);
    return p;
}

} // namespace

void TestViews::documentsView_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QStringList>("numbers"); // by index into a, b, c

    QTest::newRow("all, newest first") << "" << "" << "" << QStringList{"c", "b", "a"};
    // The upper bound takes the whole last day.
    QTest::newRow("march") << "2024-03-01" << "2024-03-31" << "" << QStringList{"b", "a"};
    QTest::newRow("one day") << "2024-04-01" << "2024-04-01" << "" << QStringList{"c"};
    QTest::newRow("by name") << "" << "" << "远方" << QStringList{"c"};
    QTest::newRow("by initials") << "" << "" << "YFSH" << QStringList{"c"};
    QTest::newRow("by code") << "" << "" << "100001" << QStringList{"b", "a"};
    QTest::newRow("padded text") << "" << "" << "  远方 " << QStringList{"c"};
    QTest::newRow("nobody") << "" << "" << "无此供货商" << QStringList{};
}

void TestViews::documentsView()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, partner);
    QFETCH(QStringList, numbers);

    TestHome home;
    Context &ctx = home.ctx();
    const Posted p = postReceipts(ctx);
    const QMap<QString, QString> byName{{"a", p.a}, {"b", p.b}, {"c", p.c}};
    QStringList expected;
    for (const QString &n : numbers)
        expected << byName.value(n);

    ViewFilter f;
    f.from = from;
    f.to = to;
    f.partner = partner;
    const ViewTable t = DocumentViews::view(ctx, kind("CJ"), DocumentView::Documents, f);
    QCOMPARE(column(t, QStringLiteral("djh")), expected);
}

void TestViews::returnsShowWhatWasEntered()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Posted p = postReceipts(ctx);
    // Payable 100, paid 80 owed on: the unpaid 20 shows beside it.
    const ViewTable cj = DocumentViews::view(ctx, kind("CJ"), DocumentView::Documents, {});
    const int a = column(cj, QStringLiteral("djh")).indexOf(p.a);
    QCOMPARE(Decimal::fromVariant(cj.value(a, QStringLiteral("yfje"))), Decimal(100));
    QCOMPARE(Decimal::fromVariant(cj.value(a, QStringLiteral("sfje"))), Decimal(80));
    QCOMPARE(Decimal::fromVariant(cj.value(a, QStringLiteral("wfje"))), Decimal(20));
    QCOMPARE(cj.value(a, QStringLiteral("partner_name")).toString(), QStringLiteral("普通供货商"));

    // A return of 2 × 10 with a refund of 15, stored negative, shows as entered.
    const DocumentKind &ct = kind("CT");
    const QString r = newDocument(ctx, ct, {{g1, 2, 10.0}}, QStringLiteral("2024-04-02"), 15.0);
    DocumentPosting(ctx, ct).checkDj(r);
    const ViewTable docs = DocumentViews::view(ctx, ct, DocumentView::Documents, {});
    QCOMPARE(docs.rows.size(), 1);
    QCOMPARE(Decimal::fromVariant(docs.value(0, QStringLiteral("yfje"))), Decimal(20));
    QCOMPARE(Decimal::fromVariant(docs.value(0, QStringLiteral("sfje"))), Decimal(15));
    QCOMPARE(Decimal::fromVariant(docs.value(0, QStringLiteral("wfje"))), Decimal(5));
    const ViewTable lines = DocumentViews::view(ctx, ct, DocumentView::Lines, {});
    QCOMPARE(lines.rows.size(), 1);
    QCOMPARE(Decimal::fromVariant(lines.value(0, QStringLiteral("sl"))), Decimal(2));
    QCOMPARE(Decimal::fromVariant(lines.value(0, QStringLiteral("zje"))), Decimal(20));
    const ViewTable goods = DocumentViews::view(ctx, ct, DocumentView::ByGoods, {});
    QCOMPARE(column(goods, QStringLiteral("g_sn")), QStringList{g1});
    QCOMPARE(Decimal::fromVariant(goods.value(0, QStringLiteral("sl"))), Decimal(2));

    // The receipts' goods detail lists the return beside the receipts, taken out.
    const ViewTable detail = DocumentViews::goodsDetail(ctx, kind("CJ"), g1, {});
    QCOMPARE(column(detail, QStringLiteral("djh")), (QStringList{p.a, p.b, r}));
    QCOMPARE(Decimal::fromVariant(detail.value(2, QStringLiteral("sl"))), Decimal(-2));
}

void TestViews::byGoodsSumsExactly()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    const DocumentKind &cj = kind("CJ");
    DocumentPosting posting(ctx, cj);
    // Ten lines of 0.1 × 1: a floating-point sum would miss 1.0 by a hair.
    for (int i = 0; i < 10; ++i)
        posting.checkDj(newDocument(ctx, cj, {{g2, 1, 0.1}}, QStringLiteral("2024-03-02")));
    posting.checkDj(newDocument(ctx, cj, {{g1, 2.5, 4.0}}, QStringLiteral("2024-03-02")));
    // A pending receipt does not count.
    newDocument(ctx, cj, {{g1, 100, 1.0}}, QStringLiteral("2024-03-02"));

    const ViewTable t = DocumentViews::view(ctx, cj, DocumentView::ByGoods, {});
    QCOMPARE(column(t, QStringLiteral("g_sn")), (QStringList{g1, g2}));
    QCOMPARE(Decimal::fromVariant(t.value(0, QStringLiteral("sl"))), Decimal::parse(u"2.5").value());
    QCOMPARE(Decimal::fromVariant(t.value(0, QStringLiteral("zje"))), Decimal(10));
    QCOMPARE(Decimal::fromVariant(t.value(1, QStringLiteral("zje"))), Decimal(1));
    QCOMPARE(t.value(1, QStringLiteral("zje")).toDouble(), 1.0);
    QCOMPARE(t.sum(QStringLiteral("zje")), Decimal(11));
    QCOMPARE(Decimal::fromVariant(t.value(0, QStringLiteral("g_kc"))), Decimal::parse(u"2.5").value());
}

void TestViews::ledgerViewAndDetails()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Posted p = postReceipts(ctx);
    ViewFilter f;
    f.partner = QStringLiteral("YFSH");
    const ViewTable lines = DocumentViews::view(ctx, kind("CJ"), DocumentView::Lines, f);
    QCOMPARE(column(lines, QStringLiteral("djh")), QStringList{p.c});
    QCOMPARE(lines.value(0, QStringLiteral("partner")).toString(), QStringLiteral("远方商行"));

    const ViewTable detail = DocumentViews::documentDetail(ctx, kind("CJ"), p.a);
    QCOMPARE(column(detail, QStringLiteral("g_sn")), (QStringList{g1, g2}));
    QCOMPARE(Decimal::fromVariant(detail.value(1, QStringLiteral("zje"))), Decimal(80));
    // A pending document has no ledger rows.
    const QString pending = newDocument(ctx, kind("CJ"), {{g1, 1, 1.0}});
    QVERIFY(DocumentViews::documentDetail(ctx, kind("CJ"), pending).rows.isEmpty());
    const ViewTable own = DocumentViews::documentLines(ctx, kind("CJ"), pending);
    QCOMPARE(column(own, QStringLiteral("g_sn")), QStringList{g1});
    QVERIFY(own.value(0, QStringLiteral("id")).toLongLong() > 0);
}

void TestViews::pendingListFilters_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QStringList>("numbers");

    QTest::newRow("all, newest first") << "" << "" << QStringList{"y", "x"};
    QTest::newRow("keyword in note") << "急件" << "" << QStringList{"x"};
    QTest::newRow("keyword in number") << "010002" << "" << QStringList{"y"};
    QTest::newRow("partner") << "" << "远方" << QStringList{"y"};
    QTest::newRow("both, none match") << "急件" << "远方" << QStringList{};
}

void TestViews::pendingListFilters()
{
    QFETCH(QString, keyword);
    QFETCH(QString, partner);
    QFETCH(QStringList, numbers);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addSupplier(ctx, QStringLiteral("100002"), QStringLiteral("远方商行"), QStringLiteral("YFSH"));
    const DocumentKind &cj = kind("CJ");
    Engine e(ctx, cj);
    auto save = [&](const QString &partnerCode, const QString &note, double paid) {
        const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-05"));
        e.entry.addLine(n, in(g1, 2, 30.0), true);
        SaveInput s;
        s.number = n;
        s.date = QStringLiteral("2024-03-05");
        s.partnerCode = partnerCode;
        s.note = note;
        s.paid = dec(paid);
        e.headers.save(s);
        return n;
    };
    const QMap<QString, QString> byName{{"x", save(QString(), QStringLiteral("急件"), 50)},
                                        {"y", save(QStringLiteral("100002"), QString(), 60)}};
    QStringList expected;
    for (const QString &n : numbers)
        expected << byName.value(n);
    ViewFilter f;
    f.keyword = keyword;
    f.partner = partner;
    const ViewTable t = DocumentViews::pendingList(ctx, cj, f);
    QCOMPARE(column(t, QStringLiteral("djh")), expected);
    if (expected.contains(byName.value("x"))) {
        const int x = expected.indexOf(byName.value("x"));
        QCOMPARE(Decimal::fromVariant(t.value(x, QStringLiteral("wfje"))), Decimal(10));
    }
}

void TestViews::productionViews()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 12);
    const DocumentKind &sc = kind("SC");
    const DocumentKind &st = kind("ST");
    const QString in1 = newDocument(ctx, sc, {{g1, 5}}, QStringLiteral("2024-03-01"), std::nullopt, 0,
                                    QStringLiteral("100002"));
    const QString back = newDocument(ctx, st, {{g1, 2}}, QStringLiteral("2024-03-02"));
    DocumentPosting(ctx, sc).checkDj(in1);
    DocumentPosting(ctx, st).checkDj(back);

    // Receipts and returns share one table: each window lists only its own.
    const ViewTable docs = DocumentViews::view(ctx, sc, DocumentView::Documents, {});
    QCOMPARE(column(docs, QStringLiteral("djh")), QStringList{in1});
    QCOMPARE(docs.value(0, QStringLiteral("partner_name")).toString(), QStringLiteral("设备部"));
    QCOMPARE(Decimal::fromVariant(docs.value(0, QStringLiteral("yfje"))), Decimal(60));
    QCOMPARE(docs.column(QStringLiteral("sfje")), -1);

    const ViewTable ret = DocumentViews::view(ctx, st, DocumentView::Documents, {});
    QCOMPARE(column(ret, QStringLiteral("djh")), QStringList{back});
    QCOMPARE(Decimal::fromVariant(ret.value(0, QStringLiteral("yfje"))), Decimal(24));
    const ViewTable retLines = DocumentViews::view(ctx, st, DocumentView::Lines, {});
    QCOMPARE(Decimal::fromVariant(retLines.value(0, QStringLiteral("sl"))), Decimal(2));

    ViewFilter byDept;
    byDept.partner = QStringLiteral("生产部");
    QCOMPARE(DocumentViews::view(ctx, sc, DocumentView::Documents, byDept).rows.size(), 0);
    QCOMPARE(DocumentViews::view(ctx, sc, DocumentView::Lines, byDept).rows.size(), 0);
    QCOMPARE(DocumentViews::view(ctx, st, DocumentView::ByGoods, byDept).rows.size(), 1);
}

void TestViews::rights()
{
    TestHome home;
    Context &ctx = home.ctx();
    postReceipts(ctx);
    // Receipt entry only: the views, not the pending list.
    ctx.db.runSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                                 "values ('100002', 'clerk', '10', '0', '0', '0', '0', '', '0')"));
    ctx.session.roleCode = QStringLiteral("100002");
    QCOMPARE(DocumentViews::view(ctx, kind("CJ"), DocumentView::Documents, {}).rows.size(), 3);
    const QString denied = QStringLiteral("您没有权限进行采购入库！");
    QCOMPARE(refusalOf([&] { DocumentViews::pendingList(ctx, kind("CJ"), {}); }), denied);
    QCOMPARE(refusalOf([&] { DocumentViews::view(ctx, kind("CT"), DocumentView::Lines, {}); }),
             QStringLiteral("您没有权限进行采购退货！"));
}

void TestViews::names()
{
    QStringList all;
    for (const DocumentViews::NamedView &v : DocumentViews::namedViews())
        all << v.name;
    for (const char *n : {"purchase-docs", "purchase-lines", "purchase-by-goods", "purchase-return-docs",
                          "production-by-goods", "production-return-lines"})
        QVERIFY2(all.contains(QLatin1String(n)), n);
    QCOMPARE(all.removeDuplicates(), 0);
}

QTEST_GUILESS_MAIN(TestViews)
#include "tst_views.moc"
