// The query views of the document windows on the command line: report,
// export of the same rows, the range and partner options, report list.

#include "DocumentFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace docs;

class TestDocReport : public QObject
{
    Q_OBJECT

private slots:
    void reportRows_data();
    void reportRows();
    void exportSameRows();
    void listedAndRefused();
};

namespace {

// Two posted receipts (one of "远方商行") and a posted production receipt.
void postDocuments(Context &ctx, QString &own, QString &far, QString &made)
{
    addGoods(ctx, QStringLiteral("10000001"), 0, 12);
    ctx.db.runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_default, ghs_forbid) "
                                 "values ('100002', '远方商行', 'YFSH', 0, 0, 0)"));
    own = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 2, 10.0}}, QStringLiteral("2024-03-10"));
    far = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 1, 7.5}}, QStringLiteral("2024-04-02"), std::nullopt,
                      0, QStringLiteral("100002"));
    made = newDocument(ctx, kind("SC"), {{QStringLiteral("10000001"), 3}}, QStringLiteral("2024-03-11"));
    DocumentPosting(ctx, kind("CJ")).checkDj(own);
    DocumentPosting(ctx, kind("CJ")).checkDj(far);
    DocumentPosting(ctx, kind("SC")).checkDj(made);
}

// The data lines of a tab-separated table (the header line left out).
QStringList dataLines(const QString &out)
{
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

} // namespace

void TestDocReport::reportRows_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("numbers"); // own, far, made: the rows in order

    const QStringList all{QStringLiteral("--from"), QStringLiteral("2024-01-01"), QStringLiteral("--to"),
                          QStringLiteral("2024-12-31")};
    QTest::newRow("docs, newest first") << (QStringList{"purchase-docs"} + all) << QStringList{"far", "own"};
    QTest::newRow("docs of a partner") << (QStringList{"purchase-docs", "--partner", "YFSH"} + all)
                                       << QStringList{"far"};
    // The to-date takes its whole day.
    QTest::newRow("lines of a day") << QStringList{"purchase-lines", "--from", "2024-03-10", "--to", "2024-03-10"}
                                    << QStringList{"own"};
    QTest::newRow("production docs") << (QStringList{"production-docs"} + all) << QStringList{"made"};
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
    QCOMPARE(lines.size(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i)
        QVERIFY2(lines[i].contains(byName.value(numbers[i])), qPrintable(lines[i]));
}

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
    QVERIFY2(lines[0].contains(QStringLiteral("\t3\t27.5\t")), qPrintable(lines[0]));

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("goods.csv"));
    QCOMPARE(home.cli(QStringList{QStringLiteral("export"), QStringLiteral("purchase-by-goods"), csv} + range).exitCode,
             0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    QVERIFY(written.contains(QStringLiteral("商品编号")));
    QVERIFY(written.contains(QStringLiteral("27.5")));
}

void TestDocReport::listedAndRefused()
{
    TestHome home;
    const CliResult list = home.cli({QStringLiteral("report"), QStringLiteral("list")});
    QCOMPARE(list.exitCode, 0);
    for (const char *name : {"purchase-docs", "purchase-return-lines", "production-by-goods", "production-return-docs"})
        QVERIFY2(list.out.contains(QLatin1String(name)), name);
    QCOMPARE(home.cli({QStringLiteral("report"), QStringLiteral("purchase-docs"), QStringLiteral("--from"),
                       QStringLiteral("2024-13-01")})
                 .exitCode,
             2);
}

QTEST_GUILESS_MAIN(TestDocReport)
#include "tst_docreport.moc"
