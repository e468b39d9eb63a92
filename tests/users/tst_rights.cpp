/*
 * Checks how rights are held as strings of 0 and 1, one string per column, and as a tree of
 * checkable items grouped under the same columns. The tests build a tree from strings, turn it
 * back into strings and compare, so the position of an item in its group must stay equal to the
 * position of its character. The last test stores such strings in a role, puts that role in the
 * session and asks for a right.
 */
#include "TestHome.h"

#include "core/Errors.h"
#include "users/Rights.h"
#include "users/Roles.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestRights : public QObject
{
    Q_OBJECT

private slots:
    void treeHasTheRoleWindowsGroups()
    {
        const RightsTree tree = rightsTree();
        QCOMPARE(tree.size(), 6);
        QStringList columns;
        QList<int> sizes;
        for (const RightGroup &g : tree) {
            columns << g.column;
            sizes << int(g.items.size());
            for (int i = 0; i < g.items.size(); ++i) {
                QCOMPARE(g.items[i].position, i + 1);
                QCOMPARE(g.items[i].column, g.column);
                QVERIFY(!g.items[i].checked);
            }
        }
        QCOMPARE(columns, (QStringList{u"cggl"_s, u"xsgl"_s, u"kcgl"_s, u"tjgl"_s, u"wlzk"_s, u"qtcz"_s}));
        QCOMPARE(sizes, (QList<int>{11, 11, 4, 7, 7, 13}));
        // The size checks above return from the test on a mismatch, so these fixed indexes are
        // reached only when group 5 has its 13 items. Index 12 is position 13, as positions count
        // from 1.
        QCOMPARE(tree[5].caption, u"其它操作"_s);
        QCOMPARE(tree[5].items[12].caption, u"显示商品成本价"_s);
        QCOMPARE(tree[0].items[1].caption, u"采购入库审核"_s);
    }

    void stringsRoundTripThroughTheTree_data()
    {
        QTest::addColumn<QString>("stored");   // cggl as stored
        QTest::addColumn<QString>("rebuilt");  // cggl as the tree writes it back
        QTest::newRow("as saved") << u"01000000001"_s << u"01000000001"_s;
        QTest::newRow("short string") << u"1"_s << u"10000000000"_s;
        // Characters past the group's 11 items are dropped, while a shorter string, as in the row
        // before, is filled up with zeros.
        QTest::newRow("seeded 32 ones") << QString(32, u'1') << u"11111111111"_s;
        // Only '1' switches an item on: positions 1, 3 and 5 hold it, x and the space count as
        // off, and six zeros complete the eleven.
        QTest::newRow("other characters are off") << u"1x1 1"_s << u"10101000000"_s;
        QTest::newRow("empty") << u""_s << u"00000000000"_s;
    }
    void stringsRoundTripThroughTheTree()
    {
        QFETCH(QString, stored);
        QFETCH(QString, rebuilt);
        const RoleRights in{{u"cggl"_s, stored}, {u"qtcz"_s, u"0000010000001"_s}};
        const RoleRights out = rightsStrings(rightsTree(in));
        QCOMPARE(out.value(u"cggl"_s), rebuilt);
        QCOMPARE(out.value(u"qtcz"_s), u"0000010000001"_s);
        // kcgl was not in the input, yet it comes back as four zeros: the tree has all six groups
        // whatever strings it is given.
        QCOMPARE(out.value(u"kcgl"_s), u"0000"_s);
        QCOMPARE(out.size(), 6);
    }

    void checkAllGivesFullStrings()
    {
        RightsTree tree = rightsTree();
        setAllChecked(tree, true);
        const RoleRights r = rightsStrings(tree);
        QCOMPARE(r.value(u"cggl"_s), u"11111111111"_s);
        QCOMPARE(r.value(u"xsgl"_s), u"11111111111"_s);
        QCOMPARE(r.value(u"kcgl"_s), u"1111"_s);
        QCOMPARE(r.value(u"tjgl"_s), u"1111111"_s);
        QCOMPARE(r.value(u"wlzk"_s), u"1111111"_s);
        QCOMPARE(r.value(u"qtcz"_s), u"1111111111111"_s);
        setAllChecked(tree, false);
        QCOMPARE(rightsStrings(tree).value(u"qtcz"_s), u"0000000000000"_s);
    }

    void requireRightAcceptsAnyListedPosition_data()
    {
        QTest::addColumn<QString>("cggl");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("entry only") << u"1"_s << true;
        // Position 2 alone is enough, because the call below lists {1, 2} and one match suffices.
        // The row after it has every position but those two.
        QTest::newRow("posting only") << u"01"_s << true;
        QTest::newRow("neither") << u"00111111111"_s << false;
    }
    void requireRightAcceptsAnyListedPosition()
    {
        QFETCH(QString, cggl);
        QFETCH(bool, allowed);
        TestHome home;
        Context &ctx = home.ctx();
        RoleRights rights;
        rights.insert(u"cggl"_s, cggl);
        const QString role = addRole(ctx, u"采购"_s, rightsTree(rights));
        ctx.session.roleCode = role;
        try {
            requireRight(ctx, u"cggl"_s, {1, 2}, u"采购入库！"_s);
            // Reached only if requireRight did not throw, so a missing refusal fails the rows that
            // expect one.
            QVERIFY(allowed);
        } catch (const Refusal &r) {
            QVERIFY(!allowed);
            QCOMPARE(r.text(), u"您没有权限进行采购入库！"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
