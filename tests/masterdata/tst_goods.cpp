/*
 * Covers the life of a goods: code suggestion, entry checks, the opening row in the ledger,
 * modification, deletion, kits, photos, lists and the command line. Most tests add a class to a
 * fresh TestHome, save through GoodsEditor and then read jxc_goods, jxc_goodslist and jxc_plxx
 * directly, so the stored rows are checked and not only the returned values. Refusal tests also
 * compare row counts or reload the goods to show that nothing was written. Kit components follow a
 * fixed order: they are added under a placeholder code and move to the next goods the same
 * operator saves as a kit.
 */
#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Errors.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsKit.h"
#include "masterdata/GoodsList.h"
#include "masterdata/GoodsPhoto.h"
#include "masterdata/MasterText.h"
#include "core/Schema.h"
#include "masterdata/Dictionary.h"
#include "documents/DocumentKind.h"

#include <QImage>
#include <QImageReader>
#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestGoods : public QObject
{
    Q_OBJECT

    // A class with a chosen node number, as a long-used tree has them.
    static void addClass(TestHome &home, int cid, const QString &code)
    {
        // The node number and the class code are set apart from each other: goods are entered with
        // the number, while jxc_goods stores the code. Parent 1 is the root.
        home.db().runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values (?, ?, '', 1, ?)"_s,
                         {code, u"类"_s + code, cid});
    }
    static GoodsInput input(int cid, const QString &code, const QString &name = u"螺丝"_s)
    {
        // Fills only the fields without which a goods is refused; price, opening stock and minimum
        // stock stay at their defaults.
        GoodsInput in;
        in.classCid = cid;
        in.code = code;
        in.name = name;
        in.unit = u"台"_s;
        return in;
    }
    static QString value(TestHome &home, const QString &sql, const SqlParams &params = {})
    {
        return home.db().queryValue(sql, params);
    }
    // A new home already holds the discount goods 00000000, so the count is 1 before a test
    // creates anything.
    static int goodsCount(TestHome &home) { return value(home, u"select count(*) from jxc_goods"_s).toInt(); }
    // A posted document's ledger row for the goods.
    static void addDocumentRow(TestHome &home, const QString &code)
    {
        // The amount is 5 × 7 = 35. Only the ledger gets a row; stock and average price in
        // jxc_goods stay as they are, so a test that needs them changed must do that itself.
        home.db().runSql(u"insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_sl, gl_dj, gl_zje) "
                         "values ('cj', 'CJ250101010001', '2025-01-01', ?, 5, 7, 35)"_s,
                         {code});
    }
    static QString create(TestHome &home, GoodsInput in)
    {
        return GoodsEditor::create(home.ctx(), in);
    }

private slots:
    // A suggested code is the class number filled up to eight digits. Classes 5, 50 and 500 all
    // start at 50000000 that way, so each must step over the codes the others have used.
    void automaticCodesShareTheRangeOfTheClassNumber()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 5, u"1000"_s);
        addClass(home, 50, u"1001"_s);
        addClass(home, 500, u"1002"_s);
        // This parameter turns automatic codes on; with False, at the end of the test, the
        // suggestion is empty.
        ctx.settings.params.insert(u"cs_spbh"_s, u"True"_s);
        const QList<QPair<int, QString>> expected{
            {5, u"50000001"_s}, {5, u"50000002"_s}, {50, u"50000003"_s}, {500, u"50000004"_s}, {5, u"50000005"_s}};
        for (const auto &[cid, code] : expected) {
            // Each suggestion is saved before the next one is asked for, so the following number
            // has to go past it: 50000001, then 50000002, whichever class comes next.
            const QString suggested = GoodsEditor::suggestCode(ctx, cid);
            QCOMPARE(suggested, code);
            QCOMPARE(create(home, input(cid, suggested)), code);
            // Codes from the shared range do not mix up the classes: the goods stays in the class
            // it was entered under.
            QCOMPARE(GoodsEditor::load(ctx, code).classCode, GoodsClassTree::byCid(ctx, cid).code);
        }
        ctx.settings.params.insert(u"cs_spbh"_s, u"False"_s);
        QCOMPARE(GoodsEditor::suggestCode(ctx, 5), QString());
    }

    void entryChecksInOrder_data()
    {
        QTest::addColumn<int>("cid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("other");   // "field=value" of a further field
        QTest::addColumn<QString>("refusal");
        // The row has several faults at once, and only the first check in the order may speak. The
        // next rows remove one fault after another: class, code, name, unit.
        QTest::newRow("no class first") << 0 << u""_s << u""_s << u""_s << u""_s << u"类别名称必须填写！"_s;
        // Node 1 is the root of the class tree, and goods cannot be filed directly under it.
        QTest::newRow("root is no class") << 1 << u"X1"_s << u"n"_s << u"台"_s << u""_s << u"类别名称必须填写！"_s;
        QTest::newRow("code before name") << 7 << u"  "_s << u""_s << u""_s << u""_s << u"商品编号必须填写！"_s;
        QTest::newRow("name before unit") << 7 << u"X1"_s << u" "_s << u""_s << u""_s << u"商品名称必须填写！"_s;
        QTest::newRow("unit") << 7 << u"X1"_s << u"n"_s << u""_s << u""_s << u"商品单位必须填写！"_s;
        QTest::newRow("existing code") << 7 << u"OLD1"_s << u"n"_s << u"台"_s << u""_s << u"商品编号已经存在，请重新输入！"_s;
        // 65 characters for a limit of 64; the code below has 33 for a limit of 32.
        QTest::newRow("name too long") << 7 << u"X1"_s << QString(65, u'名') << u"台"_s << u""_s
                                       << u"商品名称不能超过64个字符！"_s;
        QTest::newRow("code too long") << 7 << QString(33, u'1') << u"n"_s << u"台"_s << u""_s
                                       << u"商品编号不能超过32个字符！"_s;
        // A unit has to be an entry of the unit list; free text is refused by name. Colours follow
        // the same rule.
        QTest::newRow("unit not in the list") << 7 << u"X1"_s << u"n"_s << u"箱子"_s << u""_s << u"单位“箱子”不存在！"_s;
        QTest::newRow("colour not in the list") << 7 << u"X1"_s << u"n"_s << u"台"_s << u"color=紫"_s
                                                << u"颜色“紫”不存在！"_s;
        QTest::newRow("note too long") << 7 << u"X1"_s << u"n"_s << u"台"_s << u"note="_s + QString(65, u'x')
                                       << u"备注不能超过64个字符！"_s;
    }
    void entryChecksInOrder()
    {
        QFETCH(int, cid);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, other);
        QFETCH(QString, refusal);
        TestHome home;
        addClass(home, 7, u"1000"_s);
        // Gives the row with the existing code something to clash with. The counts are taken after
        // it, so they include OLD1 and its opening row.
        create(home, input(7, u"OLD1"_s));
        const int goods = goodsCount(home);
        const int ledger = value(home, u"select count(*) from jxc_goodslist"_s).toInt();
        GoodsInput in = input(cid, code, name);
        in.unit = unit;
        in.opening = Decimal(3);
        // The prefix color= has six characters and note= has five, hence the offsets used to cut
        // out the value.
        if (other.startsWith(u"color="_s))
            in.color = other.mid(6);
        if (other.startsWith(u"note="_s))
            in.note = other.mid(5);
        QCOMPARE(refusalOf([&] { create(home, in); }), refusal);
        QCOMPARE(goodsCount(home), goods);
        // A refusal must leave the ledger alone too, or there would be an opening row for a goods
        // that does not exist.
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist"_s).toInt(), ledger);
    }

    void openingRowIsWrittenAlsoForZero_data()
    {
        QTest::addColumn<QString>("openingText");
        QTest::addColumn<QString>("priceText");
        QTest::newRow("zero") << u"0"_s << u"5"_s;
        QTest::newRow("ten at 5.25") << u"10"_s << u"5.25"_s;
        // 0.3333 × 0.3333 is 0.11108889, which is 0.1111 to four decimals. The stored amount has
        // to equal the product as Decimal computes it.
        QTest::newRow("amount rounded to four decimals") << u"0.3333"_s << u"0.3333"_s;
    }
    void openingRowIsWrittenAlsoForZero()
    {
        QFETCH(QString, openingText);
        QFETCH(QString, priceText);
        // parse gives an optional, read here without a check, so the texts in the data rows must
        // be valid numbers.
        const Decimal opening = *Decimal::parse(openingText);
        const Decimal price = *Decimal::parse(priceText);
        const auto dec = [](const QVariant &v) { return Decimal::fromVariant(v); };
        TestHome home;
        addClass(home, 7, u"1000"_s);
        GoodsInput in = input(7, u" A1 "_s, u" 螺丝 "_s);
        in.opening = opening;
        in.priceIn = price;
        in.color = u"红色"_s;
        // The code typed with blanks comes back trimmed, and this is the code the later queries
        // use.
        QCOMPARE(create(home, in), u"A1"_s);
        // The checks below go by position, so the order of these columns must not change without
        // them.
        QSqlQuery q = home.db().openSelect(
            u"select gl_flag, gl_djh, gl_kdrq, g_name, gl_sl, gl_dj, gl_zje, gl_kc, gl_pjjj, gl_kczje, gl_sysl, "
            "gl_note, ghs_sn, ghs_name, a_name, color_name from jxc_goodslist where g_sn = 'A1'"_s);
        QVERIFY(q.next());
        // The mark qc is what sets the opening row apart from document rows such as cj, and the
        // later tests select it by this mark.
        QCOMPARE(q.value(0).toString(), u"qc"_s);
        // An opening belongs to no document, so it has neither number nor date.
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toString(), u"螺丝"_s);
        QCOMPARE(dec(q.value(4)), opening);
        QCOMPARE(dec(q.value(5)), price);
        QCOMPARE(dec(q.value(6)), opening * price);
        // Nothing comes before the opening row, so the running stock, average price and stock
        // value equal its own quantity, price and amount.
        QCOMPARE(dec(q.value(7)), opening);
        QCOMPARE(dec(q.value(8)), price);
        QCOMPARE(dec(q.value(9)), opening * price);
        QCOMPARE(dec(q.value(10)), opening);
        QCOMPARE(q.value(11).toString(), u"期初数"_s);
        // The input names no supplier; the row gets the one a new home already has.
        QCOMPARE(q.value(12).toString(), u"100001"_s);
        QCOMPARE(q.value(13).toString(), u"普通供货商"_s);
        QCOMPARE(q.value(14).toString(), u"admin"_s);
        QCOMPARE(q.value(15).toString(), u"红色"_s);
        // There must be exactly one opening row, since a second one would count the opening stock
        // twice.
        QVERIFY(!q.next());
        // Stock and average price are kept a second time in the goods record and must agree with
        // the ledger row.
        QCOMPARE(*Decimal::parse(value(home, u"select g_kc from jxc_goods where g_sn = 'A1'"_s)), opening);
        QCOMPARE(*Decimal::parse(value(home, u"select g_pjjj from jxc_goods where g_sn = 'A1'"_s)), price);
        // The initials are made from the name, with one letter for each character: 螺丝 gives LS.
        QCOMPARE(value(home, u"select g_jm from jxc_goods where g_sn = 'A1'"_s), u"LS"_s);
    }

    // Without an enabled supplier the opening row is still written (it names
    // no supplier), else the first replay of the goods would drop its stock.
    void openingRowWithoutAnEnabledSupplier()
    {
        TestHome home;
        addClass(home, 7, u"1000"_s);
        // Disables all the suppliers, the one a new home starts with included.
        home.db().runSql(u"update jxc_ghsxx set ghs_forbid = 1"_s);
        GoodsInput in = input(7, u"A1"_s);
        in.opening = Decimal(4);
        in.priceIn = Decimal(3);
        create(home, in);
        // 4 × 3 = 12. The comparison with '' also proves that the missing supplier is stored as
        // empty text and not as NULL.
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist where gl_flag = 'qc' and g_sn = 'A1' "
                             "and ghs_sn = '' and ghs_name = '' and gl_sl = 4 and gl_zje = 12"_s).toInt(), 1);
        // The goods record follows the same rule: the test for NULL must answer 0.
        QCOMPARE(value(home, u"select ghs_sn is null from jxc_goods where g_sn = 'A1'"_s), u"0"_s);
        QCOMPARE(value(home, u"select g_kc from jxc_goods where g_sn = 'A1'"_s).toDouble(), 4.0);
    }

    // Fields left empty are stored as empty text: readers compare with ''.
    void emptyFieldsAreStoredAsEmptyText()
    {
        TestHome home;
        addClass(home, 7, u"1000"_s);
        // Spec, colour, shelf, maker and note are not set. Qt binds a null QString as NULL, so
        // without care on saving these columns would not equal ''.
        GoodsInput in;
        in.classCid = 7;
        in.code = u"A1"_s;
        in.name = u"螺丝"_s;
        in.unit = u"台"_s;
        create(home, in);
        QCOMPARE(value(home, u"select count(*) from jxc_goods where g_sn = 'A1' and gg_name = '' and color_name = '' "
                             "and hj_name = '' and g_sccs = '' and g_bz = ''"_s).toInt(), 1);
        // Modify writes the same columns by a path of its own, so the check is repeated after it,
        // and for the ledger row as well.
        GoodsEditor::modify(home.ctx(), u"A1"_s, in);
        QCOMPARE(value(home, u"select count(*) from jxc_goods where g_sn = 'A1' and gg_name = '' and color_name = '' "
                             "and hj_name = '' and g_sccs = '' and g_bz = ''"_s).toInt(), 1);
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist where g_sn = 'A1' and gg_name = '' "
                             "and color_name = ''"_s).toInt(), 1);
    }

    void openingChangesOnlyWithoutBusiness()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        addClass(home, 8, u"1001"_s);
        GoodsInput in = input(7, u"A1"_s);
        in.opening = Decimal(10);
        in.priceIn = Decimal(5);
        create(home, in);

        // Class, name, opening and price all change in one save, to see that goods record and
        // ledger row are rewritten together.
        in.classCid = 8;
        in.opening = Decimal(12);
        in.priceIn = Decimal(6);
        in.name = u"新螺丝"_s;
        QVERIFY(GoodsEditor::openingEditable(ctx, u"A1"_s));
        GoodsEditor::modify(ctx, u"A1"_s, in);
        // 12 × 6 = 72. The figures show a decimal point because the database turns real numbers
        // into text when it joins them.
        QCOMPARE(value(home, u"select gl_sl || '/' || gl_kc || '/' || gl_dj || '/' || gl_zje || '/' || gl_kczje "
                             "from jxc_goodslist where gl_flag = 'qc'"_s),
                 u"12.0/12.0/6.0/72.0/72.0"_s);
        GoodsRecord r = GoodsEditor::load(ctx, u"A1"_s);
        QCOMPARE(r.stock, Decimal(12));
        QCOMPARE(r.classCode, u"1001"_s);
        // The initials follow the new name: 新螺丝 gives XLS.
        QCOMPARE(r.initials, u"XLS"_s);

        // From here on the goods has business: one row besides its opening is enough to lock the
        // opening.
        addDocumentRow(home, u"A1"_s);
        home.db().runSql(u"update jxc_goods set g_kc = 17, g_pjjj = 6.4 where g_sn = 'A1'"_s);   // as the replay left them
        QVERIFY(!GoodsEditor::openingEditable(ctx, u"A1"_s));
        // These values are not refused but passed over: the modify succeeds and the opening stays
        // at 12 for 6.
        in.opening = Decimal(99);
        in.priceIn = Decimal(8);
        GoodsEditor::modify(ctx, u"A1"_s, in);
        QCOMPARE(value(home, u"select gl_sl || '/' || gl_dj from jxc_goodslist where gl_flag = 'qc'"_s), u"12.0/6.0"_s);
        // Stock 17 is the opening 12 plus the 5 received. Stock and average price keep the
        // replayed values, and only the preset purchase price g_jj takes the new 8.
        QCOMPARE(value(home, u"select g_kc || '/' || g_pjjj || '/' || g_jj from jxc_goods where g_sn = 'A1'"_s),
                 u"17.0/6.4/8.0"_s);
    }

    void modificationChecks_data()
    {
        QTest::addColumn<int>("cid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("refusal");
        // Class, name and unit are all missing here, so the rows show that modify checks in the
        // same order as create. The code is not among them, since the goods already exists.
        QTest::newRow("class") << 0 << u""_s << u""_s << u"类别名称必须填写！"_s;
        QTest::newRow("name") << 7 << u""_s << u""_s << u"商品名称必须填写！"_s;
        QTest::newRow("unit") << 7 << u"n"_s << u""_s << u"商品单位必须填写！"_s;
    }
    void modificationChecks()
    {
        QFETCH(int, cid);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, refusal);
        TestHome home;
        addClass(home, 7, u"1000"_s);
        create(home, input(7, u"A1"_s));
        GoodsInput in = input(cid, u"A1"_s, name);
        in.unit = unit;
        QCOMPARE(refusalOf([&] { GoodsEditor::modify(home.ctx(), u"A1"_s, in); }), refusal);
        // The stored name is read back, because a refused modify must not leave half of its
        // changes behind.
        QCOMPARE(GoodsEditor::load(home.ctx(), u"A1"_s).input.name, u"螺丝"_s);
    }

    void deleteRules()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        create(home, input(7, u"C1"_s));
        // The component waits under the placeholder until a goods is saved as a kit; K1 below
        // picks it up.
        GoodsKit::add(ctx, GoodsKit::placeholderCode, u"C1"_s, 2);
        GoodsInput kit = input(7, u"K1"_s);
        kit.kit = true;
        create(home, kit);
        QCOMPARE(GoodsKit::components(ctx, u"K1"_s).size(), 1);
        // A kit's own component list does not keep it from being deleted; only being a component
        // of another kit would.
        QCOMPARE(GoodsEditor::removeRefusal(ctx, u"K1"_s), QString());
        GoodsEditor::remove(ctx, u"K1"_s);   // only its opening row: may go
        QCOMPARE(value(home, u"select count(*) from jxc_goods where g_sn = 'K1'"_s).toInt(), 0);
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist where g_sn = 'K1'"_s).toInt(), 0);
        // The components must go with the kit, or the same code given to a new goods later would
        // bring them back.
        QCOMPARE(value(home, u"select count(*) from jxc_plxx"_s).toInt(), 0);

        addDocumentRow(home, u"C1"_s);
        QCOMPARE(GoodsEditor::removeRefusal(ctx, u"C1"_s), u"该商品已发生过业务，不能删除！"_s);
        // remove runs the check itself and does not rely on the caller having asked removeRefusal
        // first.
        QCOMPARE(refusalOf([&] { GoodsEditor::remove(ctx, u"C1"_s); }), u"该商品已发生过业务，不能删除！"_s);
        // The two rows are the opening row and the document row added above, both still there.
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist where g_sn = 'C1'"_s).toInt(), 2);
    }

    // A pending document carries only the goods code: deleting the goods
    // would let the document post against the next goods given that code.
    void deleteIsRefusedWhileSomethingUnpostedNamesTheGoods_data()
    {
        QTest::addColumn<QStringList>("statements");
        // Stock, ledger and goods record know nothing of a pending document, so the check has to
        // search the document lines themselves.
        QTest::newRow("pending purchase receipt")
            << QStringList{u"insert into jxc_jhd (gl_djh, ghs_sn, j_status) values ('CJ250101010001', '100001', 0)"_s,
                           u"insert into jxc_jhsp (gl_djh, g_sn, jh_sl) values ('CJ250101010001', 'C1', 1)"_s};
        // The header leaves j_status NULL, which has to count as pending just like 0.
        QTest::newRow("pending sale, status never set")
            << QStringList{u"insert into jxc_lsxsd (gl_djh, kh_sn) values ('XS250101010001', '100001')"_s,
                           u"insert into jxc_lsxssp (gl_djh, g_sn, ls_sl) values ('XS250101010001', 'C1', 1)"_s};
        // The lines can be stored before their header, so a search that joins lines to headers
        // would miss this one.
        QTest::newRow("line still being entered (no header)")
            << QStringList{u"insert into jxc_thsp (gl_djh, g_sn, th_sl) values ('CT250101010001', 'C1', 1)"_s};
        QTest::newRow("pending stock count")
            << QStringList{u"insert into jxc_kcpd (gl_djh, pd_status) values ('PD250101010001', 0)"_s,
                           u"insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl) values ('PD250101010001', 'C1', 1)"_s};
        QTest::newRow("pending requisition")
            << QStringList{u"insert into jxc_bmlysp (gl_djh, g_sn, ly_sl) values ('LY250101010001', 'C1', 1)"_s};
        // The line says c1 and the goods is C1; the search must ignore letter case as the code
        // look-up does.
        QTest::newRow("line names the code in another letter case")
            << QStringList{u"insert into jxc_scrksp (gl_djh, g_sn, sc_sl) values ('SC250101010001', 'c1', 1)"_s};
        QTest::newRow("parked sales line")
            << QStringList{u"insert into jxc_lsxssptemp (gl_djh, g_sn, ls_sl) values ('XS250101010009', 'C1', 1)"_s};
        QTest::newRow("component of a kit")
            << QStringList{u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl, a_name) values ('K9', 'C1', 1, 'admin')"_s};
        // These rows wait under the placeholder -1 for another operator, lee, and still keep the
        // goods.
        QTest::newRow("component of a kit still being entered")
            << QStringList{u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl, a_name) values ('-1', 'C1', 1, 'lee')"_s};
    }
    void deleteIsRefusedWhileSomethingUnpostedNamesTheGoods()
    {
        QFETCH(QStringList, statements);
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        create(home, input(7, u"C1"_s));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString bmp = home.path() + u"/c1.bmp"_s;
        QVERIFY(image.save(bmp, "BMP"));
        // The photo is there only to show that a refused delete does not remove it.
        QVERIFY(GoodsPhoto::save(ctx, u"C1"_s, bmp));
        for (const QString &sql : statements)
            home.db().runSql(sql);

        // The window gives the refusal before its question, so both must agree.
        QCOMPARE(GoodsEditor::removeRefusal(ctx, u"c1"_s), u"该商品已发生过业务，不能删除！"_s);
        QCOMPARE(refusalOf([&] { GoodsEditor::remove(ctx, u"C1"_s); }), u"该商品已发生过业务，不能删除！"_s);
        // Goods record, opening row and photo must all have survived.
        QCOMPARE(value(home, u"select count(*) from jxc_goods where g_sn = 'C1'"_s).toInt(), 1);
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist where g_sn = 'C1'"_s).toInt(), 1);
        QVERIFY(GoodsPhoto::exists(ctx, u"C1"_s));
    }

    // Posted lines are business of the ledger; a pending document of another
    // goods, and a kit's own components, do not keep a goods.
    void deleteTakesThePhotoAndIgnoresOtherGoods()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        create(home, input(7, u"C1"_s));
        create(home, input(7, u"C2"_s));
        // C2 becomes a component of K1, which must not keep K1 itself from being deleted.
        GoodsKit::add(ctx, GoodsKit::placeholderCode, u"C2"_s, Decimal(2));
        GoodsInput kit = input(7, u"K1"_s);
        kit.kit = true;
        create(home, kit);
        home.db().runSql(u"insert into jxc_jhd (gl_djh, ghs_sn, j_status) values ('CJ250101010001', '100001', 0)"_s);
        // The pending receipt names C2 alone; K1 and C1 have to stay free of it.
        home.db().runSql(u"insert into jxc_jhsp (gl_djh, g_sn, jh_sl) values ('CJ250101010001', 'C2', 1)"_s);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString jpg = home.path() + u"/k1.jpg"_s;
        QVERIFY(image.save(jpg, "JPEG"));
        QVERIFY(GoodsPhoto::save(ctx, u"K1"_s, jpg));
        QVERIFY(GoodsPhoto::save(ctx, u"C1"_s, jpg));

        GoodsEditor::remove(ctx, u"k1"_s);   // letter case aside
        QCOMPARE(value(home, u"select count(*) from jxc_goods where g_sn = 'K1'"_s).toInt(), 0);
        QVERIFY(!GoodsPhoto::exists(ctx, u"K1"_s));
        // The component row goes with K1, so afterwards only the receipt line still refers to C2.
        QCOMPARE(value(home, u"select count(*) from jxc_plxx"_s).toInt(), 0);
        GoodsEditor::remove(ctx, u"C1"_s);
        QVERIFY(!GoodsPhoto::exists(ctx, u"C1"_s));
        // K1 is gone by now, so this refusal comes from the pending receipt line alone.
        QCOMPARE(refusalOf([&] { GoodsEditor::remove(ctx, u"C2"_s); }), u"该商品已发生过业务，不能删除！"_s);
        // A code that would name a file outside the photo folder never deletes one.
        QFile outside(home.path() + u"/x.jpg"_s);
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        // Inserted by SQL, past the entry checks. Photos are named by code inside the picture
        // folder, so picture/../x.jpg would be the file x.jpg just created beside it.
        home.db().runSql(u"insert into jxc_goods (g_sn, g_name, gc_sn) values ('../x', 'odd', '1000')"_s);
        GoodsEditor::remove(ctx, u"../x"_s);
        QVERIFY(QFileInfo::exists(home.path() + u"/x.jpg"_s));
    }

    void codesAndListedNamesIgnoreLetterCase()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        addDictionaryEntry(ctx, DictionaryKind::Unit, u"PCS"_s);
        GoodsInput in = input(7, u"abc"_s);
        in.unit = u"pcs"_s;
        QCOMPARE(create(home, in), u"abc"_s);
        // The spelling of the unit list is stored, not the typed one, so later comparisons by name
        // find one form only.
        QCOMPARE(value(home, u"select dw_name from jxc_goods where g_sn = 'abc'"_s), u"PCS"_s);
        QCOMPARE(refusalOf([&] { create(home, input(7, u"ABC"_s)); }), u"商品编号已经存在，请重新输入！"_s);
        // The discount goods and abc; the refused ABC has added nothing.
        QCOMPARE(goodsCount(home), 2);
        // The look-up ignores case, but the record keeps the spelling it was created with.
        QCOMPARE(GoodsEditor::load(ctx, u"ABC"_s).input.code, u"abc"_s);
        GoodsKit::add(ctx, GoodsKit::placeholderCode, u"Abc"_s, Decimal(1));
        // The component row takes the stored spelling abc, not the typed Abc.
        QCOMPARE(value(home, u"select pl_gsn from jxc_plxx"_s), u"abc"_s);
        GoodsEditor::setDisabled(ctx, u"ABC"_s, true);
        QVERIFY(GoodsEditor::load(ctx, u"abc"_s).disabled);
    }

    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        // The two texts follow the field's caption, so each row also proves that the right field
        // is named.
        const QString control = u"不能包含控制字符（如换行、制表符），请重新输入！"_s;
        const QString direction = u"不能包含文字方向控制符，请重新输入！"_s;
        // A hex escape takes as many hex digits as follow. The bracket ends it here, so this is
        // the escape character followed by plain text.
        QTest::newRow("escape sequence in the code") << u"code"_s << u"A\x1b[31m1"_s << u"商品编号"_s + control;
        QTest::newRow("tab in the code") << u"code"_s << u"A\t1"_s << u"商品编号"_s + control;
        QTest::newRow("bell in the name") << u"name"_s << u"螺\a丝"_s << u"商品名称"_s + control;
        QTest::newRow("line break in the name") << u"name"_s << u"螺\n丝"_s << u"商品名称"_s + control;
        QTest::newRow("right-to-left override in the name") << u"name"_s << u"螺\u202E丝"_s << u"商品名称"_s + direction;
        QTest::newRow("C1 control in the spec") << u"spec"_s << u"M\u00853"_s << u"规格型号"_s + control;
        QTest::newRow("isolate in the maker") << u"maker"_s << u"\u2067宁波"_s << u"产品产地"_s + direction;
        // Line breaks are refused in a goods note too, although refuseControlCharacters can be
        // told to allow them.
        QTest::newRow("line break in the note") << u"note"_s << u"a\r\nb"_s << u"备注"_s + control;
    }
    void controlCharactersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        TestHome home;
        addClass(home, 7, u"1000"_s);
        GoodsInput in = input(7, u"A1"_s);
        if (field == u"code"_s) in.code = text;
        if (field == u"name"_s) in.name = text;
        if (field == u"spec"_s) in.spec = text;
        if (field == u"maker"_s) in.maker = text;
        if (field == u"note"_s) in.note = text;
        const int goods = goodsCount(home);
        QCOMPARE(refusalOf([&] { create(home, in); }), refusal);
        QCOMPARE(goodsCount(home), goods);
        // The code row stops here, because the second half needs the faulty field in a save of a
        // goods that already exists.
        if (field != u"code"_s) {
            // That A1 can be created now also shows that the refused create has not used up the
            // code.
            create(home, input(7, u"A1"_s));
            QCOMPARE(refusalOf([&] { GoodsEditor::modify(home.ctx(), u"A1"_s, in); }), refusal);
            QCOMPARE(GoodsEditor::load(home.ctx(), u"A1"_s).input.name, u"螺丝"_s);
        }
    }

    void numbersAreCheckedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("minStock");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("refusal");
        // The permitted range is whole numbers from 0 to 999999, so 1000000 is the first value too
        // large.
        const QString minText = u"库存下限必须是0到999999之间的整数！"_s;
        QTest::newRow("fractional minimum stock") << u"1.5"_s << u"0"_s << u"0"_s << minText;
        QTest::newRow("negative minimum stock") << u"-1"_s << u"0"_s << u"0"_s << minText;
        QTest::newRow("minimum stock too large") << u"1000000"_s << u"0"_s << u"0"_s << minText;
        // Quantity and price parse as numbers, but their product is near 10 to the 22nd. The
        // refusal therefore speaks of the computed result and not of a field.
        QTest::newRow("opening value beyond the columns")
            << u"0"_s << u"99999999999"_s << u"99999999999"_s << numberOutOfRangeText(u"计算结果"_s);
    }
    void numbersAreCheckedBeforeAnythingIsWritten()
    {
        QFETCH(QString, minStock);
        QFETCH(QString, opening);
        QFETCH(QString, price);
        QFETCH(QString, refusal);
        TestHome home;
        addClass(home, 7, u"1000"_s);
        GoodsInput in = input(7, u"A1"_s);
        in.minStock = *Decimal::parse(minStock);
        in.opening = *Decimal::parse(opening);
        in.priceIn = *Decimal::parse(price);
        const int goods = goodsCount(home);
        QCOMPARE(refusalOf([&] { create(home, in); }), refusal);
        QCOMPARE(goodsCount(home), goods);
        // The ledger of a new home is empty, so even a single opening row would show.
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist"_s).toInt(), 0);

        create(home, input(7, u"B1"_s));
        // The same input is tried on a goods that exists; minimum stock, price and stock must all
        // still be 0 afterwards.
        QCOMPARE(refusalOf([&] { GoodsEditor::modify(home.ctx(), u"B1"_s, in); }), refusal);
        const GoodsRecord b1 = GoodsEditor::load(home.ctx(), u"B1"_s);
        QCOMPARE(b1.input.minStock, Decimal(0));
        QCOMPARE(b1.input.priceIn, Decimal(0));
        QCOMPARE(b1.stock, Decimal(0));
    }

    void kitComponentsWaitUnderThePlaceholder()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        create(home, input(7, u"C1"_s));
        create(home, input(7, u"C2"_s));
        // Another operator's unsaved kit is not touched.
        home.db().runSql(u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl, a_name) values ('-1', 'C2', 1, 'lee')"_s);

        // 0.00001 is refused with the same text as 0: a quantity that small counts as none.
        for (Decimal bad : {Decimal(0), Decimal(-1), Decimal::of("0.00001")}) {
            QCOMPARE(refusalOf([&] { GoodsKit::add(ctx, GoodsKit::placeholderCode, u"C1"_s, bad); }), u"配料数量必须大于0，重新输入！"_s);
        }
        QVERIFY_THROWS_EXCEPTION(Refusal, GoodsKit::add(ctx, GoodsKit::placeholderCode, u"NOPE"_s, 1));
        // add returns the number of the new row, which is the handle changeQuantity needs later.
        const int row = GoodsKit::add(ctx, GoodsKit::placeholderCode, u"C1"_s, 2);
        GoodsKit::add(ctx, GoodsKit::placeholderCode, u"C2"_s, Decimal::of("1.5"));
        GoodsKit::changeQuantity(ctx, row, 3);
        // Three rows wait under the placeholder now, but lee's is not counted: the list is kept
        // apart by operator.
        QCOMPARE(GoodsKit::components(ctx, GoodsKit::placeholderCode).size(), 2);

        GoodsInput kit = input(7, u"K1"_s);
        kit.kit = true;
        create(home, kit);
        const QList<KitComponent> parts = GoodsKit::components(ctx, u"K1"_s);
        QCOMPARE(parts.size(), 2);
        // The components come back in the order they were added, C1 before C2, and C1 with the
        // changed quantity 3.
        QCOMPARE(parts.at(0).code, u"C1"_s);
        QCOMPARE(parts.at(0).quantity, Decimal(3));
        QCOMPARE(parts.at(0).unit, u"台"_s);
        QCOMPARE(parts.at(1).quantity, Decimal::of("1.5"));
        // Saving K1 moves only the rows of the operator who saves, so lee's row still waits.
        QCOMPARE(value(home, u"select count(*) from jxc_plxx where g_sn = '-1' and a_name = 'lee'"_s).toInt(), 1);

        // Saved without the kit mark: the waiting rows are dropped.
        GoodsKit::add(ctx, GoodsKit::placeholderCode, u"C1"_s, 1);
        // The waiting rows have to go, or the next kit this operator saves would pick up a
        // component meant for P1.
        create(home, input(7, u"P1"_s));
        QCOMPARE(GoodsKit::components(ctx, GoodsKit::placeholderCode).size(), 0);
        QCOMPARE(GoodsKit::components(ctx, u"P1"_s).size(), 0);

        // Unticking the kit mark on a kit drops its components.
        GoodsEditor::modify(ctx, u"K1"_s, input(7, u"K1"_s));
        QCOMPARE(GoodsKit::components(ctx, u"K1"_s).size(), 0);
        // The one row left in the table is lee's.
        QCOMPARE(value(home, u"select count(*) from jxc_plxx"_s).toInt(), 1);
    }

    // Every row of a table but its id, as text, in id order.
    static QStringList rowsOf(TestHome &home, const QString &table)
    {
        QStringList out;
        QSqlQuery q = home.db().openSelect(u"select * from %1 order by id"_s.arg(table));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                // Two sets may number the same rows differently, so the id is left out. NULL is
                // written apart from empty text, otherwise a difference between the two would not
                // show.
                if (q.record().fieldName(i) != u"id"_s)
                    cells << q.record().fieldName(i) + u"="_s + (q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
            }
            out << cells.join(u"|"_s);
        }
        return out;
    }

    // A batch inside one transaction stores what one create after another
    // stores, refusals included: a refused goods writes nothing and the batch
    // goes on with the next.
    void batchWritesWhatSingleCreatesWrite()
    {
        // The list mixes accepted and refused goods on purpose, so a refusal in the middle would
        // show if it upset the goods after it.
        QList<GoodsInput> inputs;
        GoodsInput full = input(7, u"A1"_s);
        full.spec = u"M6"_s;
        full.color = u"红色"_s;
        full.priceIn = Decimal::of("5.25");
        full.priceOut = Decimal(8);
        full.minStock = Decimal(3);
        full.opening = Decimal::of("0.3333");
        full.maker = u"上海"_s;
        full.note = u"样品"_s;
        inputs << full;
        inputs << input(7, u"a1"_s, u"重复"_s);          // the same code in other letter case
        GoodsInput absurd = input(8, u"X1"_s);
        // 100000000 × 100000000 is 10 to the 16th, too large for an amount.
        absurd.priceIn = Decimal(100000000);
        absurd.opening = Decimal(100000000);             // an opening amount beyond range
        inputs << absurd;
        inputs << input(0, u"N1"_s);                      // no class
        GoodsInput kit = input(8, u"K1"_s, u"套件"_s);
        kit.kit = true;
        inputs << kit;
        inputs << input(8, u"B2"_s, u"垫片"_s);

        // Both homes must start out the same, or the table comparison at the end would say nothing
        // about the batch.
        auto prepare = [&](TestHome &home) {
            addClass(home, 7, u"1000"_s);
            addClass(home, 8, u"1001"_s);
            // A component already waiting at the start shows whether the batch treats the
            // placeholder rows as single creates do.
            home.db().runSql(u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl, a_name) values ('-1', 'Z9', 1, 'admin')"_s);
        };
        TestHome single;
        prepare(single);
        QStringList singleRefusals;
        for (const GoodsInput &in : inputs)
            singleRefusals << refusalOf([&] { GoodsEditor::create(single.ctx(), in); });

        TestHome batched;
        prepare(batched);
        QStringList batchRefusals;
        {
            Transaction tx(batched.db());
            // The batch is made inside the open transaction and used for all six goods. A refusal
            // leaves the transaction usable, and one commit at the end stores what was accepted.
            GoodsEditor::Batch batch(batched.ctx());
            for (const GoodsInput &in : inputs)
                batchRefusals << refusalOf([&] { batch.create(in); });
            tx.commit();
        }
        QCOMPARE(batchRefusals, singleRefusals);
        // An empty text means accepted: A1, K1 and B2 pass, while a1, X1 and N1 are refused.
        QCOMPARE(singleRefusals.count(QString()), 3);
        for (const QString &table : {u"jxc_goods"_s, u"jxc_goodslist"_s, u"jxc_plxx"_s})
            QCOMPARE(rowsOf(batched, table), rowsOf(single, table));
        // Guards the comparison above: if rowsOf returned nothing for either home, two empty lists
        // would be equal.
        QCOMPARE(rowsOf(single, u"jxc_goods"_s).size(), goodsCount(single));
        // The inner select puts the goods in id order before they are joined, and the discount
        // goods is left out because it was there from the start.
        QCOMPARE(value(single, u"select group_concat(g_sn) from (select g_sn from jxc_goods "
                               "where g_sn <> '00000000' order by id)"_s),
                 u"A1,K1,B2"_s);
    }

    // The case-blind code look-up, run for every goods an import adds, reads
    // the index instead of every goods; an older set gets the index on opening.
    void codeLookUpUsesTheCaseBlindIndex()
    {
        TestHome home;
        Database &db = home.db();
        auto plan = [&] {
            // Asks for the plan of the very statement MasterText builds, so a change to its text
            // that loses the index is noticed. It has two placeholders, both bound to the same
            // code.
            QSqlQuery q = db.openSelect(u"explain query plan "_s
                                            + MasterText::spellingStatement(db.engine(), u"jxc_goods"_s, u"g_sn"_s),
                                        {u"a1"_s, u"a1"_s});
            QStringList steps;
            // Column 3 of SQLite's query plan holds the readable description of the step.
            while (q.next())
                steps << q.value(3).toString();
            return steps.join(u"; "_s);
        };
        const QString indexed = plan();
        QVERIFY2(indexed.contains(u"INDEX ix_jxc_goods_g_sn_collate_nocase (g_sn=?)"_s), qPrintable(indexed));
        // Without the index the plan must fall back to a scan of the table, which proves that the
        // first plan depended on it. This is also the state of an older set.
        db.runSql(u"drop index ix_jxc_goods_g_sn_collate_nocase"_s);
        QVERIFY2(plan().contains(u"SCAN jxc_goods"_s), qPrintable(plan()));
        ensureIndexes(db);
        // The plan has to be the same as before, so ensureIndexes has rebuilt an index the
        // statement can use.
        QCOMPARE(plan(), indexed);
    }

    void listsAndDisabling()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        // The subclass hangs below node 7, and its code 1000100 continues the parent's code 1000.
        home.db().runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('1000100', 'sub', 7, 8)"_s);
        addClass(home, 9, u"1001"_s);
        create(home, input(7, u"A1"_s));
        create(home, input(8, u"A2"_s));
        create(home, input(9, u"B1"_s));
        GoodsEditor::setDisabled(ctx, u"A2"_s, true);
        QVERIFY(GoodsEditor::load(ctx, u"A2"_s).disabled);

        // Gives code and disabled mark together, such as A2:True, so one comparison checks both
        // which goods are listed and how they are shown.
        auto codes = [&](GoodsList::Scope scope, const QString &classCode = QString()) {
            QStringList list;
            QSqlQuery q = GoodsList::open(ctx, scope, classCode);
            while (q.next())
                list << GoodsList::fieldText(q, u"g_sn"_s) + u":"_s + GoodsList::fieldText(q, u"g_jy"_s);
            return list;
        };
        QCOMPARE(codes(GoodsList::Scope::Enabled), (QStringList{u"A1:False"_s, u"B1:False"_s}));
        // Asking for class 1000 also brings A2 from its subclass 1000100, and Scope::All keeps it
        // although it is disabled.
        QCOMPARE(codes(GoodsList::Scope::All, u"1000"_s), (QStringList{u"A1:False"_s, u"A2:True"_s}));
        QVERIFY(codes(GoodsList::Scope::All).contains(u"A2:True"_s));
        GoodsEditor::setDisabled(ctx, u"A2"_s, false);
        // With A2 enabled again, asking for the subclass leaves out A1, which sits in the parent
        // class.
        QCOMPARE(codes(GoodsList::Scope::Active, u"1000100"_s), (QStringList{u"A2:False"_s}));

        QSqlQuery q = GoodsList::open(ctx, GoodsList::Scope::Enabled);
        QVERIFY(q.next());
        QCOMPARE(GoodsList::fieldText(q, u"gc_name"_s), u"类1000"_s);
    }

    // The discount goods has no class code and the root class none either:
    // "显示禁用商品" and the price tags list it all the same.
    void discountGoodsIsInTheFullListAndThePriceTags()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(home, 7, u"1000"_s);
        create(home, input(7, u"A1"_s));
        ctx.settings.companyShortName = u"华南五金"_s;
        auto codes = [&](QSqlQuery q) {
            QStringList list;
            while (q.next())
                list << q.value(u"g_sn"_s).toString();
            return list;
        };
        // A join that compared class codes alone would lose the discount goods, as NULL equals
        // nothing in SQL.
        QCOMPARE(codes(GoodsList::open(ctx, GoodsList::Scope::All)), (QStringList{u"00000000"_s, u"A1"_s}));
        QCOMPARE(codes(GoodsList::open(ctx, GoodsList::Scope::Enabled)), (QStringList{u"A1"_s}));
        QCOMPARE(codes(GoodsList::openPriceTags(ctx)), (QStringList{u"00000000"_s, u"A1"_s}));

        const int id = GoodsEditor::load(ctx, u"A1"_s).id;
        // With an id the price tags shrink to a single goods, so one tag can be printed alone.
        QSqlQuery one = GoodsList::openPriceTags(ctx, id);
        QVERIFY(one.next());
        QCOMPARE(one.value(u"g_sn"_s).toString(), u"A1"_s);
        QCOMPARE(one.value(u"gc_name"_s).toString(), u"类1000"_s);
        // The company's short name comes from the settings and is delivered with the row itself.
        QCOMPARE(one.value(u"company"_s).toString(), u"华南五金"_s);
        QVERIFY(!one.next());
    }

    // Which class name a goods row shows for its class code: no code (NULL or
    // empty) is the root's, a code used twice names the older class, a code of
    // no class leaves the name empty but keeps the goods.
    void classNameFollowsTheClassCode_data()
    {
        QTest::addColumn<QVariant>("goodsClassCode");
        QTest::addColumn<QString>("expected"); // "<root>" stands for the root's name
        // A null variant of string type is bound as NULL, unlike the empty text in the next row.
        QTest::newRow("null code") << QVariant(QMetaType(QMetaType::QString)) << u"<root>"_s;
        QTest::newRow("empty code") << QVariant(u""_s) << u"<root>"_s;
        QTest::newRow("plain code") << QVariant(u"3000"_s) << u"类3000"_s;
        QTest::newRow("code used twice") << QVariant(u"2000"_s) << u"older"_s;
        QTest::newRow("code of no class") << QVariant(u"9999"_s) << QString();
    }
    void classNameFollowsTheClassCode()
    {
        QFETCH(QVariant, goodsClassCode);
        QFETCH(QString, expected);
        TestHome home;
        Context &ctx = home.ctx();
        home.db().runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('2000', 'older', 1, 20)"_s);
        addClass(home, 30, u"3000"_s);
        // Inserted after the older class with the same code, so it has the higher id and must not
        // be the one shown.
        home.db().runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('2000', 'newer', 1, 21)"_s);
        home.db().runSql(u"insert into jxc_goods (g_sn, g_name, gc_sn) values ('T1', 'probe', ?)"_s, {goodsClassCode});
        if (expected == u"<root>"_s) {
            // The root's name is read from the home and not written into the test, so its wording
            // may change.
            expected = value(home, u"select gc_name from jxc_goodsclass where coalesce(gc_sn, '') = '' order by id limit 1"_s);
            QVERIFY(!expected.isEmpty());
        }

        QSqlQuery q = GoodsList::open(ctx, GoodsList::Scope::All);
        // Collects all rows of T1 and not just the first: a plain join on the code 2000 would list
        // the goods twice, and the comparison with a list of one catches that.
        QStringList found;
        while (q.next())
            if (q.value(u"g_sn"_s).toString() == u"T1"_s)
                found << q.value(u"gc_name"_s).toString();
        QCOMPARE(found, QStringList{expected});
    }

    void purchasePriceColumnFollowsTheRight()
    {
        TestHome home;
        Context &ctx = home.ctx();
        auto fields = [&] {
            QStringList list;
            for (const GoodsListColumn &c : GoodsList::columns(ctx))
                list << c.field;
            return list;
        };
        // Sixteen columns with the session's original rights; without the purchase price fifteen
        // remain.
        QCOMPARE(fields().size(), 16);
        QCOMPARE(GoodsList::columns(ctx).at(10).caption, u"预设进价"_s);
        QCOMPARE(GoodsList::columns(ctx).last().caption, u"条形码"_s);
        // Twelve positions are granted and the column still goes, so its right is not among them.
        // The role is changed in the table only, and the next call to columns already follows it.
        home.db().runSql(u"update jxc_role set qtcz = '111111111111' where r_sn = ?"_s, {ctx.session.roleCode});
        QVERIFY(!fields().contains(u"g_jj"_s));
        QCOMPARE(fields().size(), 15);
    }

    void initialsAreCleanedUpperCase()
    {
        TestHome home;
        addClass(home, 7, u"1000"_s);
        create(home, input(7, u"A1"_s));
        GoodsEditor::setInitials(home.ctx(), u"A1"_s, u"  ls'x.1 "_s);
        // The blanks at the ends go, letters become capitals, and the ASCII apostrophe and full
        // stop turn into their full-width forms.
        QCOMPARE(GoodsEditor::load(home.ctx(), u"A1"_s).initials, u"LS‘X。1"_s);
        // 33 characters are one more than the initials may have.
        QVERIFY_THROWS_EXCEPTION(Refusal, GoodsEditor::setInitials(home.ctx(), u"A1"_s, QString(33, u'A')));
    }

    void photosAreJpegFilesNamedByCode()
    {
        TestHome home;
        Context &ctx = home.ctx();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString bmp = home.path() + u"/shot.bmp"_s;
        QVERIFY(image.save(bmp, "BMP"));
        // The source is a BMP, so save has to convert the picture and not just copy the file.
        QVERIFY(GoodsPhoto::save(ctx, u"A1"_s, bmp));
        const QString target = home.path() + u"/picture/A1.jpg"_s;
        QCOMPARE(GoodsPhoto::path(ctx, u"A1"_s), target);
        // The reader goes by the content, so a BMP merely stored under a .jpg name would be found
        // out.
        QCOMPARE(QImageReader(target).format(), QByteArray("jpeg"));
        QCOMPARE(QImage(target).size(), QSize(8, 6));

        const QString png = home.path() + u"/shot.png"_s;
        QVERIFY(image.save(png, "PNG"));
        // A picture format that is not taken gives false, while a code that cannot be a file name
        // throws a Refusal. Callers have to deal with both.
        QVERIFY(!GoodsPhoto::save(ctx, u"B1"_s, png));
        QVERIFY(!GoodsPhoto::exists(ctx, u"B1"_s));
        QVERIFY_THROWS_EXCEPTION(Refusal, GoodsPhoto::save(ctx, u"../x"_s, bmp));

        GoodsPhoto::remove(ctx, u"A1"_s);
        QVERIFY(!GoodsPhoto::exists(ctx, u"A1"_s));
    }

    void commandLineRoundTrip()
    {
        TestHome home;
        // For commands expected to succeed: on a failure it prints the arguments and the error
        // text, which a comparison of the output alone would hide. Commands meant to fail call
        // home.cli directly.
        auto run = [&](const QStringList &args) {
            const CliResult r = home.cli(args);
            if (r.exitCode != 0)
                qWarning().noquote() << args.join(u' ') << r.err;
            return r;
        };
        QCOMPARE(run({u"class"_s, u"add"_s, u"五金"_s}).out.trimmed(), u"1000"_s);
        // A subclass code is the parent's code with three digits added: 1000 and 100 make 1000100.
        QCOMPARE(run({u"class"_s, u"add"_s, u"螺丝"_s, u"--parent"_s, u"1000"_s}).out.trimmed(), u"1000100"_s);
        // No class: refused as the entry window refuses it, nothing filed under some class.
        const CliResult noClass = home.cli({u"goods"_s, u"add"_s, u"--name"_s, u"螺丝钉"_s, u"--unit"_s, u"台"_s});
        QCOMPARE(noClass.exitCode, 1);
        QCOMPARE(noClass.err.trimmed(), u"类别名称必须填写！"_s);
        QCOMPARE(goodsCount(home), 1);   // the discount goods only
        // The command prints only the new code, which the next commands take over as the component
        // and for the ledger query.
        const QString part = run({u"goods"_s, u"add"_s, u"--name"_s, u"螺丝钉"_s, u"--unit"_s, u"台"_s, u"--class"_s,
                                  u"1000"_s, u"--opening"_s, u"10"_s, u"--price-in"_s, u"2.5"_s})
                                 .out.trimmed();
        QCOMPARE(part, u"20000001"_s);   // class "1000" is node 2
        // A component is given as code:quantity, here three pieces of the goods just added.
        const QString kit = run({u"goods"_s, u"add"_s, u"--name"_s, u"套件"_s, u"--unit"_s, u"套"_s, u"--class"_s,
                                 u"1000100"_s, u"--kit"_s, part + u":3"_s})
                                .out.trimmed();
        // The subclass is the next node after class 1000, number 3, so its first automatic code
        // starts with 3.
        QCOMPARE(kit, u"30000001"_s);
        QCOMPARE(GoodsKit::components(home.ctx(), kit).size(), 1);
        QCOMPARE(value(home, u"select gl_sl from jxc_goodslist where g_sn = ? and gl_flag = 'qc'"_s, {part}), u"10"_s);

        const QStringList lines = run({u"goods"_s, u"list"_s}).out.split(u'\n', Qt::SkipEmptyParts);
        // One heading line and two goods; the discount goods is not in the plain list.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).startsWith(u"商品编号\t商品名称\t所在货架"_s));
        // No shelf was given on the command line, and the goods shows the default one.
        QVERIFY(lines.at(1).startsWith(u"20000001\t螺丝钉\t默认货架\t五金\t台"_s));

        const QString supplier = run({u"supplier"_s, u"add"_s, u"--name"_s, u"华强"_s, u"--opening"_s, u"100"_s,
                                      u"--default"_s}).out.trimmed();
        // A new home already has supplier 100001, so the first one added gets the next number.
        QCOMPARE(supplier, u"100002"_s);
        // Selecting by the default mark checks two options at once: the new supplier has become
        // the default, and its opening amount of 100 is stored.
        QCOMPARE(value(home, u"select ghs_lwje from jxc_ghsxx where ghs_default = 1"_s), u"100"_s);
        // A new home already has a customer of this name, so the command must fail with exit code
        // 1 and the reason on the error output.
        const CliResult again = home.cli({u"customer"_s, u"add"_s, u"--name"_s, u"普通客户"_s});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.err.trimmed(), u"客户已经存在！"_s);
    }
};

// Runs without a GUI application: QImage and QImageReader, which the photo tests use, do not need
// one.
QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"
