// Held sales lines: closing the sales window clears the "XS" ones only.
// What a window holds against other programs on the account set: the number
// it shows and its picker's scratch rows.

#include "DocumentFixture.h"

#include "core/Comm.h"
#include "core/Numbering.h"
#include "documents/HeldLines.h"

#include <QDateTime>
#include <QUuid>
#include <QtTest>

using namespace docs;

namespace {

// Another program's login on the same account set (by default the same
// operator): a session of its own.
std::unique_ptr<Context> secondSession(TestHome &home, const QString &operatorName = QStringLiteral("admin"))
{
    auto c = std::make_unique<Context>(home.db());
    c->session = home.ctx().session;
    c->session.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c->session.operatorName = operatorName;
    c->settings = home.ctx().settings;
    return c;
}

// The session's holds look as if it had not been seen for longer than a live
// one ever is: a program that crashed.
void crash(Context &ctx)
{
    ctx.db.runSql(QStringLiteral("update jxc_djbl set bl_seen = ? where bl_session = ?"),
                  {QDateTime::currentSecsSinceEpoch() - Holds::staleSeconds - 1, ctx.session.id});
}

QStringList documentGoods(Context &ctx, const DocumentKind &k, const QString &number)
{
    QStringList out;
    QSqlQuery q = ctx.db.openSelect(QStringLiteral("select g_sn || ':' || %1 from %2 where gl_djh = ? order by id")
                                        .arg(k.quantityColumn, k.lineTable),
                                    {number});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestHeldLines : public QObject
{
    Q_OBJECT

private slots:
    void clearsOnlyItsFlag()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const QList<QPair<QString, QString>> held{{QStringLiteral("XS250101010001"), QStringLiteral("XS")},
                                                  {QStringLiteral("XS250101010002"), QStringLiteral("XS")},
                                                  {QStringLiteral("XS250101010003"), QStringLiteral("XT")},
                                                  {QStringLiteral("XS250101010004"), QString()}};
        for (const auto &[number, flag] : held)
            ctx.db.runSql(QStringLiteral("insert into jxc_lsxssptemp (gl_djh, g_sn, ls_sl, ls_flag) values (?, 'A', 1, ?)"),
                          {number, flag});
        QCOMPARE(clearHeldLines(ctx), 2);
        QCOMPARE(text(ctx, QStringLiteral("select group_concat(gl_djh) from jxc_lsxssptemp order by id")),
                 QStringLiteral("XS250101010003,XS250101010004"));
        // Nothing left to clear the second time.
        QCOMPARE(clearHeldLines(ctx), 0);
    }

    void accountSetWithoutTheTable()
    {
        TestHome home;
        Context &ctx = home.ctx();
        ctx.db.runSql(QStringLiteral("drop table jxc_lsxssptemp"));
        QCOMPARE(clearHeldLines(ctx), 0);
    }

    // Another program's next number, while a window was in one of these states.
    void windowNumberPassedOver_data()
    {
        QTest::addColumn<bool>("crashed");  // the window's program died without closing it
        QTest::addColumn<bool>("lines");    // the window has unsaved lines
        QTest::addColumn<bool>("closed");   // the window closed (a refused save keeps its lines)
        QTest::addColumn<bool>("passedOver");
        QTest::newRow("open, no lines yet") << false << false << false << true;
        QTest::newRow("open with lines") << false << true << false << true;
        QTest::newRow("crashed, no lines") << true << false << false << false;
        QTest::newRow("crashed with lines") << true << true << false << true;
        QTest::newRow("closed with lines left") << false << true << true << true;
        QTest::newRow("closed empty") << false << false << true << false;
    }
    void windowNumberPassedOver()
    {
        QFETCH(bool, crashed);
        QFETCH(bool, lines);
        QFETCH(bool, closed);
        QFETCH(bool, passedOver);
        TestHome home;
        Context &window = home.ctx();
        addGoods(window, QStringLiteral("G1"));
        addGoods(window, QStringLiteral("G2"));
        const DocumentKind &cj = kind("CJ");
        EntryLines entry(window, cj);
        const QString held = entry.holdNumber();
        if (lines)
            entry.addLine(held, in(QStringLiteral("G1"), 2, 5.0), true);
        if (crashed)
            crash(window);
        if (closed)
            entry.releaseNumber(held);

        const auto other = secondSession(home);
        const QString taken = EntryLines(*other, cj).reserveNumber();
        QCOMPARE(taken != held, passedOver);
        // The other program's document never holds the window's lines.
        const QString saved = newDocument(*other, cj, {{QStringLiteral("G1"), 7, 3.0}}, QString());
        QCOMPARE(documentGoods(window, cj, saved), QStringList{QStringLiteral("G1:7.0")});
        if (lines && !crashed && !closed) {
            // The window saves its own document after all.
            SaveInput save;
            save.number = held;
            save.partnerCode = DocumentHeaders(window, cj).defaultPartner(); // as the window presets it
            entry.addLine(held, in(QStringLiteral("G2"), 1, 5.0), true);
            DocumentHeaders(window, cj).save(save);
            QCOMPARE(documentGoods(window, cj, held), (QStringList{"G1:2.0", "G2:1.0"}));
        }
    }

    // Lines a closed window left come back when its operator opens the window
    // again; another operator's window passes them over.
    void leftLinesComeBackToTheirOperator_data()
    {
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<bool>("same");
        QTest::newRow("same operator") << "admin" << true;
        QTest::newRow("another operator") << "clerk" << false;
    }
    void leftLinesComeBackToTheirOperator()
    {
        QFETCH(QString, operatorName);
        QFETCH(bool, same);
        TestHome home;
        Context &window = home.ctx();
        addGoods(window, QStringLiteral("G1"));
        const DocumentKind &xs = kind("XS");
        EntryLines entry(window, xs);
        const QString left = entry.holdNumber();
        entry.addLine(left, in(QStringLiteral("G1"), 2, 5.0), true);
        entry.releaseNumber(left);

        const auto later = secondSession(home, operatorName);
        QCOMPARE(EntryLines(*later, xs).holdNumber() == left, same);
    }

    // The window's heartbeat: a number taken while the window was taken for
    // crashed is given up for the next free one.
    void keptNumberMovesOnWhenTaken()
    {
        TestHome home;
        Context &window = home.ctx();
        addGoods(window, QStringLiteral("G1"));
        const DocumentKind &cj = kind("CJ");
        EntryLines entry(window, cj);
        const QString held = entry.holdNumber();
        QCOMPARE(entry.keepNumber(held), held);
        crash(window);
        const auto other = secondSession(home);
        QCOMPARE(newDocument(*other, cj, {{QStringLiteral("G1"), 1, 1.0}}, QString()), held);

        const QString kept = entry.keepNumber(held);
        QVERIFY(kept != held);
        QCOMPARE(EntryLines(*other, cj).reserveNumber() == kept, false);
        // Still held once the window shows it lives again.
        QCOMPARE(entry.keepNumber(kept), kept);
    }

    // One operator in two programs: each session's picker keeps its own rows.
    void scratchRowsStayWithTheirSession()
    {
        TestHome home;
        Context &window = home.ctx();
        addGoods(window, QStringLiteral("G1"));
        addGoods(window, QStringLiteral("G2"));
        const DocumentKind &cj = kind("CJ");
        GoodsPicker picker(window, cj);
        picker.addScratchLine(in(QStringLiteral("G1"), 1, 2.0), true);

        // The other program enters a whole document the picker way, as the
        // command line does: it empties its scratch rows first.
        const auto other = secondSession(home);
        clearTempGoods(*other);
        const QString theirs = newDocument(*other, cj, {{QStringLiteral("G2"), 5, 3.0}}, QString());
        QCOMPARE(documentGoods(window, cj, theirs), QStringList{QStringLiteral("G2:5.0")});

        QCOMPARE(picker.scratchRows().size(), 1);
        const QString mine = EntryLines(window, cj).holdNumber();
        QCOMPARE(picker.copyScratchToDocument(mine), 1);
        QCOMPARE(documentGoods(window, cj, mine), QStringList{QStringLiteral("G1:1.0")});
    }

    // A crashed program's scratch rows go when the operator's picker clears.
    void crashedSessionScratchIsCleared()
    {
        TestHome home;
        Context &window = home.ctx();
        addGoods(window, QStringLiteral("G1"));
        const DocumentKind &cj = kind("CJ");
        const auto crashed = secondSession(home);
        GoodsPicker(*crashed, cj).addScratchLine(in(QStringLiteral("G1"), 1, 2.0), true);
        clearTempGoods(window);
        QCOMPARE(text(window, QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("1"));
        crash(*crashed);
        clearTempGoods(window);
        QCOMPARE(text(window, QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestHeldLines)
#include "tst_heldlines.moc"
