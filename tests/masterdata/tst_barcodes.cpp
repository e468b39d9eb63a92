/*
 * Checks how goods barcodes are validated, stored, kept unique, looked up and read from a scanner
 * line. The check rules are first run alone through GoodsBarcode::checked and then again through
 * GoodsEditor, so a rule that works alone but is not applied on create or modify fails here. A
 * test that stores goods builds its own TestHome and adds class 7 first, because the goods made by
 * input() are filed under that class. parseScan is the exception: it works on text alone and needs
 * no database.
 */
#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Errors.h"
#include "masterdata/GoodsBarcode.h"
#include "masterdata/GoodsEditor.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestBarcodes : public QObject
{
    Q_OBJECT

    static GoodsInput input(const QString &code, const QString &barcode)
    {
        GoodsInput in;
        in.classCid = 7;
        in.code = code;
        // The code is part of the name, so the duplicate message can be matched exactly: goods A1
        // is called 螺丝A1.
        in.name = u"螺丝"_s + code;
        in.unit = u"台"_s;
        in.barcode = barcode;
        return in;
    }
    static void addClass(TestHome &home)
    {
        // The node number 7 has to equal the classCid set in input(), and the parent 1 is the root
        // of the class tree.
        home.db().runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values ('1000', '类', '', 1, 7)"_s);
    }
    static QString stored(TestHome &home, const QString &code)
    {
        // Reads the column itself, so the comparison does not depend on what GoodsEditor::load
        // makes of it.
        return home.db().queryValue(u"select g_sptm from jxc_goods where g_sn = ?"_s, {code});
    }

private slots:
    void barcodeChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");     // empty: accepted
        QTest::addColumn<int>("symbology");       // GoodsBarcode::Symbology of the stored barcode
        using S = GoodsBarcode::Symbology;
        QTest::newRow("no barcode") << u""_s << u""_s << int(S::None);
        // Weights 1 and 3 alternate over the first twelve digits: 26 + 3 × 34 = 128, and 2 is
        // missing to the next ten, so the last digit must be 2.
        QTest::newRow("EAN-13 right") << u"6901234567892"_s << u""_s << int(S::Ean13);
        QTest::newRow("EAN-13 right, blanks trimmed") << u" 4006381333931 "_s << u""_s << int(S::Ean13);
        // Here the weighted sum is 33 + 3 × 19 = 90, already a multiple of ten. The digit must
        // come out as 0, not as 10.
        QTest::newRow("EAN-13 check digit 0") << u"9780201379600"_s << u""_s << int(S::Ean13);
        QTest::newRow("EAN-13 wrong") << u"6901234567891"_s << u"条形码“6901234567891”的校验位错误，应为2！"_s
                                      << int(S::None);
        QTest::newRow("EAN-13 wrong, right is 0") << u"9780201379604"_s
                                                  << u"条形码“9780201379604”的校验位错误，应为0！"_s << int(S::None);
        // With eight digits the weights start with 3: 9638507 gives 86, so the check digit is 4.
        QTest::newRow("EAN-8 right") << u"96385074"_s << u""_s << int(S::Ean8);
        QTest::newRow("EAN-8 wrong") << u"96385075"_s << u"条形码“96385075”的校验位错误，应为4！"_s << int(S::None);
        // Only 8 and 13 digits are held to a check digit in these rows; one digit fewer than
        // EAN-13 passes as plain Code 128.
        QTest::newRow("12 digits are Code 128") << u"690123456789"_s << u""_s << int(S::Code128);
        QTest::newRow("Code 128 text") << u"AB-12/x.Z%"_s << u""_s << int(S::Code128);
        QTest::newRow("Chinese refused") << u"AB条码"_s << u"条形码只能由数字和Code 128的字符组成！"_s
                                         << int(S::None);
        // Unicode counts these characters as digits too, so a test by QChar::isDigit alone would
        // let them in.
        QTest::newRow("full-width digit refused") << u"１２３"_s << u"条形码只能由数字和Code 128的字符组成！"_s
                                                  << int(S::None);
        QTest::newRow("tab refused") << u"12\t34"_s << u"条形码只能由数字和Code 128的字符组成！"_s << int(S::None);
        // One character over the limit of 64.
        QTest::newRow("too long") << QString(65, u'7') << u"条形码不能超过64个字符！"_s << int(S::None);
    }
    void barcodeChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(int, symbology);
        QCOMPARE(refusalOf([&] { GoodsBarcode::checked(typed); }), refusal);

        // The goods logic stores what passes and refuses the rest on create
        // and on modify, naming the barcode field.
        TestHome home;
        addClass(home);
        Context &ctx = home.ctx();
        if (refusal.isEmpty()) {
            QCOMPARE(GoodsEditor::create(ctx, input(u"A1"_s, typed)), u"A1"_s);
            QCOMPARE(stored(home, u"A1"_s), typed.trimmed());
            QCOMPARE(GoodsEditor::load(ctx, u"a1"_s).input.barcode, typed.trimmed());
            // Compared for accepted barcodes only; the None in the refused rows is never looked
            // at.
            QCOMPARE(int(GoodsBarcode::symbologyOf(stored(home, u"A1"_s))), symbology);
        } else {
            try {
                // Caught by hand because refusalOf yields only the text, while the field is needed
                // here as well.
                GoodsEditor::create(ctx, input(u"A1"_s, typed));
                QFAIL("accepted");
            } catch (const Refusal &e) {
                QCOMPARE(e.text(), refusal);
                QCOMPARE(e.field(), GoodsBarcode::Field);
            }
            QCOMPARE(home.db().queryValue(u"select count(*) from jxc_goods where g_sn = 'A1'"_s), u"0"_s);
            // A2 starts with a valid barcode, so a refused modify can be seen to leave KEEP in
            // place.
            GoodsEditor::create(ctx, input(u"A2"_s, u"KEEP"_s));
            GoodsRecord r = GoodsEditor::load(ctx, u"A2"_s);
            r.input.barcode = typed;
            QCOMPARE(refusalOf([&] { GoodsEditor::modify(ctx, u"A2"_s, r.input); }), refusal);
            QCOMPARE(stored(home, u"A2"_s), u"KEEP"_s);
        }
    }

    void duplicatesFollowTheOption_data()
    {
        QTest::addColumn<bool>("unique");
        QTest::newRow("option off") << false;
        QTest::newRow("option on") << true;
    }
    void duplicatesFollowTheOption()
    {
        QFETCH(bool, unique);
        TestHome home;
        addClass(home);
        Context &ctx = home.ctx();
        // The option is a text parameter, and its values are the words True and False.
        ctx.settings.params.insert(u"cs_barunique"_s, unique ? u"True"_s : u"False"_s);
        GoodsEditor::create(ctx, input(u"A1"_s, u"6901234567892"_s));
        GoodsEditor::create(ctx, input(u"A2"_s, u"X-1"_s));
        const QString taken = u"条形码“6901234567892”已被商品“螺丝A1”（A1）使用！"_s;

        // With the option off this stores A3, so A1 and A3 then share one barcode.
        QCOMPARE(refusalOf([&] { GoodsEditor::create(ctx, input(u"A3"_s, u"6901234567892"_s)); }),
                 unique ? taken : QString());
        GoodsRecord a2 = GoodsEditor::load(ctx, u"A2"_s);
        a2.input.barcode = u"6901234567892"_s;
        QCOMPARE(refusalOf([&] { GoodsEditor::modify(ctx, u"A2"_s, a2.input); }), unique ? taken : QString());
        QCOMPARE(stored(home, u"A2"_s), unique ? u"X-1"_s : u"6901234567892"_s);

        // A goods keeps its own barcode when saved again; goods without one never clash.
        GoodsRecord a1 = GoodsEditor::load(ctx, u"A1"_s);
        a1.input.note = u"改"_s;
        QCOMPARE(refusalOf([&] { GoodsEditor::modify(ctx, u"A1"_s, a1.input); }), QString());
        // Two goods without a barcode are needed: if empty text were compared like a barcode, B2
        // would clash with B1.
        QCOMPARE(refusalOf([&] { GoodsEditor::create(ctx, input(u"B1"_s, QString())); }), QString());
        QCOMPARE(refusalOf([&] { GoodsEditor::create(ctx, input(u"B2"_s, QString())); }), QString());
    }

    void findByCodeOrBarcode()
    {
        TestHome home;
        addClass(home);
        Context &ctx = home.ctx();
        GoodsEditor::create(ctx, input(u"AB1"_s, u"6901234567892"_s));
        GoodsEditor::create(ctx, input(u"AB2"_s, u"AB1"_s));   // a barcode that is another goods's code
        GoodsEditor::create(ctx, input(u"OFF"_s, u"96385074"_s));
        GoodsEditor::setDisabled(ctx, u"OFF"_s, true);
        // Each case holds the text looked up, whether only goods on offer count, and the code
        // expected, empty for no match.
        const QList<std::tuple<QString, bool, QString>> cases{
            {u"6901234567892"_s, true, u"AB1"_s},
            {u" ab2 "_s, true, u"AB2"_s},          // codes letter case aside
            {u"AB1"_s, true, u"AB1"_s},            // the code comes first
            {u"96385074"_s, false, u"OFF"_s},
            {u"96385074"_s, true, u""_s},          // disabled goods are not offered
            {u"OFF"_s, true, u""_s},
            {u"00000000"_s, true, u""_s},          // nor the discount goods
            {u"690123456789"_s, true, u""_s},      // no partial match
            {u""_s, false, u""_s},
        };
        for (const auto &[text, offered, code] : cases)
            QCOMPARE(GoodsBarcode::findGoods(ctx, text, offered), code);
    }

    void scanTexts()
    {
        // Each case holds the scanned line, whether it is valid, the code part and the count. The
        // code part is checked for invalid lines too: 0*AB still yields AB.
        const QList<std::tuple<QString, bool, QString, QString>> cases{
            {u"6901234567892"_s, true, u"6901234567892"_s, u"1"_s},
            {u"3*6901234567892"_s, true, u"6901234567892"_s, u"3"_s},
            {u" 2.5 * AB-1 "_s, true, u"AB-1"_s, u"2.5"_s},
            {u"0*AB"_s, false, u"AB"_s, u""_s},
            {u"-1*AB"_s, false, u"AB"_s, u""_s},
            {u"x*AB"_s, false, u"AB"_s, u""_s},
            {u"3*"_s, false, u""_s, u""_s},
            {u"*AB"_s, true, u"*AB"_s, u"1"_s},   // no count: all of it is the code
            {u"  "_s, false, u""_s, u""_s},
        };
        for (const auto &[text, valid, code, count] : cases) {
            const GoodsBarcode::Scan s = GoodsBarcode::parseScan(text);
            QCOMPARE(s.valid, valid);
            QCOMPARE(s.code, code);
            // An invalid scan has no count to rely on, so its last column is left empty and
            // skipped.
            if (valid)
                QCOMPARE(s.count.toString(), count);
        }
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(TestBarcodes)
#include "tst_barcodes.moc"
