// The query views of the document windows on the command line: report,
// export of the same rows, the range and partner options, report list.

#include "DocumentFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace docs;

// These tests enter and post documents through the engine, then read them back with the report and
// export commands. Document numbers exist only at run time, so the data tables use short names
// such as "own" or "sale", which the test functions map to the real numbers. The order of the
// fixture's documents matters: it decides the stock that a later document meets and the order of
// rows in a view.
class TestDocReport : public QObject
{
    Q_OBJECT

private slots:
    void reportRows_data();
    void reportRows();
    void exportSameRows();
    void listedAndRefused();
    void everyKindsViews_data();
    void everyKindsViews();
    void returnKey_data();
    void returnKey();
};

namespace {

// Two posted receipts (one of "远方商行") and a posted production receipt.
void postDocuments(Context &ctx, QString &own, QString &far, QString &made)
{
    // With no opening stock there is no opening ledger row, so purchase totals come from the two
    // receipts alone: 2 × 10 + 1 × 7.5 = 27.5 for 3 pieces.
    addGoods(ctx, QStringLiteral("10000001"), 0, 12);
    // The initials YFSH are what the --partner row in reportRows_data() searches by.
    ctx.db.runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_default, ghs_forbid) "
                                 "values ('100002', '远方商行', 'YFSH', 0, 0, 0)"));
    own = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 2, 10.0}}, QStringLiteral("2024-03-10"));
    // The latest date of the three, and the only one outside March: newest-first order has to put
    // it ahead of "own".
    far = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 1, 7.5}}, QStringLiteral("2024-04-02"), std::nullopt,
                      0, QStringLiteral("100002"));
    made = newDocument(ctx, kind("SC"), {{QStringLiteral("10000001"), 3}}, QStringLiteral("2024-03-11"));
    // Saving leaves a document pending; checkDj posts it.
    DocumentPosting(ctx, kind("CJ")).checkDj(own);
    DocumentPosting(ctx, kind("CJ")).checkDj(far);
    DocumentPosting(ctx, kind("SC")).checkDj(made);
}

// The numbers of the posted documents of the other kinds, by kind.
struct OtherKinds
{
    // All of these are document numbers; count is the number of the stock count, not a tally.
    QString sale, saleReturn, requisition, requisitionReturn, made, count;
};

// A sale (2 × 50, 80 received, the rest owed) and a return of 1 to "远方商店", a
// requisition and a department return of 1 each, 1 made by "设备部", then a
// count finding 7 of 10.
OtherKinds postOtherKinds(Context &ctx)
{
    const QString g = QStringLiteral("10000001");
    // The cost of 12 is what the requisition, production and count views work with later, while
    // the sale and its return use a price of 50.
    addGoods(ctx, g, 10, 12, 12);
    ctx.db.runSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_default, kh_forbid) "
                                 "values ('100002', '远方商店', 'YFSD', 0, 0, 0)"));
    const QString customer = QStringLiteral("100002");
    OtherKinds o;
    // 100 due and 80 received, so 20 stays on the customer's account.
    o.sale = newDocument(ctx, kind("XS"), {{g, 2, 50.0}}, QStringLiteral("2024-03-10"), 80.0, 1, customer);
    DocumentPosting(ctx, kind("XS")).checkDj(o.sale);
    // Under the stored settings only goods sold to the customer can be returned, so the sale has
    // to come first and name the same customer. Nothing is paid back: the whole 50 goes to the
    // account.
    o.saleReturn = newDocument(ctx, kind("XT"), {{g, 1, 50.0}}, QStringLiteral("2024-03-11"), 0.0, 1, customer);
    DocumentPosting(ctx, kind("XT")).checkDj(o.saleReturn);
    // Without a partner this goes to the preset department, which the requisition summary shows as
    // 生产部.
    o.requisition = newDocument(ctx, kind("LY"), {{g, 1}}, QStringLiteral("2024-03-12"));
    DocumentPosting(ctx, kind("LY")).checkDj(o.requisition);
    o.requisitionReturn = newDocument(ctx, kind("LT"), {{g, 1}}, QStringLiteral("2024-03-13"));
    DocumentPosting(ctx, kind("LT")).checkDj(o.requisitionReturn);
    // Here 100002 is a department's code, 设备部, and has nothing to do with the customer of the same
    // code added above.
    o.made = newDocument(ctx, kind("SC"), {{g, 1}}, QStringLiteral("2024-03-14"), std::nullopt, 0,
                         QStringLiteral("100002"));
    DocumentPosting(ctx, kind("SC")).checkDj(o.made);
    // 7 is the quantity found, not the difference. The book stands at 10 - 2 + 1 - 1 + 1 + 1 = 10,
    // so the count must come after the others to give a loss of 3.
    o.count = newDocument(ctx, kind("PD"), {{g, 7}}, QStringLiteral("2024-03-20"));
    DocumentPosting(ctx, kind("PD")).checkDj(o.count);
    return o;
}

// The data lines of a tab-separated table (the header line left out).
QStringList dataLines(const QString &out)
{
    // Skipping empty parts drops the piece after the final line break, which would otherwise count
    // as a row.
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // removeFirst() must not be called on an empty list, which is what a command without output
    // gives.
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

} // namespace

void TestDocReport::reportRows_data()
{
    QTest::addColumn<QStringList>("args");
    // The order counts: reportRows() compares row by row.
    QTest::addColumn<QStringList>("numbers"); // own, far, made: the rows in order

    const QStringList all{QStringLiteral("--from"), QStringLiteral("2024-01-01"), QStringLiteral("--to"),
                          QStringLiteral("2024-12-31")};
    QTest::newRow("docs, newest first") << (QStringList{"purchase-docs"} + all) << QStringList{"far", "own"};
    // The partner is given by initials, not by code or name.
    QTest::newRow("docs of a partner") << (QStringList{"purchase-docs", "--partner", "YFSH"} + all)
                                       << QStringList{"far"};
    // The to-date takes its whole day.
    QTest::newRow("lines of a day") << QStringList{"purchase-lines", "--from", "2024-03-10", "--to", "2024-03-10"}
                                    << QStringList{"own"};
    QTest::newRow("production docs") << (QStringList{"production-docs"} + all) << QStringList{"made"};
    // A range without documents is a valid question: exit code 0, the header and no rows.
    QTest::newRow("nothing in range") << QStringList{"purchase-docs", "--from", "2023-01-01", "--to", "2023-12-31"}
                                      << QStringList{};
}

void TestDocReport::reportRows()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, numbers);
    TestHome home;
    QString own, far, made;
    postDocuments(home.ctx(), own, far, made);
    const QMap<QString, QString> byName{{"own", own}, {"far", far}, {"made", made}};

    const CliResult r = home.cli(QStringList{QStringLiteral("report")} + args);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = dataLines(r.out);
    // The sizes must agree before the loop indexes lines by the positions in numbers.
    QCOMPARE(lines.size(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i)
        QVERIFY2(lines[i].contains(byName.value(numbers[i])), qPrintable(lines[i]));
}

// Checks the summary on screen first, then exports the same view and range and looks for the same
// total in the file.
void TestDocReport::exportSameRows()
{
    TestHome home;
    QString own, far, made;
    postDocuments(home.ctx(), own, far, made);
    const QStringList range{QStringLiteral("--from"), QStringLiteral("2024-01-01"), QStringLiteral("--to"),
                            QStringLiteral("2024-12-31")};
    const CliResult shown = home.cli(QStringList{QStringLiteral("report"), QStringLiteral("purchase-by-goods")} + range);
    QCOMPARE(shown.exitCode, 0);
    // One goods: 3 bought for 27.5 in all.
    const QStringList lines = dataLines(shown.out);
    QCOMPARE(lines.size(), 1);
    // The tabs on both sides make these whole cells, so a 13 or a 127.5 would not match. The
    // amount appears without padding zeros.
    QVERIFY2(lines[0].contains(QStringLiteral("\t3\t27.5\t")), qPrintable(lines[0]));

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("goods.csv"));
    // export takes the view, then the target file, then the same options as report.
    QCOMPARE(home.cli(QStringList{QStringLiteral("export"), QStringLiteral("purchase-by-goods"), csv} + range).exitCode,
             0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is read as UTF-8, which the Chinese column title needs; finding that title shows
    // that the header is exported as well.
    const QString written = QString::fromUtf8(f.readAll());
    QVERIFY(written.contains(QStringLiteral("商品编号")));
    QVERIFY(written.contains(QStringLiteral("27.5")));
}

void TestDocReport::listedAndRefused()
{
    TestHome home;
    const CliResult list = home.cli({QStringLiteral("report"), QStringLiteral("list")});
    QCOMPARE(list.exitCode, 0);
    for (const char *name : {"purchase-docs", "purchase-return-lines", "production-by-goods", "production-return-docs",
                             "sales-docs", "sales-return-by-goods", "requisition-lines", "requisition-return-docs",
                             "count-docs", "count-lines"})
        QVERIFY2(list.out.contains(QLatin1String(name)), name);
    // A count has views of documents and of lines but no summary by goods.
    QVERIFY(!list.out.contains(QStringLiteral("count-by-goods")));
    // There is no month 13, so the date is a usage error with exit code 2 and not an empty report.
    QCOMPARE(home.cli({QStringLiteral("report"), QStringLiteral("purchase-docs"), QStringLiteral("--from"),
                       QStringLiteral("2024-13-01")})
                 .exitCode,
             2);
}

void TestDocReport::everyKindsViews_data()
{
    // The view name must come first in args, as the export call splits the list after it. The date
    // range is added by everyKindsViews().
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("document"); // sale, return, requisition, back, made, count; empty: a goods row
    QTest::addColumn<QString>("shown");    // a tab-separated run of values the row shows

    // Receivable 100, received 80, nothing off, 20 owed.
    QTest::newRow("sales-docs") << QStringList{"sales-docs", "--partner", "YFSD"} << "sale" << "\t100\t80\t0\t20\t";
    QTest::newRow("sales-lines") << QStringList{"sales-lines"} << "sale" << "\t50\t2\t100\t";
    // The return of 1 is not netted here: the sales summary keeps the full 2 and 100, and the
    // return has its own summary below.
    QTest::newRow("sales-by-goods") << QStringList{"sales-by-goods"} << "" << "\t2\t100\t";
    // Part of the customer's name is enough for --key. The run reads 50 for the goods, 0 paid and
    // 50 left on the account.
    QTest::newRow("sales-return-docs") << QStringList{"sales-return-docs", "--key", "远方"} << "return"
                                       << "\t50\t0\t50\t";
    QTest::newRow("sales-return-lines") << QStringList{"sales-return-lines"} << "return" << "\t50\t1\t50\t";
    QTest::newRow("sales-return-by-goods") << QStringList{"sales-return-by-goods"} << "" << "\t1\t50\t";
    QTest::newRow("requisition-docs") << QStringList{"requisition-docs"} << "requisition" << "\t12\t";
    // addGoods names goods 商品 plus the code, so this key searches by the goods' name.
    QTest::newRow("requisition-lines") << QStringList{"requisition-lines", "--key", "商品10000001"} << "requisition"
                                       << "\t12\t1\t12\t";
    QTest::newRow("requisition-by-goods") << QStringList{"requisition-by-goods"} << "" << "生产部\t10000001\t";
    QTest::newRow("requisition-return-docs") << QStringList{"requisition-return-docs"} << "back" << "\t1\t-12\t";
    // In the document and line views a department return carries a minus: -1 piece at 12 gives
    // -12.
    QTest::newRow("requisition-return-lines") << QStringList{"requisition-return-lines"} << "back"
                                              << "\t12\t-1\t-12\t";
    // The summary turns the sign round and shows 1 and 12. No tab follows the 12, so the test does
    // not need another column after it.
    QTest::newRow("requisition-return-by-goods") << QStringList{"requisition-return-by-goods"} << ""
                                                 << "\t1\t12";
    // The production summary names the department of each row.
    QTest::newRow("production-by-goods") << QStringList{"production-by-goods"} << "" << "设备部\t10000001\t";
    // 1 made at a cost of 12; the ledger view finds it by the goods' name.
    QTest::newRow("production-docs") << QStringList{"production-docs"} << "made" << "\t1\t12\t设备部\t";
    // The key is the goods' name, as the production window's line view searches the ledger rows by
    // it.
    QTest::newRow("production-lines") << QStringList{"production-lines", "--key", "商品10000001"} << "made"
                                      << "\t12\t1\t12\t设备部\t";
    // Found 7 of 10: the difference is a loss.
    QTest::newRow("count-docs") << QStringList{"count-docs"} << "count" << "\t7\t10\t-3\t";
    // Here the key is the goods' code, where other line views in this table are searched by name.
    QTest::newRow("count-lines") << QStringList{"count-lines", "--key", "10000001"} << "count"
                                 << "\t7\t10\t-3\t";
}

void TestDocReport::everyKindsViews()
{
    QFETCH(QStringList, args);
    QFETCH(QString, document);
    QFETCH(QString, shown);
    TestHome home;
    // The full set is posted for each row of the table, so a view that picked up another kind's
    // documents would show too many rows or the wrong number.
    const OtherKinds o = postOtherKinds(home.ctx());
    const QMap<QString, QString> byName{{"sale", o.sale},
                                        {"return", o.saleReturn},
                                        {"requisition", o.requisition},
                                        {"back", o.requisitionReturn},
                                        {"made", o.made},
                                        {"count", o.count}};
    // Covers 10 to 20 March, the dates of all six documents.
    const QStringList range{QStringLiteral("--from"), QStringLiteral("2024-03-01"), QStringLiteral("--to"),
                            QStringLiteral("2024-03-31")};

    const CliResult r = home.cli(QStringList{QStringLiteral("report")} + args + range);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = dataLines(r.out);
    // One document of each kind and one goods item: a second row would mean that the view mixes
    // kinds.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(document.isEmpty() ? QStringLiteral("10000001") : byName.value(document)),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(shown), qPrintable(lines[0]));

    // The export writes the same row.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("view.csv"));
    // args.first() is the view and args.mid(1) its own options; the file name has to go between
    // them.
    QCOMPARE(home.cli(QStringList{QStringLiteral("export"), args.first(), csv} + args.mid(1) + range).exitCode, 0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    // Only the number or goods code is looked for, because the expected run of values is separated
    // by tabs and the CSV is not.
    QVERIFY2(written.contains(document.isEmpty() ? QStringLiteral("10000001") : byName.value(document)),
             qPrintable(written));
}

void TestDocReport::returnKey_data()
{
    QTest::addColumn<QString>("view");
    // The marker "own date" is replaced in returnKey(), since the real number is not known while
    // the table is filled.
    QTest::addColumn<QString>("key"); // "own date": the number stem of the own supplier's return
    QTest::addColumn<QStringList>("numbers");

    QTest::newRow("docs by partner") << "purchase-return-docs" << "远方" << QStringList{"far"};
    QTest::newRow("lines by partner") << "purchase-return-lines" << "远方" << QStringList{"far"};
    // The ledger rows carry the supplier's name only: initials find none there.
    QTest::newRow("lines by initials") << "purchase-return-lines" << "YFSH" << QStringList{};
    // The stem is the kind and the date, CT240310. The other return is dated the 12th, so it does
    // not match.
    QTest::newRow("docs by number") << "purchase-return-docs" << "own date" << QStringList{"own"};
    // A key that finds nothing is no error: the report succeeds with no rows.
    QTest::newRow("neither") << "purchase-return-docs" << "无此单" << QStringList{};
}

// A purchase return's --key is its window's one field: the supplier or the number.
void TestDocReport::returnKey()
{
    QFETCH(QString, view);
    QFETCH(QString, key);
    QFETCH(QStringList, numbers);
    TestHome home;
    Context &ctx = home.ctx();
    // Lifts the rule that only goods delivered by the supplier can be returned. This account set
    // has no receipts, so without it the returns below could not be entered. It must be set before
    // newDocument() runs.
    ctx.settings.params.insert(QStringLiteral("cs_ct"), QStringLiteral("0"));
    const QString g = QStringLiteral("10000001");
    // 10 in stock cover the two returns of 1 and 2.
    addGoods(ctx, g, 10, 12);
    ctx.db.runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_default, ghs_forbid) "
                                 "values ('100002', '远方商行', 'YFSH', 0, 0, 0)"));
    const DocumentKind &ct = kind("CT");
    // The first return goes to the preset supplier, the second to 远方商行. Their different dates give
    // them different number stems.
    const QMap<QString, QString> byName{
        {"own", newDocument(ctx, ct, {{g, 1, 12.0}}, QStringLiteral("2024-03-10"), 0.0, 1)},
        {"far", newDocument(ctx, ct, {{g, 2, 12.0}}, QStringLiteral("2024-03-12"), 0.0, 1, QStringLiteral("100002"))}};
    // Posts both in one call. values() follows the order of the map's keys, so far comes before
    // own; with enough stock the order makes no difference.
    DocumentPosting(ctx, ct).checkDj(byName.values());

    // Eight characters are the two letters of the kind and the six digits of the date.
    const QString typed = key == QStringLiteral("own date") ? byName.value(QStringLiteral("own")).left(8) : key;
    const CliResult r = home.cli({QStringLiteral("report"), view, QStringLiteral("--from"), QStringLiteral("2024-03-01"),
                                  QStringLiteral("--to"), QStringLiteral("2024-03-31"), QStringLiteral("--key"), typed});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = dataLines(r.out);
    // The count matters as much as the content: a key that was ignored would show both returns.
    QCOMPARE(lines.size(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i)
        QVERIFY2(lines[i].contains(byName.value(numbers[i])), qPrintable(lines[i]));
}

QTEST_GUILESS_MAIN(TestDocReport)
#include "tst_docreport.moc"
