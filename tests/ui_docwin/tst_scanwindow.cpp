// Barcodes scanned into a document window: the scan field, and scans that
// arrive while another field has the focus, told apart from typing by the
// time between keys.

#include "../ui/WindowTesting.h"
#include "../documents/DocumentFixture.h"
#include "../ui/WindowTest.h"
#include "ui/common/NumberEdit.h"
#include "ui/docwin/DocEntryTab.h"
#include "ui/docwin/DocViewGrid.h"
#include "ui/docwin/DocumentWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace docs;

namespace {

// "code|quantity|amount" of the entry lines of the window's number.
QStringList entryLines(Context &ctx, const QString &number)
{
    QStringList out;
    QSqlQuery q = ctx.db.openSelect(u"select g_sn, ls_sl, ls_zje from jxc_lsxssp where gl_djh = ? order by id"_s,
                                    {number});
    while (q.next())
        out << QStringList{q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(),
                           Decimal::fromVariant(q.value(2)).toString()}
                   .join(u'|');
    return out;
}

void useBarcodes(Context &ctx, bool on)
{
    ctx.db.runSql(u"update jxc_xtcs set cs_barcode = ?"_s, {on ? 1 : 0});
    ctx.settings.params.insert(u"cs_barcode"_s, on ? u"True"_s : u"False"_s);
}

void prepareGoods(Context &ctx)
{
    addGoods(ctx, u"10000001"_s, 100, 3, 0, 12.5);
    addGoods(ctx, u"10000002"_s, 100, 3, 0, 4);
    ctx.db.runSql(u"update jxc_goods set g_sptm = '6901234567892' where g_sn = '10000001'"_s);
    ctx.db.runSql(u"update jxc_goods set g_sptm = 'AB-77' where g_sn = '10000002'"_s);
}

// Keys as a scanner sends them: no pause between them, Enter at the end.
void scanInto(QWidget *field, const QString &text)
{
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TestScanWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void scanFieldAddsAndCounts()
    {
        TestHome home;
        Context &ctx = home.ctx();
        prepareGoods(ctx);
        useBarcodes(ctx, true);
        DocumentWindow w(ctx, kind("XS"));
        open(w);
        QLineEdit *scan = w.entryTab()->scanEdit();
        QVERIFY(scan->isVisible());
        QCOMPARE(QApplication::focusWidget(), scan);
        const QString number = w.reservedNumber();

        scanInto(scan, u"6901234567892"_s);
        QCOMPARE(entryLines(ctx, number), QStringList{u"10000001|1|12.5"_s});
        scanInto(scan, u"6901234567892"_s);
        scanInto(scan, u"3*AB-77"_s);
        QCOMPARE(entryLines(ctx, number), QStringList({u"10000001|2|25"_s, u"10000002|3|12"_s}));
        QCOMPARE(w.entryGrid()->table().rows.size(), 2);
        QCOMPARE(w.findChild<QLabel *>(u"yfje"_s)->text(), u"37"_s);
        QCOMPARE(scan->text(), QString());
        QCOMPARE(QApplication::focusWidget(), scan);

        // An unknown barcode: the message, the document as it was, the focus kept.
        scanInto(scan, u"4006381333931"_s);
        QCOMPARE(m_prompter->shown, QStringList{u"条码“4006381333931”没有对应的商品！"_s});
        QCOMPARE(entryLines(ctx, number), QStringList({u"10000001|2|25"_s, u"10000002|3|12"_s}));
        QCOMPARE(QApplication::focusWidget(), scan);

        // Saved, the document holds exactly what was scanned.
        QVERIFY(w.saveEntry());
        QCOMPARE(Decimal::fromVariant(ctx.db.queryValue(u"select ls_yfje from jxc_lsxsd where gl_djh = ?"_s, {number})),
                 Decimal(37));
    }

    void fastKeysInAnotherFieldAreAScan_data()
    {
        QTest::addColumn<QString>("field");   // the focused field's object name
        QTest::newRow("note") << u"tnote"_s;
        QTest::newRow("amount received") << u"tssje"_s;
    }
    void fastKeysInAnotherFieldAreAScan()
    {
        QFETCH(QString, field);
        TestHome home;
        Context &ctx = home.ctx();
        prepareGoods(ctx);
        useBarcodes(ctx, true);
        DocumentWindow w(ctx, kind("XS"));
        open(w);
        const QString number = w.reservedNumber();
        auto *edit = w.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();

        scanInto(edit, u"6901234567892"_s);
        QCOMPARE(entryLines(ctx, number), QStringList{u"10000001|1|12.5"_s});
        // Nothing of the scan stayed in the field; the scan field has the focus.
        QVERIFY(!edit->text().contains(u"69012"_s));
        if (field == u"tssje"_s)
            QCOMPARE(w.paidEdit()->decimalValue(), Decimal::of("12.5"));   // it follows the amount
        else
            QCOMPARE(edit->text(), QString());
        QCOMPARE(QApplication::focusWidget(), w.entryTab()->scanEdit());
        QVERIFY(m_prompter->shown.isEmpty());
    }

    void typingStaysTyped()
    {
        TestHome home;
        Context &ctx = home.ctx();
        prepareGoods(ctx);
        useBarcodes(ctx, true);
        DocumentWindow w(ctx, kind("XS"));
        open(w);
        const QString number = w.reservedNumber();
        QLineEdit *note = w.noteEdit();

        // Slow keys, even a barcode ending with Enter, are typed text.
        note->setFocus();
        QTest::keyClicks(note, u"6901234567892"_s, Qt::NoModifier, 90);
        QTest::keyClick(note, Qt::Key_Return, Qt::NoModifier, 90);
        QCOMPARE(note->text(), u"6901234567892"_s);
        QVERIFY(entryLines(ctx, number).isEmpty());

        // Fast keys without Enter reach the field after the pause (and its
        // own filter, which drops "-"); so do fewer keys than a scan has,
        // even with Enter.
        note->clear();
        note->setFocus();
        QTest::keyClicks(note, u"AB-77"_s);
        QTRY_COMPARE(note->text(), u"AB77"_s);
        note->setFocus();
        scanInto(note, u"AB"_s);
        QCOMPARE(note->text(), u"AB77AB"_s);
        QVERIFY(entryLines(ctx, number).isEmpty());
        QVERIFY(m_prompter->shown.isEmpty());
    }

    void withoutTheOptionNothingIsCaught()
    {
        TestHome home;
        Context &ctx = home.ctx();
        prepareGoods(ctx);
        useBarcodes(ctx, false);
        DocumentWindow w(ctx, kind("XS"));
        open(w);
        QVERIFY(!w.entryTab()->scanEdit()->isVisible());
        QLineEdit *note = w.noteEdit();
        note->setFocus();
        scanInto(note, u"6901234567892"_s);
        QCOMPARE(note->text(), u"6901234567892"_s);
        QVERIFY(entryLines(ctx, w.reservedNumber()).isEmpty());
    }
};

QTEST_MAIN(TestScanWindow)
#include "tst_scanwindow.moc"
