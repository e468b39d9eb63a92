// A document window of one program and pelora-cli as a second program on the
// same account set: the number the window shows and the lines it collects
// stay the window's.

#include "TestHome.h"

#include "core/Numbering.h"
#include "documents/DocumentEngine.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

const DocumentKind &purchase()
{
    const DocumentKind *k = findDocumentKind(QStringLiteral("CJ"));
    Q_ASSERT(k);
    return *k;
}

void addGoods(Context &ctx, const QString &code)
{
    ctx.db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_pjjj, g_jj, g_sj, g_scjj, g_cgpl, "
                                 "g_xspl, g_jgpl, g_jy, g_tssp, ghs_sn, dw_name) "
                                 "values (?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '100001', '台')"),
                  {code, QStringLiteral("商品") + code, code});
}

QStringList documentLines(Context &ctx, const QString &number)
{
    QStringList out;
    QSqlQuery q = ctx.db.openSelect(QStringLiteral("select g_sn || ':' || jh_sl from jxc_jhsp where gl_djh = ? order by id"),
                                    {number});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestNumberHolds : public QObject
{
    Q_OBJECT

private slots:
    void windowNumberNotTakenByCli_data()
    {
        QTest::addColumn<bool>("import");
        QTest::newRow("doc new") << false;
        QTest::newRow("import doc") << true;
    }

    void windowNumberNotTakenByCli()
    {
        QFETCH(bool, import);
        TestHome home;
        Context &window = home.ctx();
        addGoods(window, QStringLiteral("G1"));
        addGoods(window, QStringLiteral("G2"));
        addGoods(window, QStringLiteral("G3"));
        const DocumentKind &cj = purchase();

        // The window shows its number, has one line under it and one goods
        // chosen in its picker, not yet confirmed.
        EntryLines entry(window, cj);
        const QString held = entry.holdNumber();
        entry.addLine(held, LineInput{QStringLiteral("G1"), 2, Decimal(4), std::nullopt}, true);
        GoodsPicker picker(window, cj);
        picker.addScratchLine(LineInput{QStringLiteral("G2"), 3, Decimal(5), std::nullopt}, true);

        CliResult r;
        if (import) {
            const QString sheet = home.path() + QStringLiteral("/lines.csv");
            QFile f(sheet);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("商品编号,商品名称,单位,规格型号,颜色,单价,数量\nG3,商品G3,,,,6,7\n");
            f.close();
            r = home.cli({QStringLiteral("import"), QStringLiteral("doc"), QStringLiteral("cj"), sheet});
        } else {
            r = home.cli({QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("cj"), QStringLiteral("--line"),
                          QStringLiteral("G3:7:6")});
        }
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString theirs = r.out.section(QLatin1Char('\n'), 0, 0).trimmed();
        QVERIFY(theirs.startsWith(QStringLiteral("CJ")));
        QVERIFY(theirs != held);
        QCOMPARE(documentLines(window, theirs), QStringList{QStringLiteral("G3:7.0")});

        // The window's picker still has its goods, and the window saves.
        QCOMPARE(picker.copyScratchToDocument(held), 1);
        SaveInput save;
        save.number = held;
        save.partnerCode = DocumentHeaders(window, cj).defaultPartner(); // as the window presets it
        DocumentHeaders(window, cj).save(save);
        QCOMPARE(documentLines(window, held), (QStringList{QStringLiteral("G1:2.0"), QStringLiteral("G2:3.0")}));
    }
};

QTEST_MAIN(TestNumberHolds)
#include "tst_numberholds.moc"
