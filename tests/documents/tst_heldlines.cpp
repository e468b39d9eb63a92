// Held sales lines: closing the sales window clears the "XS" ones only.

#include "DocumentFixture.h"

#include "documents/HeldLines.h"

#include <QtTest>

using namespace docs;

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
};

QTEST_MAIN(TestHeldLines)
#include "tst_heldlines.moc"
