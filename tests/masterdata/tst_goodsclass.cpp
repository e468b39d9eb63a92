/*
 * Exercises the goods class tree against a real database: numbering, renaming, deleting, moving,
 * searching, the name checks and the rights check. Tests build a new TestHome and so start from
 * the seeded classes, which is why literal codes and node numbers can be expected. Changes go
 * through GoodsClassTree, and the outcome is read back through byCid or by counting rows. Plain
 * SQL is used where a state is quicker to plant than to reach by calls, such as a full level or a
 * role with few rights. Refusals are checked together with the data they must leave untouched.
 */
#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Errors.h"
#include "masterdata/GoodsClassTree.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// QtTest runs the private slots as tests, and a slot named with _data at the end fills the rows
// for the slot without that ending. The helpers stay outside the slots section so they are not run
// as tests.
class TestGoodsClass : public QObject
{
    Q_OBJECT

    static QString codeOf(TestHome &home, int cid) { return GoodsClassTree::byCid(home.ctx(), cid).code; }
    static int parentOf(TestHome &home, int cid) { return GoodsClassTree::byCid(home.ctx(), cid).pid; }
    // Files the goods under a class by its code (gc_sn) and sets no node number, so a check for
    // goods in a class has to work from the code.
    static void addGoods(TestHome &home, const QString &code, const QString &classCode)
    {
        home.db().runSql(u"insert into jxc_goods (g_sn, g_name, gc_sn, g_jy) values (?, ?, ?, 0)"_s,
                         {code, code, classCode});
    }
    static int classCount(TestHome &home) { return home.db().queryValue(u"select count(*) from jxc_goodsclass"_s).toInt(); }

private slots:
    void codesFollowTheTree()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // A top-level code has four digits and starts at 1000; a child adds three digits, from
        // 100, to its parent's code. So a1 is 1000 + 100, a2 is 1000 + 101 and a11 is 1000100 +
        // 100.
        const int a = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int b = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"电脑配件"_s);
        const int a1 = GoodsClassTree::create(ctx, a);
        const int a2 = GoodsClassTree::create(ctx, a);
        const int a11 = GoodsClassTree::create(ctx, a1);
        QCOMPARE(codeOf(home, a), u"1000"_s);
        QCOMPARE(codeOf(home, b), u"1001"_s);
        QCOMPARE(codeOf(home, a1), u"1000100"_s);
        QCOMPARE(codeOf(home, a2), u"1000101"_s);
        QCOMPARE(codeOf(home, a11), u"1000100100"_s);
        QCOMPARE(a, 2);   // highest node number + 1
        // Created without a name, the class gets a default one, and its initials are the first
        // pinyin letters of that name.
        QCOMPARE(GoodsClassTree::byCid(ctx, a).name, u"新类别"_s);
        QCOMPARE(GoodsClassTree::byCid(ctx, a).initials, u"XLB"_s);
        QCOMPARE(GoodsClassTree::byCid(ctx, b).initials, u"DNPJ"_s);
    }

    void aFullLevelIsRefused()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int a = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        // Plants the highest three-digit ending, 999, under class 1000. The next child would need
        // 1000, which no longer fits the three places.
        home.db().runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('1000999', 'x', ?, 90)"_s, {a});
        const int before = classCount(home);
        QVERIFY_THROWS_EXCEPTION(Refusal, GoodsClassTree::create(ctx, a));
        QCOMPARE(classCount(home), before);

        // The same limit at the top level, where 9999 is the last four-digit code.
        home.db().runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('9999', 'y', 1, 91)"_s);
        QVERIFY_THROWS_EXCEPTION(Refusal, GoodsClassTree::create(ctx, GoodsClassTree::rootCid));
        // The extra one is the planted 9999 row; the refused create has added nothing.
        QCOMPARE(classCount(home), before + 1);
    }

    void renameKeepsTheCode()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int a = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        // Renaming works out the initials anew but must leave the code alone, because goods are
        // tied to their class by that code.
        GoodsClassTree::rename(ctx, a, u"普通客户"_s);
        const GoodsClass c = GoodsClassTree::byCid(ctx, a);
        QCOMPARE(c.name, u"普通客户"_s);
        QCOMPARE(c.initials, u"PTKH"_s);
        QCOMPARE(c.code, u"1000"_s);
        // Renaming the root is ignored without a refusal: the call returns and the old name stays.
        GoodsClassTree::rename(ctx, GoodsClassTree::rootCid, u"x"_s);
        QCOMPARE(GoodsClassTree::byCid(ctx, GoodsClassTree::rootCid).name, u"所有类别"_s);
        // A name of 65 characters is too long, and the refusal must come before the stored name is
        // touched.
        QVERIFY_THROWS_EXCEPTION(Refusal, GoodsClassTree::rename(ctx, a, QString(65, u'名')));
        QCOMPARE(GoodsClassTree::byCid(ctx, a).name, u"普通客户"_s);
    }

    void deleteTakesTheWholeBranch()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int a = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int a1 = GoodsClassTree::create(ctx, a);
        const int a11 = GoodsClassTree::create(ctx, a1);
        const int b = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        // An empty text means that nothing stands against the deletion.
        QCOMPARE(GoodsClassTree::removeRefusal(ctx, a), QString());
        GoodsClassTree::remove(ctx, a);
        // For a node that does not exist, byCid gives a record with cid 0.
        for (int cid : {a, a1, a11})
            QCOMPARE(GoodsClassTree::byCid(ctx, cid).cid, 0);
        QCOMPARE(GoodsClassTree::byCid(ctx, b).cid, b);
        // The root never goes (the seeded discount goods alone already stops it).
        QVERIFY_THROWS_EXCEPTION(Refusal, GoodsClassTree::remove(ctx, GoodsClassTree::rootCid));
        QCOMPARE(GoodsClassTree::byCid(ctx, GoodsClassTree::rootCid).cid, GoodsClassTree::rootCid);
    }

    void deleteIsRefusedWhileTheBranchHoldsGoods_data()
    {
        QTest::addColumn<bool>("movedIn");
        // Here the goods sit two levels below a, under code 1000100100, which still begins with
        // a's own 1000.
        QTest::newRow("sub-class by code") << false;
        // Here the holder was created under b as 1001100 and keeps that code after moving under a.
        // A search for goods by codes beginning with 1000 would miss it, so the deletion has to
        // follow the parent links as well.
        QTest::newRow("class moved into the branch") << true;
    }
    void deleteIsRefusedWhileTheBranchHoldsGoods()
    {
        QFETCH(bool, movedIn);
        TestHome home;
        Context &ctx = home.ctx();
        const int a = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int b = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int holder = movedIn ? GoodsClassTree::create(ctx, b) : GoodsClassTree::create(ctx, GoodsClassTree::create(ctx, a));
        addGoods(home, u"10000001"_s, codeOf(home, holder));
        if (movedIn)
            QVERIFY(GoodsClassTree::drop(ctx, holder, a));
        const int before = classCount(home);
        // The window refuses before it asks: the early answer must be the same.
        QCOMPARE(GoodsClassTree::removeRefusal(ctx, a), u"该类别下有商品信息，不能删除！"_s);
        try {
            GoodsClassTree::remove(ctx, a);
            QFAIL("not refused");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), u"该类别下有商品信息，不能删除！"_s);
        }
        QCOMPARE(classCount(home), before);
    }

    // The siblings stand in the order a, b, c, a1 once a1 has moved up. That is not the order of
    // the codes, where 1000100 would come between 1000 and 1001.
    void movesChangeOnlyTheParent()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int a = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int b = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int c = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int a1 = GoodsClassTree::create(ctx, a);

        QVERIFY(!GoodsClassTree::moveUp(ctx, a));          // its parent is the root
        QVERIFY(GoodsClassTree::moveUp(ctx, a1));
        QCOMPARE(parentOf(home, a1), GoodsClassTree::rootCid);
        QCOMPARE(codeOf(home, a1), u"1000100"_s);

        QVERIFY(GoodsClassTree::moveDown(ctx, a));         // under the next sibling
        QCOMPARE(parentOf(home, a), b);
        QVERIFY(GoodsClassTree::moveDown(ctx, a1));        // the last one: under the previous sibling
        QCOMPARE(parentOf(home, a1), c);
        // Node a is now the one child of b, so there is no sibling to move it under.
        QVERIFY(!GoodsClassTree::moveDown(ctx, a));        // an only child stays
        QVERIFY(!GoodsClassTree::moveDown(ctx, GoodsClassTree::rootCid));
        // The code stays 1000 although a now hangs below 1001, so after a move the code no longer
        // tells the position.
        QCOMPARE(codeOf(home, a), u"1000"_s);
    }

    void dropNeedsASmallerDepth()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int a = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int b = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
        const int b1 = GoodsClassTree::create(ctx, b);
        // Counting the root as depth 0, a and b are at 1 and b1 is at 2. The target must be less
        // deep than the moved node, which also keeps b from ending up below its own child.
        QVERIFY(!GoodsClassTree::drop(ctx, a, b));        // same depth
        QVERIFY(!GoodsClassTree::drop(ctx, b, b1));       // deeper (its own child)
        QVERIFY(!GoodsClassTree::drop(ctx, GoodsClassTree::rootCid, a));
        QVERIFY(GoodsClassTree::drop(ctx, b1, GoodsClassTree::rootCid));
        QCOMPARE(parentOf(home, b1), GoodsClassTree::rootCid);
        QVERIFY(GoodsClassTree::canDrop(ctx, a, GoodsClassTree::rootCid));
    }

    void findMatchesInitialsOrNameBeginnings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("initials") << u"dn"_s << u"电脑配件"_s;
        QTest::newRow("name") << u"电脑配"_s << u"电脑配件"_s;
        // Both 电脑配件 (DNPJ) and 电源 begin with D; the class created first is the one returned.
        QTest::newRow("first by order") << u"D"_s << u"电脑配件"_s;
        QTest::newRow("not in the middle") << u"配件"_s << QString();
        QTest::newRow("root is not searched") << u"所有"_s << QString();
        QTest::newRow("name in another letter case") << u"pc"_s << u"PC外设"_s;
    }
    void findMatchesInitialsOrNameBeginnings()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        TestHome home;
        Context &ctx = home.ctx();
        GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"电脑配件"_s);
        GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"电源"_s);
        GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"PC外设"_s);
        const int cid = GoodsClassTree::find(ctx, text);
        // find answers 0 when nothing matches, which the rows express as an empty name.
        QCOMPARE(cid == 0 ? QString() : GoodsClassTree::byCid(ctx, cid).name, found);
    }

    void controlCharactersInNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("escape") << u"螺\x1b[0m丝"_s << u"类别名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        QTest::newRow("line break") << u"螺\n丝"_s << u"类别名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        // U+202E turns the display direction round, so the name would be shown in another order
        // than it is stored.
        QTest::newRow("override") << u"\u202E丝螺"_s << u"类别名称不能包含文字方向控制符，请重新输入！"_s;
    }
    void controlCharactersInNamesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        TestHome home;
        Context &ctx = home.ctx();
        const int classes = GoodsClassTree::all(ctx).size();
        QCOMPARE(refusalOf([&] { GoodsClassTree::create(ctx, GoodsClassTree::rootCid, name); }), refusal);
        QCOMPARE(GoodsClassTree::all(ctx).size(), classes);
        const int cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"螺丝"_s);
        // Renaming must apply the same check as creating, or a refused name could be brought in
        // afterwards.
        QCOMPARE(refusalOf([&] { GoodsClassTree::rename(ctx, cid, name); }), refusal);
        QCOMPARE(GoodsClassTree::byCid(ctx, cid).name, u"螺丝"_s);
    }

    void aRoleWithoutGoodsRightsIsRefused()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // Rights are strings of flags read by position. The fourth flag of xsgl is what lets this
        // clerk add a class; the ones in qtcz do not help, as the refusal after the update shows.
        home.db().runSql(u"insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                         "values ('100002', 'clerk', '00000000000', '00010000000', '0000', '0000000', '0000000', '', "
                         "'0111111111111')"_s);
        ctx.session.roleCode = u"100002"_s;
        GoodsClassTree::create(ctx, GoodsClassTree::rootCid);   // sales returns may add goods
        // The session is left as it is, so the changed role must take effect on the very next
        // call.
        home.db().runSql(u"update jxc_role set xsgl = '00000000000' where r_sn = '100002'"_s);
        try {
            GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
            QFAIL("not refused");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), u"您没有权限进行商品信息管理！"_s);
        }
    }
};

// Supplies main() with an application object that needs no display. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGoodsClass)
#include "tst_goodsclass.moc"
