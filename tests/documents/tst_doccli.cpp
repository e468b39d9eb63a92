// The document commands of pelora-cli: entry with the window's questions,
// posting in its forms, unposting, and the ledgers they show.

#include "DocumentFixture.h"

#include <QtTest>

using namespace docs;

// These tests run the doc commands through TestHome::cli and check three things: the exit code,
// what went to standard output or standard error, and the rows left in the account set. A test
// makes its own TestHome, and a data-driven one makes a new one per row, so nothing carries over
// between cases. Throughout, 0 is success, 2 a command line that does not fit the command, and 1 a
// well-formed request that is refused.
class TestDocCli : public QObject
{
    Q_OBJECT

private slots:
    void newPostUnpost();
    void warningsNeedYes();
    void postAllReportsRefusals();
    void usageAndRefusals_data();
    void usageAndRefusals();
    void notesInEitherForm();
    void badNumbers_data();
    void badNumbers();
    void onlyWhatWindowsOffer_data();
    void onlyWhatWindowsOffer();
};

// Takes one receipt through its whole life: stock goes 10, 20 after posting, 10 after unposting,
// and the delete at the end relies on the document being unposted first.
void TestDocCli::newPostUnpost()
{
    TestHome home;
    addGoods(home.ctx(), QStringLiteral("10000001"), 10, 5, 5, 9);
    // The line reads goods:quantity:price, so 10 at 6 comes to 60. Entry pays only 50 with mode 1;
    // the posting below replaces both with 60 and mode 0.
    const CliResult made = home.cli({QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("cj"),
                                     QStringLiteral("--date"), QStringLiteral("2024-03-10"), QStringLiteral("--line"),
                                     QStringLiteral("10000001:10:6"), QStringLiteral("--paid"), QStringLiteral("50"),
                                     QStringLiteral("--mode"), QStringLiteral("1")});
    QCOMPARE(made.exitCode, 0);
    const QString n = made.out.trimmed();
    // Trimmed standard output must equal the number, so the command may print nothing else there.
    // The number starts with the kind's CJ and the date as 240310.
    QCOMPARE(n, QStringLiteral("CJ240310010001"));

    // The dialog form: paid and mode from the command line.
    const CliResult posted = home.cli({QStringLiteral("doc"), QStringLiteral("post"), n, QStringLiteral("--paid"),
                                       QStringLiteral("60"), QStringLiteral("--mode"), QStringLiteral("0")});
    QCOMPARE(posted.exitCode, 0);
    Context &ctx = home.ctx();
    // 10 from the opening row plus the 10 received.
    QCOMPARE(stock(ctx, QStringLiteral("10000001")), 20.0);
    QCOMPARE(text(ctx, QStringLiteral("select k_djtxt from jxc_ysyfk")), QStringLiteral("采购进货单审核"));
    // The ledgers agree with a full replay.
    QCOMPARE(home.cli({QStringLiteral("check")}).exitCode, 0);

    // No --partner was given at entry, so the receipt belongs to the preset supplier, whose code
    // is 100001.
    const CliResult account = home.cli({QStringLiteral("account"), QStringLiteral("supplier"), QStringLiteral("100001")});
    QCOMPARE(account.exitCode, 0);
    QVERIFY(account.out.contains(n));

    QCOMPARE(home.cli({QStringLiteral("doc"), QStringLiteral("unpost"), n}).exitCode, 0);
    QCOMPARE(stock(ctx, QStringLiteral("10000001")), 10.0);
    // Unposting takes the ledger row away instead of adding a reversing one, so the document's
    // number must be gone from the goods' ledger.
    const CliResult ledger = home.cli({QStringLiteral("ledger"), QStringLiteral("10000001")});
    QVERIFY(!ledger.out.contains(n));
    QCOMPARE(home.cli({QStringLiteral("check")}).exitCode, 0);
    QCOMPARE(home.cli({QStringLiteral("doc"), QStringLiteral("delete"), n}).exitCode, 0);
    // Deleting the document has to take its lines along; this was the only receipt, so the table
    // ends up empty.
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_jhsp")), 0.0);
}

// Sells 3 pieces with 2 in stock. The same arguments run twice in one account set, so the second
// run also shows that the refused first one left nothing in its way.
void TestDocCli::warningsNeedYes()
{
    TestHome home;
    addGoods(home.ctx(), QStringLiteral("10000001"), 2, 5, 5, 9);
    // Only goods and quantity are given; the price and rate fall back to their defaults.
    const QStringList args{QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("xs"), QStringLiteral("--line"),
                           QStringLiteral("10000001:3")};
    const CliResult no = home.cli(args);
    QCOMPARE(no.exitCode, 1);
    QVERIFY(no.err.contains(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")));
    // A question left unanswered counts as no: neither a sale line nor a row in jxc_tempspxf may
    // remain from the attempt.
    QCOMPARE(num(home.ctx(), QStringLiteral("select count(*) from jxc_lsxssp")), 0.0);
    QCOMPARE(num(home.ctx(), QStringLiteral("select count(*) from jxc_tempspxf")), 0.0);

    // --yes stands before the command word, and it is the only difference from the refused call.
    const CliResult yes = home.cli(QStringList{QStringLiteral("--yes")} + args);
    QCOMPARE(yes.exitCode, 0);
    // Default sale price g_sj, rate 1.
    QCOMPARE(num(home.ctx(), QStringLiteral("select ls_zje from jxc_lsxssp")), 27.0);
    // Without --paid the sale counts as received in full: 3 × 9 × 1 = 27.
    QCOMPARE(num(home.ctx(), QStringLiteral("select ls_sfje from jxc_lsxsd")), 27.0);
}

// Two requisitions of 4 compete for a stock of 5. Saving moves no stock, so both can be entered;
// posting the first leaves 1, which is too little for the second.
void TestDocCli::postAllReportsRefusals()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 5, 1, 2, 2);
    const QString a = newDocument(ctx, kind("LY"), {{QStringLiteral("10000001"), 4}});
    const QString b = newDocument(ctx, kind("LY"), {{QStringLiteral("10000001"), 4}});
    const CliResult r = home.cli({QStringLiteral("doc"), QStringLiteral("post-all"), QStringLiteral("ly")});
    // One refusal is enough for exit code 1, even though the other document was posted.
    QCOMPARE(r.exitCode, 1);
    // Standard output has the number, a tab and the outcome for a document; the reason for a
    // refusal goes to standard error.
    QVERIFY(r.out.contains(a + QStringLiteral("\tposted")));
    QVERIFY(r.out.contains(b + QStringLiteral("\trefused")));
    QVERIFY(r.err.contains(QStringLiteral("领用数量大于库存数量，不能领用！")));
    // 5 - 4 = 1: the refusal of the second document does not roll back the first.
    QCOMPARE(stock(ctx, QStringLiteral("10000001")), 1.0);
}

void TestDocCli::usageAndRefusals_data()
{
    // An empty err means that only the exit code is checked, as in the rows with exit code 2.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    QTest::newRow("unknown kind") << QStringList{"doc", "new", "zz", "--line", "10000001:1"} << 2 << QString();
    QTest::newRow("no lines") << QStringList{"doc", "new", "cj"} << 2 << QString();
    // The third field of the line is a price, which a requisition does not let the user set, so it
    // is a usage error and not a refusal.
    QTest::newRow("fixed price") << QStringList{"doc", "new", "ly", "--line", "10000001:1:3"} << 2 << QString();
    QTest::newRow("mode on a return") << QStringList{"doc", "new", "ct", "--mode", "1", "--line", "10000001:1"} << 2
                                      << QString();
    // From here a row with a text expects exactly that text on standard error, apart from
    // surrounding blanks.
    QTest::newRow("unknown goods") << QStringList{"doc", "new", "cj", "--line", "99999999:1"} << 1
                                   << QStringLiteral("商品编号不正确");
    QTest::newRow("zero quantity") << QStringList{"doc", "new", "cj", "--line", "10000001:0"} << 1
                                   << QStringLiteral("数量不能为0！");
    QTest::newRow("unknown supplier") << QStringList{"doc", "new", "cj", "--partner", "999999", "--line", "10000001:1"}
                                      << 1 << QStringLiteral("请选择供货商！");
    // Left out, the partner is the one the window presets; given empty, it is
    // the window's cleared field, which the save refuses with the window's text.
    QTest::newRow("empty supplier") << QStringList{"doc", "new", "cj", "--partner", "", "--line", "10000001:1"} << 1
                                    << QStringLiteral("请选择供货商！");
    // "--partner=" is the other way to pass an empty value. A production receipt asks for a
    // department where a purchase asks for a supplier, hence the different text.
    QTest::newRow("empty department") << QStringList{"doc", "new", "sc", "--partner=", "--line", "10000001:1"} << 1
                                      << QStringLiteral("请选择生产部门！");
    QTest::newRow("paid on a requisition") << QStringList{"doc", "new", "ly", "--paid", "3", "--line", "10000001:1"}
                                           << 2 << QString();
    // The stored settings restrict returns to goods delivered by the supplier
    // or sold to the customer; this account set has neither.
    QTest::newRow("return of goods never delivered")
        << QStringList{"doc", "new", "ct", "--line", "10000001:1"} << 1 << QStringLiteral("商品“10000001”不在可选商品中！");
    QTest::newRow("return of goods never sold")
        << QStringList{"doc", "new", "xt", "--line", "10000001:1"} << 1 << QStringLiteral("商品“10000001”不在可选商品中！");
    // 201 characters, one more than the limit.
    QTest::newRow("note too long") << QStringList{"doc", "new", "cj", "--line", "10000001:1", "--note",
                                                  QString(201, QLatin1Char('x'))}
                                   << 1 << QStringLiteral("备注不能超过200个字符！");
    // The number is well formed, but the account set has no such document, so the exit code is 1
    // and not 2.
    QTest::newRow("post unknown") << QStringList{"doc", "post", "CJ240101010001"} << 1 << QString();
}

void TestDocCli::usageAndRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    TestHome home;
    // The goods exist with stock 5, so a row fails for the reason it is named after and not for
    // missing goods.
    addGoods(home.ctx(), QStringLiteral("10000001"), 5, 1, 2, 2);
    const CliResult r = home.cli(args);
    QCOMPARE(r.exitCode, exitCode);
    if (!err.isEmpty())
        QCOMPARE(r.err.trimmed(), err);
    QCOMPARE(num(home.ctx(), QStringLiteral("select count(*) from jxc_jhsp")), 0.0);
}

// "--note=TEXT" is the same option as "--note TEXT", at entry and at posting.
void TestDocCli::notesInEitherForm()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 5, 1, 2, 2);
    const CliResult made = home.cli({QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("cj"),
                                     QStringLiteral("--line=10000001:2"), QStringLiteral("--note=早到")});
    QCOMPARE(made.exitCode, 0);
    const QString n = made.out.trimmed();
    // The note given at entry is stored on the header; the next command works on the same
    // document.
    QCOMPARE(text(ctx, QStringLiteral("select j_note from jxc_jhd where gl_djh = ?"), {n}), QStringLiteral("早到"));
    const CliResult posted = home.cli({QStringLiteral("doc"), QStringLiteral("post"), n, QStringLiteral("--paid=1"),
                                       QStringLiteral("--note=部分付款")});
    QCOMPARE(posted.exitCode, 0);
    // A note given at posting replaces the one from entry and is not added to it.
    QCOMPARE(text(ctx, QStringLiteral("select j_note from jxc_jhd where gl_djh = ?"), {n}), QStringLiteral("部分付款"));
    QCOMPARE(num(ctx, QStringLiteral("select j_sfje from jxc_jhd where gl_djh = ?"), {n}), 1.0);
}

// Numbers that no number field takes are refused before anything is written.
void TestDocCli::badNumbers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    // Only part of the message: badNumbers() looks for it inside the error text, which may say
    // more.
    const QString invalid = QStringLiteral("不是有效的数值");
    // nan and inf are no amounts, 1e308 is finite but far too large, and 100000000000 is too large
    // in plain digits. 1e-9 is refused as invalid too, unlike 0.00001 in the last row, which is
    // read and then rounds to zero.
    for (const char *bad : {"nan", "inf", "-inf", "1e308", "1e-9", "100000000000"})
        QTest::addRow("quantity %s", bad) << QStringList{"doc", "new", "cj", "--line", QStringLiteral("10000001:") + bad}
                                          << invalid;
    QTest::newRow("price inf") << QStringList{"doc", "new", "cj", "--line", "10000001:1:inf"} << invalid;
    // The fourth field of a line is the rate.
    QTest::newRow("rate nan") << QStringList{"doc", "new", "xs", "--line", "10000001:1:2:nan"} << invalid;
    // With the = form the value stays in the same argument, so its leading minus cannot pass for
    // another option.
    QTest::newRow("--paid=-inf") << QStringList{"doc", "new", "cj", "--line", "10000001:1", "--paid=-inf"} << invalid;
    // The goods that badNumbers() adds are no kit, yet the number is what gets reported: it is
    // checked before the goods are.
    QTest::newRow("kit sets nan") << QStringList{"doc", "new", "xs", "--kit", "10000001:nan"} << invalid;
    // PENDING stands for a document number that exists only at run time; badNumbers() puts it in.
    QTest::newRow("post --paid 1e308") << QStringList{"doc", "post", "PENDING", "--paid", "1e308"} << invalid;
    // Rounded to the stored decimals it is no quantity at all.
    QTest::newRow("quantity below the decimals") << QStringList{"doc", "new", "cj", "--line", "10000001:0.00001"}
                                                 << QStringLiteral("数量不能为0！");
}

void TestDocCli::badNumbers()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 5, 1, 2, 2);
    // Gives the posting row a real document to refuse. It is also why one header and one line are
    // expected after the command.
    const QString pending = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 1}});
    args.replaceInStrings(QStringLiteral("PENDING"), pending);
    // Taken after the pending receipt is saved, so a difference at the end can only come from the
    // command under test.
    const QStringList before = ledgerSnapshot(ctx);
    const CliResult r = home.cli(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // No number may be printed, or a calling script would take the document as saved.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_jhd")), 1.0);
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_jhsp")), 1.0);
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_lsxssp")), 0.0);
    // Status 0 is still pending: the posting with a bad --paid must not have got as far as the
    // header.
    QCOMPARE(num(ctx, QStringLiteral("select j_status from jxc_jhd")), 0.0);
    QCOMPARE(ledgerSnapshot(ctx), before);
}

// What no window can produce is refused with the window's text: quantities
// below zero where the field takes no minus, partners and kits the pickers
// do not offer.
void TestDocCli::onlyWhatWindowsOffer_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    // -2 is a valid number, so these rows get past the check that badNumbers() covers and are
    // refused for the sign alone.
    for (const char *k : {"cj", "sc", "st"})
        QTest::addRow("negative quantity, %s", k) << QStringList{"doc", "new", k, "--line", "10000001:-2"}
                                                 << QStringLiteral("数量不能为负数！");
    // Supplier 100002 exists but is forbidden; the text is the one an unknown supplier gets.
    QTest::newRow("forbidden supplier") << QStringList{"doc", "new", "cj", "--partner", "100002", "--line", "10000001:1"}
                                        << QStringLiteral("请选择供货商！");
    QTest::newRow("forbidden customer") << QStringList{"doc", "new", "xs", "--partner", "100002", "--line", "10000001:1"}
                                        << QStringLiteral("请选择客户！");
    // The kit exists but is disabled, and it is reported like goods that do not exist.
    QTest::newRow("disabled kit") << QStringList{"doc", "new", "xs", "--kit", "20000001:1"}
                                  << QStringLiteral("商品编号不正确");
}

void TestDocCli::onlyWhatWindowsOffer()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 5, 1, 2, 2);
    addGoods(ctx, QStringLiteral("20000001"), 5, 1, 2, 2, true);
    // addGoods writes 0 to g_jy, so the kit has to be disabled afterwards.
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = 1 where g_sn = '20000001'"));
    ctx.db.runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_lwje, ghs_default, ghs_forbid) "
                                 "values ('100002', '停用供货商', 0, 0, 1)"));
    ctx.db.runSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_lwje, kh_default, kh_forbid) "
                                 "values ('100002', '停用客户', 0, 0, 1)"));
    const CliResult r = home.cli(args);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.trimmed(), err);
    QVERIFY(r.out.isEmpty());
    // The tables for receipt, sale and production lines, and jxc_tempspxf: whichever kind the row
    // tried, nothing was kept.
    for (const char *table : {"jxc_jhsp", "jxc_lsxssp", "jxc_scrksp", "jxc_tempspxf"})
        QCOMPARE(num(ctx, QStringLiteral("select count(*) from ") + QLatin1String(table)), 0.0);
}

// A QCoreApplication is enough here. The .moc include has to follow because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestDocCli)
#include "tst_doccli.moc"
