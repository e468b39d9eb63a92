/*
 * Tests the small name lists for units, colours, shelves and departments: how entries are coded
 * and cleaned, which names are refused, what may be deleted and who may write. DictionaryKind is a
 * data column, so one test body runs over several lists, and rows() compares the table size before
 * and after a call to show whether anything was written. The expected codes rest on the entries a
 * new TestHome already holds, so a change to that starting data changes them. Rights are tested
 * last by giving the session a role with a single column of rights.
 */
#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Errors.h"
#include "masterdata/Dictionary.h"
#include "users/Roles.h"

#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

// QTest data columns and QFETCH carry their values through Qt's meta-type system, so the type has
// to be known there.
Q_DECLARE_METATYPE(DictionaryKind)

namespace {

int rows(TestHome &home, DictionaryKind kind)
{
    // A table name cannot be a bound parameter in SQL, so it is put into the text; it comes from
    // dictionaryDef and not from input.
    return home.db().queryValue(u"select count(*) from %1"_s.arg(dictionaryDef(kind).table)).toInt();
}

} // namespace

class TestDictionaries : public QObject
{
    Q_OBJECT

    static void kinds() { QTest::addColumn<DictionaryKind>("kind"); }

private slots:
    void addTakesTheNextCodeAndTheCleanedName_data()
    {
        // Adds the shared first column; the values in each row below must follow the order in
        // which the columns are added.
        kinds();
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("listedFirst");
        // Units and colours show a new entry at the top of the list, shelves and departments at
        // the end.
        QTest::newRow("unit") << DictionaryKind::Unit << u"100003"_s << true;
        QTest::newRow("colour") << DictionaryKind::Colour << u"100003"_s << true;
        QTest::newRow("shelf") << DictionaryKind::Shelf << u"100002"_s << false;
        QTest::newRow("department") << DictionaryKind::Department << u"100005"_s << false;
    }
    void addTakesTheNextCodeAndTheCleanedName()
    {
        QFETCH(DictionaryKind, kind);
        QFETCH(QString, code);
        QFETCH(bool, listedFirst);
        TestHome home;
        QCOMPARE(addDictionaryEntry(home.ctx(), kind, u" A-1 (B) "_s), code);
        // Taken after the first add, so the second add further down must make the list exactly one
        // longer.
        const QList<DictionaryEntry> list = dictionaryEntries(home.ctx(), kind);
        const DictionaryEntry added = listedFirst ? list.first() : list.last();
        QCOMPARE(added.code, code);
        // Cleaning trims the ends, keeps the inner blank and turns the ASCII hyphen and brackets
        // into their full-width forms.
        QCOMPARE(added.name, u"A－1 （B）"_s);
        // No uniqueness rule: the same name again is a second entry.
        addDictionaryEntry(home.ctx(), kind, u"A-1 (B)"_s);
        QCOMPARE(dictionaryEntries(home.ctx(), kind).size(), list.size() + 1);
    }

    void refusalsWriteNothing_data()
    {
        kinds();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("unit empty") << DictionaryKind::Unit << u"  "_s << u"单位名称必须填写！"_s;
        QTest::newRow("colour empty") << DictionaryKind::Colour << u""_s << u"颜色名称必须填写！"_s;
        QTest::newRow("shelf empty") << DictionaryKind::Shelf << u" "_s << u"货架名称必须填写！"_s;
        QTest::newRow("department empty") << DictionaryKind::Department << u""_s << u"部门名称必须填写！"_s;
        QTest::newRow("department of 17") << DictionaryKind::Department << QString(17, u'部')
                                          << u"部门名称不能超过16个字符！"_s;
        QTest::newRow("department of 16") << DictionaryKind::Department << QString(16, u'部') << QString();
        QTest::newRow("unit of 65") << DictionaryKind::Unit << QString(65, u'u') << u"单位名称不能超过64个字符！"_s;
        // The typed text has 17 characters, 12 of them letters and 5 slashes. It is accepted for a
        // limit of 16, so the length is measured after cleaning.
        QTest::newRow("cleaning makes it fit") << DictionaryKind::Department << u"研发/测试/生产/售后/客服/部门"_s
                                               << QString();
    }
    void refusalsWriteNothing()
    {
        QFETCH(DictionaryKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        TestHome home;
        const int before = rows(home, kind);
        QCOMPARE(refusalOf([&] { addDictionaryEntry(home.ctx(), kind, name); }), refusal);
        // An accepted name must add exactly one row, and a refused one none.
        QCOMPARE(rows(home, kind), refusal.isEmpty() ? before + 1 : before);
    }

    // This slot has the same name as the function it tests. Inside the class the plain name finds
    // the slot, which takes no arguments, so the calls need the leading colons.
    void renameDepartment()
    {
        TestHome home;
        ::renameDepartment(home.ctx(), u"100002"_s, u"设备.维修部"_s);
        QCOMPARE(home.db().queryValue(u"select de_name from jxc_dept where de_sn = '100002'"_s), u"设备。维修部"_s);
        QCOMPARE(refusalOf([&] { ::renameDepartment(home.ctx(), u"100002"_s, QString(17, u'x')); }),
                 u"部门名称不能超过16个字符！"_s);
        QCOMPARE(refusalOf([&] { ::renameDepartment(home.ctx(), u"100002"_s, u" "_s); }), u"部门名称必须填写！"_s);
        // Still the name from the first call: neither the name that is too long nor the blank one
        // has replaced it.
        QCOMPARE(home.db().queryValue(u"select de_name from jxc_dept where de_sn = '100002'"_s), u"设备。维修部"_s);
    }

    void controlCharactersInNamesAreRefused_data()
    {
        kinds();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("unit, tab") << DictionaryKind::Unit << u"箱\t"_s + u"子"_s
                                   << u"单位名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        QTest::newRow("colour, bell") << DictionaryKind::Colour << u"红\a色"_s
                                      << u"颜色名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        QTest::newRow("shelf, escape") << DictionaryKind::Shelf << u"\x1b[1m一号架"_s
                                       << u"货架名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        // U+202E reverses the display of the text after it; it gets the message for direction
        // marks, not the one for control characters.
        QTest::newRow("department, override") << DictionaryKind::Department << u"生\u202E产"_s
                                              << u"部门名称不能包含文字方向控制符，请重新输入！"_s;
    }
    void controlCharactersInNamesAreRefused()
    {
        QFETCH(DictionaryKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        TestHome home;
        const int before = rows(home, kind);
        QCOMPARE(refusalOf([&] { addDictionaryEntry(home.ctx(), kind, name); }), refusal);
        QCOMPARE(rows(home, kind), before);
        // Of these lists only departments are renamed here, so the second way to store a name is
        // tested for them alone.
        if (kind == DictionaryKind::Department) {
            QCOMPARE(refusalOf([&] { ::renameDepartment(home.ctx(), u"100001"_s, name); }), refusal);
            // Department 100001 is the first in the list and must keep the name it had in the new
            // home.
            QCOMPARE(dictionaryEntries(home.ctx(), kind).first().name, u"生产部"_s);
        }
    }

    void shelfWithPlace()
    {
        TestHome home;
        const QString code = addShelf(home.ctx(), u"二号架"_s, u"仓库.东"_s);
        QSqlQuery q = home.db().openSelect(u"select hj_name, hj_wz, hj_flag from jxc_hjxx where hj_sn = ?"_s, {code});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"二号架"_s);
        QCOMPARE(q.value(1).toString(), u"仓库。东"_s);
        // addShelf leaves the flag as NULL, unlike an empty location, which is stored as text.
        QVERIFY(q.value(2).isNull());
        // Ends the select before the same table is written again.
        q.finish();
        QCOMPARE(refusalOf([&] { addShelf(home.ctx(), u"三号架"_s, QString(33, u'p')); }),
                 u"货架位置不能超过32个字符！"_s);
        // The shelf dialog leaves the location empty: empty text, not NULL.
        const QString plain = addDictionaryEntry(home.ctx(), DictionaryKind::Shelf, u"四号架"_s);
        // In SQL NULL = '' is not true, so a count of 1 can only come from empty text.
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_hjxx where hj_sn = ? and hj_wz = ''"_s, {plain}),
                 u"1"_s);
    }

    void deleteRules_data()
    {
        kinds();
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("usedIn"); // a document header that carries the code, or ""
        QTest::addColumn<QString>("refusal");
        QTest::newRow("unit used by goods") << DictionaryKind::Unit << u"100001"_s << QString() << QString();
        QTest::newRow("colour") << DictionaryKind::Colour << u"100002"_s << QString() << QString();
        QTest::newRow("default shelf") << DictionaryKind::Shelf << u"100001"_s << QString() << u"默认货架不能删除！"_s;
        // The word new is no code; the test replaces it with the code of a shelf it adds first.
        QTest::newRow("other shelf") << DictionaryKind::Shelf << u"new"_s << QString() << QString();
        // The fourth value names the table that gets a document header with this department.
        QTest::newRow("department on production") << DictionaryKind::Department << u"100001"_s << u"jxc_scrkd"_s
                                                  << u"该部门已经在使用，不能删除！"_s;
        QTest::newRow("department on requisition") << DictionaryKind::Department << u"100003"_s << u"jxc_bmlyd"_s
                                                   << u"该部门已经在使用，不能删除！"_s;
        QTest::newRow("unused department") << DictionaryKind::Department << u"100004"_s << QString() << QString();
    }
    void deleteRules()
    {
        QFETCH(DictionaryKind, kind);
        QFETCH(QString, code);
        QFETCH(QString, usedIn);
        QFETCH(QString, refusal);
        TestHome home;
        if (code == u"new"_s)
            code = addDictionaryEntry(home.ctx(), kind, u"临时"_s);
        if (!usedIn.isEmpty())
            home.db().runSql(u"insert into %1 (gl_djh, de_sn) values ('SC250101010001', ?)"_s.arg(usedIn), {code});
        // Goods keep the names they carry, whatever happens to the entry.
        home.db().runSql(u"insert into jxc_goods (g_sn, g_name, dw_name, hj_name) values ('10000001', 'g', '台', '临时')"_s);
        const int before = rows(home, kind);
        // The window's check before its question refuses alike and deletes nothing.
        QCOMPARE(refusalOf([&] { checkDictionaryDeletable(home.ctx(), kind, code); }), refusal);
        // Compared before the real delete, so a check that deleted something would be noticed
        // here.
        QCOMPARE(rows(home, kind), before);
        QCOMPARE(refusalOf([&] { deleteDictionaryEntry(home.ctx(), kind, code); }), refusal);
        QCOMPARE(rows(home, kind), refusal.isEmpty() ? before - 1 : before);
        // In the case of the added shelf the goods carries that shelf's name, 临时, and must still
        // carry it after the shelf is gone.
        QCOMPARE(home.db().queryValue(u"select dw_name || hj_name from jxc_goods where g_sn = '10000001'"_s),
                 u"台临时"_s);
    }

    void writesCheckTheCallersRights_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("departmentRefusal");
        QTest::addColumn<QString>("unitRefusal");
        const QString noDept = u"您没有权限进行部门管理！"_s;
        const QString noGoods = u"您没有权限进行商品信息管理！"_s;
        // All positions but the first and the fourth are granted, and both refusals still come. In
        // the qtcz column the first position opens the goods side and the fourth the departments,
        // as the next two rows show.
        QTest::newRow("no rights") << u"qtcz"_s << u"0110111111111"_s << noDept << noGoods;
        QTest::newRow("department window") << u"qtcz"_s << u"0001"_s << QString() << noGoods;
        // A position past the end of the text counts as not granted: with only 1 in the column,
        // the fourth position is missing and departments are refused.
        QTest::newRow("goods window") << u"qtcz"_s << u"1"_s << noDept << QString();
        // Entering requisitions is enough for both sides, while entering sales in the next row
        // opens only the goods side.
        QTest::newRow("requisition entry") << u"xsgl"_s << u"00001"_s << QString() << QString();
        QTest::newRow("sales entry") << u"xsgl"_s << u"1"_s << noDept << QString();
        QTest::newRow("statistics only") << u"cggl"_s << u"00000000111"_s << noDept << noGoods;
    }
    void writesCheckTheCallersRights()
    {
        QFETCH(QString, column);
        QFETCH(QString, rights);
        QFETCH(QString, departmentRefusal);
        QFETCH(QString, unitRefusal);
        TestHome home;
        Context &ctx = home.ctx();
        // addRole runs before the assignment takes effect, so the role is still created under the
        // session's original rights.
        ctx.session.roleCode = addRole(ctx, u"限定"_s, rightsTree({{column, rights}}));
        // Add, rename and delete of departments must share one answer, and so must the unit, shelf
        // and colour writes below them.
        QCOMPARE(refusalOf([&] { addDictionaryEntry(ctx, DictionaryKind::Department, u"新部门"_s); }),
                 departmentRefusal);
        QCOMPARE(refusalOf([&] { ::renameDepartment(ctx, u"100001"_s, u"新名"_s); }), departmentRefusal);
        QCOMPARE(refusalOf([&] { deleteDictionaryEntry(ctx, DictionaryKind::Department, u"100004"_s); }),
                 departmentRefusal);
        QCOMPARE(refusalOf([&] { addDictionaryEntry(ctx, DictionaryKind::Unit, u"箱"_s); }), unitRefusal);
        QCOMPARE(refusalOf([&] { addShelf(ctx, u"架"_s, QString()); }), unitRefusal);
        QCOMPARE(refusalOf([&] { deleteDictionaryEntry(ctx, DictionaryKind::Colour, u"100001"_s); }), unitRefusal);
    }
};

QTEST_GUILESS_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"
