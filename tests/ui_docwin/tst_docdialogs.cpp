// The document dialogs of sales, returns, requisitions and counts: the
// sales line dialog's refusals and questions, the first price of a sale,
// the pickers' zero-stock rule and columns, the kit issue and the count
// dialog.

#include "../ui/WindowTesting.h"
#include "../documents/DocumentFixture.h"
#include "../ui/WindowTest.h"
#include "ui/common/NumberEdit.h"
#include "ui/docwin/DocLineDialog.h"
#include "ui/docwin/DocViewGrid.h"
#include "ui/docwin/GoodsPickerDialog.h"
#include "ui/docwin/KitIssueDialog.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace docs;

// Makes the list of answers known to the meta-type system, which QTest::addColumn and QFETCH use
// to carry it as a column of saleConfirm's data.
Q_DECLARE_METATYPE(QList<Prompter::Answer>)

namespace {

// Several expected strings below spell these codes out, so a code changed here has to be changed
// there too. Lists sorted by code also rely on their ascending order.
const QString g1 = u"10000001"_s;
const QString g2 = u"10000002"_s;
const QString g3 = u"10000003"_s;
const QString kit = u"10000009"_s;

// The operator's chosen rows: price|rate|quantity|amount per row.
QStringList scratch(Context &ctx)
{
    QStringList rows;
    // Reads the whole table without filtering, which works because each test has its own TestHome.
    // Sorting by id gives the rows in the order they were added.
    QSqlQuery q = ctx.db.openSelect(u"select ts_dj, ts_dzl, ts_sl, ts_zje from jxc_tempspxf order by id"_s);
    while (q.next())
        rows << u"%1|%2|%3|%4"_s.arg(q.value(0).toDouble()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble())
                    .arg(q.value(3).toDouble());
    return rows;
}

// The lines of a sales document: goods|price|rate|quantity|amount.
QStringList saleLines(Context &ctx, const QString &number)
{
    QStringList rows;
    QSqlQuery q = ctx.db.openSelect(
        u"select g_sn, ls_dj, ls_dzl, ls_sl, ls_zje from jxc_lsxssp where gl_djh = ? order by id"_s, {number});
    while (q.next())
        rows << u"%1|%2|%3|%4|%5"_s.arg(q.value(0).toString()).arg(q.value(1).toDouble())
                    .arg(q.value(2).toDouble()).arg(q.value(3).toDouble()).arg(q.value(4).toDouble());
    return rows;
}

// A target for a new row: confirming it writes to the table that scratch() reads, not to the
// document itself. No id is set because no row exists yet.
DocLineDialog::Target pickerAdd(const QString &goods)
{
    DocLineDialog::Target t;
    t.mode = DocLineDialog::Mode::PickerAdd;
    t.goods = goods;
    return t;
}

// Puts the picker's goods list on `goods`.
bool focusGoods(GoodsPickerDialog &picker, const QString &goods)
{
    DocViewGrid *grid = picker.goodsGrid();
    for (int r = 0; r < grid->table().rows.size(); ++r)
        if (grid->table().text(r, u"g_sn"_s) == goods) {
            grid->setCurrentRow(r);
            return true;
        }
    return false;
}

// A kit of 3 × g1 and 0.5 × g2, with stock of its own.
void addKit(Context &ctx, double g1Stock = 100, double kitStock = 5)
{
    // The components' preset prices, 4 and 10, differ clearly from the kit's own 99, so the issued
    // lines show whose price was used.
    addGoods(ctx, g1, g1Stock, 1, 0, 4);
    addGoods(ctx, g2, 100, 1, 0, 10);
    addGoods(ctx, kit, kitStock, 0, 0, 99, true);
    // One set takes 3 of g1 and 0.5 of g2. The fraction makes sure that component quantities are
    // not rounded to whole numbers.
    ctx.db.runSql(u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values (?,?,3), (?,?,0.5)"_s, {kit, g1, kit, g2});
}

} // namespace

// The inherited m_prompter stands in for message boxes: a test queues its answers before acting,
// then compares the refusals in shown and the questions in asked. Each test opens its own
// TestHome, so stock, settings and chosen rows start afresh.
class TestDocDialogs : public WindowTest
{
    Q_OBJECT

private slots:
    void saleConfirm_data();
    void saleConfirm();
    void stockAsShownAtOpening_data();
    void stockAsShownAtOpening();
    void saleFiguresAndHint();
    void modifyingKeepsTheLinesOwnValues();
    void minusKey_data();
    void minusKey();
    void firstPrice_data();
    void firstPrice();
    void saleHistory();
    void returnPriceLock_data();
    void returnPriceLock();
    void zeroStock_data();
    void zeroStock();
    void pickerColumnsAndCloseQuestion_data();
    void pickerColumnsAndCloseQuestion();
    void returnPickerClassList();
    void pickerShowsAndFindsTheBarcode();
    void kitIssue();
    void kitComponentQuestionNo();
    void kitRefusals_data();
    void kitRefusals();
    void countDialog_data();
    void countDialog();
};

void TestDocDialogs::saleConfirm_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QList<Prompter::Answer>>("answers");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("written"); // the chosen row, empty when none

    const QString cheap = u"打折后售价小于进价，继续销售吗?"_s;
    const QString short_ = u"库存数量小于销售数量，销售后将产生负库存，继续销售吗?"_s;
    using A = QList<Prompter::Answer>;
    // Goods: stock 5, average cost 30; the price is 50.
    QTest::newRow("plain") << 0.8 << 3.0 << A{} << QString() << QStringList() << u"50|0.8|3|120"_s;
    // At rate 0 the discounted price is below the cost as well, yet nothing is asked: a refusal
    // comes before the questions.
    QTest::newRow("rate 0") << 0.0 << 3.0 << A{} << u"打折率错误，重新输入！"_s << QStringList() << QString();
    QTest::newRow("rate below 0") << -0.5 << 3.0 << A{} << u"打折率错误，重新输入！"_s << QStringList() << QString();
    // The rate is tested before the quantity.
    QTest::newRow("rate and quantity 0") << 0.0 << 0.0 << A{} << u"打折率错误，重新输入！"_s << QStringList()
                                         << QString();
    // The rate is valid here, so the check gets as far as the quantity.
    QTest::newRow("quantity 0") << 1.0 << 0.0 << A{} << u"数量不能为0或负数，重新输入！"_s << QStringList()
                                << QString();
    QTest::newRow("quantity below 0") << 1.0 << -2.0 << A{} << u"数量不能为0或负数，重新输入！"_s << QStringList()
                                      << QString();
    // 50 × 0.6 equals the cost: already asked.
    QTest::newRow("at cost, No") << 0.6 << 1.0 << A{Prompter::No} << QString() << QStringList{cheap} << QString();
    // 50 × 0.6 = 30, exactly the average cost. Yes lets the sale through unchanged, with 30 as its
    // amount.
    QTest::newRow("at cost, Yes") << 0.6 << 1.0 << A{Prompter::Yes} << QString() << QStringList{cheap}
                                  << u"50|0.6|1|30"_s;
    // 6 exceeds the stock of 5, while the full price of 50 is above the cost, so only the stock
    // question appears.
    QTest::newRow("above stock, No") << 1.0 << 6.0 << A{Prompter::No} << QString() << QStringList{short_}
                                     << QString();
    // The whole quantity is written after Yes, 6 × 50 = 300; it is not cut down to the stock.
    QTest::newRow("above stock, Yes") << 1.0 << 6.0 << A{Prompter::Yes} << QString() << QStringList{short_}
                                      << u"50|1|6|300"_s;
    // Both questions in their order; No to the second still writes nothing.
    QTest::newRow("both, Yes then No") << 0.5 << 6.0 << A{Prompter::Yes, Prompter::No} << QString()
                                       << QStringList{cheap, short_} << QString();
    // 50 × 0.5 = 25 is below the cost and 6 is above the stock, so both questions are due. The
    // first No ends it, and the second is never asked.
    QTest::newRow("both, No stops at the first") << 0.5 << 6.0 << A{Prompter::No} << QString()
                                                 << QStringList{cheap} << QString();
}

void TestDocDialogs::saleConfirm()
{
    QFETCH(double, rate);
    QFETCH(double, quantity);
    QFETCH(QList<Prompter::Answer>, answers);
    QFETCH(QString, refusal);
    QFETCH(QStringList, asked);
    QFETCH(QString, written);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 5, 30, 0, 50);
    // The answers have to be queued before confirm(), which asks its questions while it runs.
    m_prompter->answers = answers;
    DocLineDialog d(ctx, kind("XS"), pickerAdd(g1));
    QCOMPARE(d.windowTitle(), u"商品信息(商品销售)"_s);
    // rateEdit() is null for kinds without a discount, such as the count, so it is checked before
    // it is used.
    QVERIFY(d.rateEdit());
    // The goods was never sold, so the dialog starts from the preset price.
    QCOMPARE(d.priceEdit()->decimalValue(), Decimal(50));
    d.rateEdit()->setDecimalValue(dec(rate));
    d.quantityEdit()->setDecimalValue(dec(quantity));
    d.confirm();

    // Refusals and questions are recorded separately, so a refusal turned into a question would
    // fail here even if its wording stayed the same.
    QCOMPARE(m_prompter->shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(m_prompter->asked, asked);
    QCOMPARE(scratch(ctx), written.isEmpty() ? QStringList() : QStringList{written});
    // Only a write closes the dialog.
    QCOMPARE(d.result() == QDialog::Accepted, !written.isEmpty());
}

void TestDocDialogs::stockAsShownAtOpening_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("shown");   // the stock when the dialog opens
    QTest::addColumn<double>("current"); // the stock when it confirms
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("written");
    const QString short_ = u"库存数量小于销售数量，销售后将产生负库存，继续销售吗?"_s;
    // The quantity is 6 throughout; the No answers stop a question's write.
    QTest::newRow("sale, stock grew since") << u"XS"_s << 5.0 << 10.0 << QString() << QStringList{short_} << false;
    // 6 fits the 10 shown at opening, so the row is written without a question although only 5 are
    // left by then.
    QTest::newRow("sale, stock fell since") << u"XS"_s << 10.0 << 5.0 << QString() << QStringList() << true;
    // A requisition refuses outright where a sale asks: 6 is more than the 5 shown, and the later
    // 10 doesn't help.
    QTest::newRow("requisition, stock grew since")
        << u"LY"_s << 5.0 << 10.0 << u"领用数量不能大于库存数量，重新输入！"_s << QStringList() << false;
    QTest::newRow("requisition, stock fell since") << u"LY"_s << 10.0 << 5.0 << QString() << QStringList() << true;
}

// The clerk decides on the stock the dialog shows ("当前库存："), even when
// another workstation moves it before the dialog is confirmed.
void TestDocDialogs::stockAsShownAtOpening()
{
    QFETCH(QString, kind);
    QFETCH(double, shown);
    QFETCH(double, current);
    QFETCH(QString, refusal);
    QFETCH(QStringList, asked);
    QFETCH(bool, written);

    TestHome home;
    Context &ctx = home.ctx();
    // The price of 50 is above the average cost of 30, so the question about selling too cheaply
    // cannot mix with the stock question.
    addGoods(ctx, g1, shown, 30, 20, 50);
    // The answer is queued for all rows; where no question comes up it stays unused.
    m_prompter->answers = {Prompter::No};
    // The fetched variable kind hides the function of the same name, hence the qualified
    // docs::kind.
    DocLineDialog d(ctx, docs::kind(qPrintable(kind)), pickerAdd(g1));
    QCOMPARE(d.findChild<QLabel *>(u"lbl_Kc"_s)->text().toDouble(), shown);
    // The stock has to change after the dialog is built and before confirm(). Any earlier, and the
    // dialog would simply show the new figure.
    ctx.db.runSql(u"update jxc_goods set g_kc = ? where g_sn = ?"_s, {current, g1});
    d.quantityEdit()->setDecimalValue(Decimal(6));
    d.confirm();
    QCOMPARE(m_prompter->shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(m_prompter->asked, asked);
    QCOMPARE(scratch(ctx).size(), written ? 1 : 0);
}

void TestDocDialogs::saleFiguresAndHint()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 5, 30, 0, 50);
    DocLineDialog d(ctx, kind("XS"), pickerAdd(g1));
    // The dialog must really be on screen here, because the hint's visibility and the keyboard
    // focus both depend on it.
    open(d);
    QVERIFY(!d.rateHint()->isVisible());
    d.rateEdit()->setFocus();
    // The focus change may arrive through the event loop, so the test waits for the hint instead
    // of checking once.
    QTRY_VERIFY(d.rateHint()->isVisible());
    QCOMPARE(d.rateHint()->text(), u"1为不打折,0.8为打8折"_s);

    // The figures follow the typing, before the field is left.
    d.rateEdit()->selectAll();
    QTest::keyClicks(d.rateEdit(), u"0.8"_s);
    // 50 × 0.8 = 40. The quantity still has its starting value of 1, so the total is 40 as well.
    QCOMPARE(d.discountedLabel()->text(), u"40"_s);
    QCOMPARE(d.totalLabel()->text(), u"40"_s);
    d.quantityEdit()->setDecimalValue(Decimal(3));
    QCOMPARE(d.totalLabel()->text(), u"120"_s);
    // The total is the figure the line stores, rounded to four decimals.
    d.priceEdit()->setDecimalValue(dec(1.23));
    d.rateEdit()->setDecimalValue(dec(0.85));
    d.quantityEdit()->setDecimalValue(dec(10.01));
    // 1.23 × 0.85 = 1.0455, and 1.0455 × 10.01 = 10.465455, which is shown as 10.4655.
    QCOMPARE(d.discountedLabel()->text(), u"1.0455"_s);
    QCOMPARE(d.totalLabel()->text(), u"10.4655"_s);
    // Two answers are needed: 1.0455 is far below the cost of 30, and 10.01 is more than the stock
    // of 5.
    m_prompter->answers = {Prompter::Yes, Prompter::Yes};
    d.confirm();
    // The stored amount must equal the label's figure, so the clerk is never shown a total that
    // the line doesn't have.
    QCOMPARE(scratch(ctx), QStringList{u"1.23|0.85|10.01|10.4655"_s});
}

void TestDocDialogs::modifyingKeepsTheLinesOwnValues()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 100, 30, 0, 50);
    const DocumentKind &xs = kind("XS");
    EntryLines entry(ctx, xs);
    const QString number = entry.reserveNumber();
    // Price 60 and rate 0.8 differ from the preset price of 50 and the rate of 1, so a dialog that
    // fell back on the defaults would be noticed.
    entry.addLine(number, in(g1, 3, 60.0, 0.8), true);
    // value(0) gives a default element if the list is empty, so a failed addLine shows up in the
    // comparisons below and not as a crash.
    const qint64 id = entry.entryLines(number).value(0).id;

    // Opened with the line's id alone, as a grid's double-click does.
    DocLineDialog::Target t;
    t.mode = DocLineDialog::Mode::EntryLine;
    t.goods = g1;
    t.id = id;
    DocLineDialog d(ctx, xs, t);
    // The price comes from the stored line found by its id, not from the goods or its sales
    // history.
    QCOMPARE(d.priceEdit()->decimalValue(), Decimal(60));
    QCOMPARE(d.rateEdit()->decimalValue(), dec(0.8));
    QCOMPARE(d.quantityEdit()->decimalValue(), Decimal(3));
    d.quantityEdit()->setDecimalValue(Decimal(2));
    d.confirm();
    // 60 × 0.8 × 2 = 96. A single row is expected: confirming changes the line in place and adds
    // no second one.
    QCOMPARE(saleLines(ctx, number), QStringList{u"10000001|60|0.8|2|96"_s});
}

void TestDocDialogs::minusKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed"); // the quantity field's text after typing "-2"
    // The purchase field drops the minus key but takes the digit after it, so 2 remains.
    QTest::newRow("purchase ignores it") << u"CJ"_s << u"2"_s;
    QTest::newRow("return takes it") << u"XT"_s << u"-2"_s;
    QTest::newRow("requisition takes it") << u"LY"_s << u"-2"_s;
    // The minus has to be typeable here for the dialog to answer it with its own message;
    // countDialog covers that refusal.
    QTest::newRow("count takes it, to refuse it") << u"PD"_s << u"-2"_s;
}

void TestDocDialogs::minusKey()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 5, 1, 1, 1);
    DocLineDialog d(ctx, docs::kind(qPrintable(kind)), pickerAdd(g1));
    open(d);
    d.quantityEdit()->setFocus();
    QTRY_VERIFY(d.quantityEdit()->hasFocus());
    // Empties the field first; otherwise the typed characters would join the starting quantity.
    d.quantityEdit()->clear();
    // Typing goes through the field's key handling, which is what differs between the kinds.
    // Setting the value in code would bypass it.
    QTest::keyClicks(d.quantityEdit(), u"-2"_s);
    QCOMPARE(d.quantityEdit()->text(), typed);
}

void TestDocDialogs::firstPrice_data()
{
    QTest::addColumn<QString>("xsdj");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<double>("price");
    // g1 was sold at 12 in a posted sale, later at 14 on an unsaved entry of
    // another day; its preset price is 50. g2 (preset 20) was never sold.
    QTest::newRow("last sale price") << u"1"_s << g1 << 14.0;
    // With no sale to look up, the price falls back on the goods' preset price even though the
    // setting is on.
    QTest::newRow("never sold") << u"1"_s << g2 << 20.0;
    QTest::newRow("setting off") << u"0"_s << g1 << 50.0;
}

void TestDocDialogs::firstPrice()
{
    QFETCH(QString, xsdj);
    QFETCH(QString, goods);
    QFETCH(double, price);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 100, 1, 0, 50);
    addGoods(ctx, g2, 100, 1, 0, 20);
    const DocumentKind &xs = kind("XS");
    const QString posted = newDocument(ctx, xs, {{g1, 1, 12.0}});
    // The first sale is posted, the later one is only entered, so the expected 14 shows that an
    // unsaved entry counts as the last price too.
    Engine(ctx, xs).posting.checkDj(posted);
    EntryLines(ctx, xs).addLine(EntryLines(ctx, xs).reserveNumber(u"2024-05-01"_s), in(g1, 1, 14.0), true);
    // The setting must be in place before the dialogs are built, because the starting price is
    // checked right after their construction.
    ctx.settings.params.insert(u"cs_xsdj"_s, xsdj);

    DocLineDialog d(ctx, xs, pickerAdd(goods));
    QCOMPARE(d.priceEdit()->decimalValue(), dec(price));
    // The sales return starts from the same price.
    DocLineDialog r(ctx, kind("XT"), pickerAdd(goods));
    QCOMPARE(r.priceEdit()->decimalValue(), dec(price));
}

void TestDocDialogs::saleHistory()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 1000, 1, 0, 50);
    const DocumentKind &xs = kind("XS");
    QStringList numbers;
    // Document i sells i pieces at price i on day i of the month, so a row's price tells which
    // document it came from. The arg call pads the day to two digits, 1 giving 2024-03-01.
    for (int i = 1; i <= 11; ++i)
        numbers << newDocument(ctx, xs, {{g1, double(i), double(i)}}, u"2024-03-%1"_s.arg(i, 2, 10, QChar(u'0')));
    // Lines not yet saved are not history.
    EntryLines(ctx, xs).addLine(EntryLines(ctx, xs).reserveNumber(), in(g1, 99, 99.0), true);

    DocLineDialog d(ctx, xs, pickerAdd(g1));
    QVERIFY(d.historyGrid());
    const ViewTable &t = d.historyGrid()->table();
    // Eleven sales are saved and ten are listed.
    QCOMPARE(t.rows.size(), 10);
    // The newest sale comes first. The unsaved line at 99 would show up here if it were counted.
    QCOMPARE(t.text(0, u"djh"_s), numbers.last());
    QCOMPARE(t.text(0, u"rq"_s), u"2024-03-11"_s);
    QCOMPARE(Decimal::fromVariant(t.value(0, u"dj"_s)), Decimal(11));
    // The last row is the second document, so it is the oldest sale that was cut off, not one from
    // the middle.
    QCOMPARE(t.text(9, u"djh"_s), numbers.at(1));
}

void TestDocDialogs::returnPriceLock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("xgdj");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<double>("written"); // the price of the chosen row after typing 33
    // The typed 33 must not get through: the row keeps the preset price of 50.
    QTest::newRow("return, cs_xgdj off") << u"XT"_s << u"False"_s << false << 50.0;
    QTest::newRow("return, cs_xgdj on") << u"XT"_s << u"True"_s << true << 33.0;
    // The sale's own price is always typed, whatever the setting.
    QTest::newRow("sale, cs_xgdj off") << u"XS"_s << u"0"_s << true << 33.0;
}

void TestDocDialogs::returnPriceLock()
{
    QFETCH(QString, kind);
    QFETCH(QString, xgdj);
    QFETCH(bool, editable);
    QFETCH(double, written);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 100, 1, 0, 50);
    pickerHistory(ctx, g1);
    ctx.settings.params.insert(u"cs_xgdj"_s, xgdj);
    // Turning the last-price setting off gives the fixed starting price of 50 that the locked row
    // expects, whatever sales the history holds.
    ctx.settings.params.insert(u"cs_xsdj"_s, u"0"_s); // the preset price first
    DocLineDialog d(ctx, docs::kind(qPrintable(kind)), pickerAdd(g1));
    QCOMPARE(!d.priceEdit()->isReadOnly(), editable);
    // The value is set from code even where the field is read-only, so this also shows that a
    // locked price does not reach the written row.
    d.priceEdit()->setDecimalValue(Decimal(33));
    d.confirm();
    // Reads the one chosen row from the database, so the check covers what was stored and not just
    // what the field shows.
    QCOMPARE(num(ctx, u"select ts_dj from jxc_tempspxf"_s), written);
}

void TestDocDialogs::zeroStock_data()
{
    QTest::addColumn<QString>("csKc");
    QTest::addColumn<bool>("opens");
    QTest::newRow("cs_kc off") << u"False"_s << false;
    QTest::newRow("cs_kc on") << u"True"_s << true;
}

void TestDocDialogs::zeroStock()
{
    QFETCH(QString, csKc);
    QFETCH(bool, opens);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 0, 0, 0, 50);
    ctx.settings.params.insert(u"cs_kc"_s, csKc);
    ctx.settings.params.insert(u"cs_cbjs"_s, u"2"_s);
    const DocumentKind &xs = kind("XS");
    GoodsPickerDialog picker(ctx, xs, EntryLines(ctx, xs).reserveNumber(), QString());
    // addFocused() acts on the current row, so the goods must be found and focused first.
    QVERIFY(focusGoods(picker, g1));
    // The handler does nothing; only whether the line dialog opens matters. With the setting off,
    // the picker refuses before it gets that far.
    const bool opened = onModal<DocLineDialog>([&] { picker.addFocused(); }, [](DocLineDialog *) {});
    QCOMPARE(opened, opens);
    QCOMPARE(m_prompter->shown, opens ? QStringList() : QStringList{u"库存为零不能销售！"_s});

    // A goods the clerk has just created in the picker has no stock yet and
    // is taken all the same.
    m_prompter->shown.clear();
    DocLineDialog::Target t = pickerAdd(g1);
    // This flag marks goods just created in the picker. It lets zero stock through in both data
    // rows, including the one where the setting forbids it.
    t.newGoods = true;
    DocLineDialog d(ctx, xs, t);
    // Zero stock reads as a number, not ".00".
    QCOMPARE(d.findChild<QLabel *>(u"lbl_Kc"_s)->text(), u"0.00"_s);
    d.confirm();
    QCOMPARE(m_prompter->shown, QStringList());
    // Price, rate 1 and quantity 1 are the dialog's starting values. The single row also shows
    // that the dialog opened earlier wrote nothing.
    QCOMPARE(scratch(ctx), QStringList{u"50|1|1|50"_s});
}

// The picker lists each goods's barcode; a barcode scanned into its search
// field (keys at scanner speed, then Enter) leaves that goods alone on the
// list, and F8 takes it.
void TestDocDialogs::pickerShowsAndFindsTheBarcode()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 7, 10, 20, 50);
    addGoods(ctx, g2, 7, 10, 20, 60);
    addGoods(ctx, g3, 7, 10, 20, 70);
    // The two barcodes differ in length, and g3 gets none, so the list is also checked for goods
    // without a barcode.
    ctx.db.runSql(u"update jxc_goods set g_sptm = ? where g_sn = ?"_s, {u"6901234567892"_s, g1});
    ctx.db.runSql(u"update jxc_goods set g_sptm = ? where g_sn = ?"_s, {u"96385074"_s, g2});
    const DocumentKind &xs = kind("XS");
    GoodsPickerDialog picker(ctx, xs, EntryLines(ctx, xs).reserveNumber(), QString());
    open(picker);
    QStringList shown;
    const ViewTable &table = picker.goodsGrid()->table();
    for (int r = 0; r < table.rows.size(); ++r)
        shown << table.text(r, u"g_sn"_s) + u'|' + table.text(r, u"g_sptm"_s);
    QCOMPARE(shown, (QStringList{g1 + u"|6901234567892"_s, g2 + u"|96385074"_s, g3 + u"|"_s}));

    picker.searchEdit()->setFocus();
    // keyClicks sends the digits without a delay, which is how the field sees a scanner.
    QTest::keyClicks(picker.searchEdit(), u"96385074"_s);
    QTest::keyClick(picker.searchEdit(), Qt::Key_Return);
    // Enter in the search field must only search. If it reached the dialog as a default action,
    // each scan would close the picker.
    QVERIFY(picker.isVisible());
    QCOMPARE(picker.goodsGrid()->table().rows.size(), 1);
    QCOMPARE(picker.goodsGrid()->table().text(0, u"g_sn"_s), g2);
    // The search has replaced the list, so the row is focused again before F8 takes it.
    QVERIFY(focusGoods(picker, g2));
    // F8 opens the line dialog for the focused row. It is confirmed unchanged, so the price of 60
    // below identifies g2 as the goods taken.
    expectModal<DocLineDialog>([&] { press(&picker, Qt::Key_F8); }, [](DocLineDialog *d) { d->confirm(); });
    QCOMPARE(scratch(ctx), QStringList{u"60|1|1|60"_s});
}

void TestDocDialogs::pickerColumnsAndCloseQuestion_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("goodsColumns");  // shown captions after the goods labels
    QTest::addColumn<QStringList>("chosenColumns"); // every shown caption
    QTest::addColumn<QStringList>("chosenRow");     // the shown values of the chosen row
    QTest::addColumn<QString>("closeQuestion");
    QTest::addColumn<QString>("caption");
    // These captions open the goods list of all three kinds; each row adds the columns of its own
    // kind after them.
    const QStringList labels{u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"规格型号"_s, u"颜色"_s};
    QTest::newRow("sale") << u"XS"_s << labels + QStringList{u"预设售价"_s, u"库存数"_s, u"条形码"_s}
                          << QStringList{u"商品名称"_s, u"单位"_s, u"单价"_s, u"打折率"_s, u"折后价"_s, u"数量"_s,
                                         u"总金额"_s}
                          << QStringList{u"商品10000001"_s, u"台"_s, u"50"_s, u"0.8"_s, u"40"_s, u"3"_s, u"120"_s}
                          << u"所选商品还未保存，是否保存？"_s << u"增加商品(商品销售)"_s;
    // The count's goods list shows no stock or price. The chosen row sets the book quantity 7
    // beside the counted 3.
    QTest::newRow("count") << u"PD"_s << labels + QStringList{u"条形码"_s}
                           << QStringList{u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"库存数量"_s, u"盘点数量"_s}
                           << QStringList{u"10000001"_s, u"商品10000001"_s, u"台"_s, u"7"_s, u"3"_s}
                           << u"当前单据还未保存，是否保存？"_s << u"盘点商品添加"_s;
    // A requisition is valued at the cost price: 20 × 3 = 60, with no discount column.
    QTest::newRow("requisition") << u"LY"_s << labels + QStringList{u"成本价"_s, u"库存数"_s, u"条形码"_s}
                                 << QStringList{u"商品名称"_s, u"单位"_s, u"成本价"_s, u"数量"_s, u"总金额"_s}
                                 << QStringList{u"商品10000001"_s, u"台"_s, u"20"_s, u"3"_s, u"60"_s}
                                 << u"当前单据还未保存，是否保存？"_s << u"领用商品添加"_s;
}

void TestDocDialogs::pickerColumnsAndCloseQuestion()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, goodsColumns);
    QFETCH(QStringList, chosenColumns);
    QFETCH(QStringList, chosenRow);
    QFETCH(QString, closeQuestion);
    QFETCH(QString, caption);

    TestHome home;
    Context &ctx = home.ctx();
    // Stock and prices are all different numbers, so a value in the wrong column cannot pass
    // unnoticed.
    addGoods(ctx, g1, 7, 10, 20, 50);
    const DocumentKind &k = docs::kind(qPrintable(kind));
    GoodsPickerDialog picker(ctx, k, EntryLines(ctx, k).reserveNumber(), QString());
    QCOMPARE(picker.windowTitle(), caption);
    QCOMPARE(picker.goodsGrid()->table().shownCaptions(), goodsColumns);
    QVERIFY(focusGoods(picker, g1));
    QVERIFY(onModal<DocLineDialog>([&] { picker.addFocused(); }, [](DocLineDialog *d) {
        d->quantityEdit()->setDecimalValue(Decimal(3));
        // The same handler serves all kinds, and a dialog without a discount has no rate field, so
        // the pointer is tested first.
        if (d->rateEdit())
            d->rateEdit()->setDecimalValue(dec(0.8));
        d->confirm();
    }));
    const ViewTable &chosen = picker.chosenGrid()->table();
    QCOMPARE(chosen.shownCaptions(), chosenColumns);
    QStringList row;
    // value(0) gives an empty row when nothing was chosen, so the comparison fails instead of
    // reading past the end. Doubles are formatted apart so that they read as 50 or 0.8.
    for (const QVariant &v : chosen.shownRows().value(0))
        row << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
    QCOMPARE(row, chosenRow);

    // Closing with chosen rows asks; Cancel keeps the picker and its rows.
    m_prompter->answers = {Prompter::Cancel};
    // reject() is called directly and stands for any way of closing the picker without saving.
    picker.reject();
    QCOMPARE(m_prompter->asked, QStringList{closeQuestion});
    QCOMPARE(picker.chosenGrid()->table().rows.size(), 1);
}

// A return takes back a goods disabled since it was sold, but only from the
// full list; the class list offers enabled goods, most sold first.
void TestDocDialogs::returnPickerClassList()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.db.runSql(u"insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name, gc_jm) values (2, 1, '01', '家电', 'JD')"_s);
    for (const QString &g : {g1, g2, g3}) {
        addGoods(ctx, g, 5, 1, 1, 2);
        pickerHistory(ctx, g);
    }
    // The sales figures are 1 for g1, 9 for g2 and 5 for g3, so an order by sales differs from the
    // order by code.
    ctx.db.runSql(u"update jxc_goods set gc_sn = '01', g_xspl = case g_sn when ? then 1 when ? then 9 else 5 end"_s,
                  {g1, g2});
    // The best seller is the one disabled; if the class list let it through, it would stand at the
    // top.
    ctx.db.runSql(u"update jxc_goods set g_jy = 1 where g_sn = ?"_s, {g2});

    const DocumentKind &xt = kind("XT");
    GoodsPickerDialog picker(ctx, xt, EntryLines(ctx, xt).reserveNumber(), u"100001"_s);
    // Reads the table anew on each call, because changing the tab changes what the grid holds.
    auto codes = [&] {
        QStringList list;
        const ViewTable &t = picker.goodsGrid()->table();
        for (int r = 0; r < t.rows.size(); ++r)
            list << t.text(r, u"g_sn"_s);
        return list;
    };
    // The full list still contains the disabled g2 and is sorted by code.
    QCOMPARE(codes(), (QStringList{g1, g2, g3}));
    picker.findChild<QTabWidget *>()->setCurrentIndex(1);
    // g2 is missing, and g3 with 5 sold comes before g1 with 1.
    QCOMPARE(codes(), (QStringList{g3, g1}));
}

void TestDocDialogs::kitIssue()
{
    TestHome home;
    Context &ctx = home.ctx();
    addKit(ctx);
    addGoods(ctx, g3, 10, 1, 0, 7);
    // Neither a goods that is no kit nor a disabled kit is offered.
    addGoods(ctx, u"10000008"_s, 5, 0, 0, 1, true);
    ctx.db.runSql(u"update jxc_goods set g_jy = 1 where g_sn = '10000008'"_s);
    const DocumentKind &xs = kind("XS");
    EntryLines entry(ctx, xs);
    const QString number = entry.reserveNumber();
    // The document already holds a line, so the result shows whether issuing a kit replaces the
    // lines or adds to them.
    entry.addLine(number, in(g3, 1, 7.0), true);

    QString note;
    bool issued = false;
    // issueKit runs its dialog modally and returns only after it closes, so the checks on the open
    // dialog have to sit in the handler.
    QVERIFY(onModal<KitIssueDialog>([&] { issued = issueKit(ctx, xs, number, &note, nullptr); },
                                    [&](KitIssueDialog *d) {
                                        QCOMPARE(d->windowTitle(), u"商品套料选择"_s);
                                        // Of the four goods and kits in stock, only the enabled
                                        // kit is listed.
                                        QCOMPARE(d->kitGrid()->table().rows.size(), 1);
                                        QCOMPARE(d->chosenKit(), kit); // the first kit is chosen on opening
                                        // The components of the kit chosen on opening are loaded
                                        // without a click: g1 and g2.
                                        QCOMPARE(d->partGrid()->table().rows.size(), 2);
                                        QCOMPARE(d->setsEdit()->decimalValue(), Decimal(1));
                                        // Two sets need 2 × 3 = 6 of g1 at 4, which makes 24, and
                                        // 2 × 0.5 = 1 of g2 at 10, which makes 10.
                                        d->setsEdit()->setDecimalValue(Decimal(2));
                                        // A double-click on the kit confirms.
                                        emit d->kitGrid()->rowActivated(0);
                                    }));
    QVERIFY(issued);
    // The note names the kit and the number of sets, since the document's lines list only the
    // components.
    QCOMPARE(note, u"商品10000009"_s + u"：【数量："_s + u"2"_s + u"】 配料出库。"_s);
    // The old line is gone; each component at its own preset price, rate 1.
    QCOMPARE(saleLines(ctx, number), (QStringList{u"10000001|4|1|6|24"_s, u"10000002|10|1|1|10"_s}));
    // 6 and 1 are both within the components' stock of 100, so nothing had to be asked.
    QVERIFY(m_prompter->asked.isEmpty());
}

void TestDocDialogs::kitComponentQuestionNo()
{
    TestHome home;
    Context &ctx = home.ctx();
    addKit(ctx, 5); // 2 kits need 6 of g1
    addGoods(ctx, g3, 10, 1, 0, 7);
    const DocumentKind &xs = kind("XS");
    EntryLines entry(ctx, xs);
    const QString number = entry.reserveNumber();
    entry.addLine(number, in(g3, 1, 7.0), true);
    // A copy of the lines from before the attempt, for showing that No leaves the document as it
    // was.
    const QStringList before = saleLines(ctx, number);

    m_prompter->answers = {Prompter::No};
    // The three variables start with the opposite of what is expected or with a marker, so a value
    // that was never set cannot pass as a correct result.
    QString note = u"unchanged"_s;
    bool issued = true;
    bool closed = false;
    QVERIFY(onModal<KitIssueDialog>([&] { issued = issueKit(ctx, xs, number, &note, nullptr); },
                                    [&](KitIssueDialog *d) {
                                        d->setsEdit()->setDecimalValue(Decimal(2));
                                        d->confirm();
                                        // Visibility is read inside the handler, while the dialog
                                        // still exists.
                                        closed = !d->isVisible();
                                    }));
    // No closes the dialog, whereas a refused entry leaves it open, as kitRefusals shows.
    QVERIFY(closed);
    QVERIFY(!issued);
    // The note is left alone unless the kit was really issued, so the caller's text survives.
    QCOMPARE(note, u"unchanged"_s);
    QCOMPARE(m_prompter->asked, QStringList{u"配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?"_s});
    // The old line must still be there: existing lines may be removed only once the issue is
    // certain.
    QCOMPARE(saleLines(ctx, number), before);
}

void TestDocDialogs::kitRefusals_data()
{
    QTest::addColumn<double>("kitStock");
    QTest::addColumn<QString>("csKc");
    QTest::addColumn<double>("sets");
    QTest::addColumn<QString>("refusal");
    // The kit's own stock decides here. Its components have 100 each and would be enough.
    QTest::newRow("kit without stock") << 0.0 << u"False"_s << 1.0 << u"库存为零不能销售！"_s;
    QTest::newRow("no sets") << 5.0 << u"False"_s << 0.0 << u"数量不能为0或负数，重新输入！"_s;
    QTest::newRow("negative sets") << 5.0 << u"False"_s << -1.0 << u"数量不能为0或负数，重新输入！"_s;
    // With the setting on, the same kit passes, and its components are issued without any message.
    QTest::newRow("kit without stock, allowed") << 0.0 << u"True"_s << 1.0 << QString();
}

void TestDocDialogs::kitRefusals()
{
    QFETCH(double, kitStock);
    QFETCH(QString, csKc);
    QFETCH(double, sets);
    QFETCH(QString, refusal);

    TestHome home;
    Context &ctx = home.ctx();
    addKit(ctx, 100, kitStock);
    ctx.settings.params.insert(u"cs_kc"_s, csKc);
    const DocumentKind &xs = kind("XS");
    const QString number = EntryLines(ctx, xs).reserveNumber();
    KitIssueDialog d(ctx, xs, number);
    // The dialog is opened without blocking, so the test can call confirm() itself and then see
    // whether it is still visible.
    open(d);
    d.setsEdit()->setDecimalValue(dec(sets));
    d.confirm();
    QCOMPARE(m_prompter->shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // A refusal keeps the dialog open and writes nothing.
    QCOMPARE(d.isVisible(), !refusal.isEmpty());
    QCOMPARE(d.issued(), refusal.isEmpty());
    // An issued kit gives one line for each of its two components. The document was empty before,
    // so a refusal leaves 0.
    QCOMPARE(saleLines(ctx, number).size(), refusal.isEmpty() ? 2 : 0);
}

void TestDocDialogs::countDialog_data()
{
    QTest::addColumn<bool>("modify");    // a saved entry line, else a new chosen row
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("written"); // counted|book
    QTest::newRow("new, counted") << false << 4.0 << QString() << u"4|9"_s;
    // Unlike a sale, a count accepts 0: an empty shelf is a valid result, and only negative
    // numbers are refused.
    QTest::newRow("new, counted 0") << false << 0.0 << QString() << u"0|9"_s;
    QTest::newRow("new, negative") << false << -1.0 << u"数量不能为负数！"_s << QString();
    // The line keeps the book quantity it was taken with (7), not today's stock.
    QTest::newRow("line, counted 0") << true << 0.0 << QString() << u"0|7"_s;
    // After the refusal the stored line still has its old count of 5 and its book quantity of 7.
    QTest::newRow("line, negative") << true << -1.0 << u"数量不能为负数！"_s << u"5|7"_s;
}

void TestDocDialogs::countDialog()
{
    QFETCH(bool, modify);
    QFETCH(double, quantity);
    QFETCH(QString, refusal);
    QFETCH(QString, written);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 7, 1, 0, 5);
    const DocumentKind &pd = kind("PD");
    EntryLines entry(ctx, pd);
    const QString number = entry.reserveNumber();
    DocLineDialog::Target t = pickerAdd(g1);
    if (modify) {
        // The line is entered while the stock is 7, and this becomes its book quantity.
        entry.addLine(number, in(g1, 5), true);
        t.mode = DocLineDialog::Mode::EntryLine;
        t.id = entry.entryLines(number).value(0).id;
    }
    // Runs after the line is entered and before the dialog opens. This order separates the line's
    // 7 from today's 9.
    ctx.db.runSql(u"update jxc_goods set g_kc = 9 where g_sn = ?"_s, {g1});

    DocLineDialog d(ctx, pd, t);
    QCOMPARE(d.windowTitle(), u"盘点商品设置"_s);
    QVERIFY(!d.rateEdit());
    // isHidden() also works on a dialog that was never shown, while isVisible() would be false for
    // every field in it.
    QVERIFY(d.priceEdit()->isHidden());
    // A new count starts at the book quantity; a line at its own count.
    QCOMPARE(d.quantityEdit()->decimalValue(), modify ? Decimal(5) : Decimal(9));
    d.quantityEdit()->setDecimalValue(dec(quantity));
    d.confirm();
    QCOMPARE(m_prompter->shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // A changed line is stored in the count's own table, a new one among the chosen rows, where
    // the column used for a sale's price holds the book quantity.
    const QString sql = modify ? u"select pd_sl || '|' || kc_sl from jxc_kcpdsp"_s
                               : u"select ts_sl || '|' || ts_dj from jxc_tempspxf"_s;
    // Joining the numbers in SQL may give 4.0|9.0, so the ".0" parts are removed. A refused new
    // row leaves the table empty, and the text is then empty too.
    QCOMPARE(text(ctx, sql).replace(u".0"_s, QString()), written);
}

// The dialogs are widgets and need a full application object with an event loop, unlike a test of
// plain data.
QTEST_MAIN(TestDocDialogs)
#include "tst_docdialogs.moc"
