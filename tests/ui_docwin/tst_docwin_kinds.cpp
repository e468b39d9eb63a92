// The document window on sales, sales returns, requisitions and stock
// counts: what each of these kinds does differently on its tabs, and the
// query tab's fixes that every kind shares.

#include "../ui/WindowTesting.h"
#include "../documents/DocumentFixture.h"
#include "../ui/WindowTest.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/WindowRegistry.h"
#include "ui/docwin/DocLineDialog.h"
#include "ui/docwin/DocPartnerPanel.h"
#include "ui/docwin/DocViewGrid.h"
#include "ui/docwin/DocumentWindow.h"
#include "ui/docwin/DocumentWindows.h"
#include "ui/docwin/GoodsPickerDialog.h"
#include "ui/docwin/KitIssueDialog.h"
#include "ui/docwin/PostingDialog.h"
#include "ui/imports/DocumentImportWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace docs;

namespace {

const QString g1 = u"10000001"_s;
const QString g2 = u"10000002"_s;
const QString kit = u"10000009"_s;

// The kit goods, made of two of g1 (which must exist).
void addKitOfTwoG1(Context &ctx)
{
    addGoods(ctx, kit, 5, 0, 0, 99, true);
    ctx.db.runSql(u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values (?,?,2)"_s, {kit, g1});
}

// The goods picker of the window: each goods through "加入所选商品" and the
// line dialog (quantity, and the price when given), then "确定(F5)".
bool pickLines(DocumentWindow &w, const QList<QPair<QString, double>> &lines, std::optional<double> price = {})
{
    return onModal<GoodsPickerDialog>([&] { w.addOldGoods(); }, [&](GoodsPickerDialog *picker) {
        for (const auto &[goods, quantity] : lines) {
            DocViewGrid *list = picker->goodsGrid();
            for (int r = 0; r < list->table().rows.size(); ++r)
                if (list->table().text(r, u"g_sn"_s) == goods)
                    list->setCurrentRow(r);
            QVERIFY(onModal<DocLineDialog>([&] { picker->addFocused(); }, [&](DocLineDialog *d) {
                d->quantityEdit()->setDecimalValue(dec(quantity));
                if (price)
                    d->priceEdit()->setDecimalValue(dec(*price));
                d->confirm();
            }));
        }
        picker->confirm();
    });
}

QString header(Context &ctx, const DocumentKind &k, const QString &column, const QString &number)
{
    return text(ctx, u"select %1 from %2 where gl_djh = ?"_s.arg(column, k.headerTable), {number});
}

int rowOf(const ViewTable &t, const QString &field, const QString &value)
{
    for (int r = 0; r < t.rows.size(); ++r)
        if (t.text(r, field) == value)
            return r;
    return -1;
}

} // namespace

class TestDocwinKinds : public WindowTest
{
    Q_OBJECT

private slots:
    void partnerPickerByKind_data();
    void partnerPickerByKind();
    void saleWithDiscountAndKit();
    void kitKeyByWindowAndTab_data();
    void kitKeyByWindowAndTab();
    void saleStockWarning_data();
    void saleStockWarning();
    void salePostedWithProfit_data();
    void salePostedWithProfit();
    void salesReturnRefundsPart();
    void requisitionRefusedByStockTest();
    void pendingSearchAtOpening_data();
    void pendingSearchAtOpening();
    void stockCountGainAndLoss();
    void countRefusalsJoined();
    void closingSalesClearsHeldLines();
    void importOpensTheKindsImport_data();
    void importOpensTheKindsImport();
    void purchaseReturnKeyword_data();
    void purchaseReturnKeyword();
    void f2SearchesTheQueryTab();
    void f2OnEveryKindsQueryTab_data();
    void salePickerShowsChosenAmount();
    void f2OnEveryKindsQueryTab();
    void entryTabKeys_data();
    void entryTabKeys();
    void saveKeyOnOtherTabs_data();
    void saveKeyOnOtherTabs();
    void enterWalk_data();
    void enterWalk();
    void footerLeavesPricesOut();
};

void TestDocwinKinds::partnerPickerByKind_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("typingOpens"); // typing in the field brings the picker up
    QTest::addColumn<QString>("addButton");
    QTest::newRow("purchase") << u"CJ"_s << u"tghs"_s << true << u"添加供货商(F8)"_s;
    QTest::newRow("purchase return") << u"CT"_s << u"tghs"_s << true << QString();
    QTest::newRow("sale") << u"XS"_s << u"tkh"_s << false << u"添加客户(F8)"_s;
    QTest::newRow("sales return") << u"XT"_s << u"tkh"_s << false << QString();
}

// The partner field and its picker: a supplier field searches as the clerk
// types, a customer field is only text until a customer is confirmed; only
// the receipt and the sale add partners from the picker.
void TestDocwinKinds::partnerPickerByKind()
{
    QFETCH(QString, kindCode);
    QFETCH(QString, field);
    QFETCH(bool, typingOpens);
    QFETCH(QString, addButton);
    TestHome home;
    Context &ctx = home.ctx();
    ctx.db.runSql(u"insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid) values ('100002', '第二客户', 'DEKH', 0)"_s);
    ctx.db.runSql(u"insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) values ('100002', '第二供货商', 'DEGHS', 0)"_s);
    DocumentWindow w(ctx, kind(kindCode.toLatin1().constData()));
    open(w);
    auto *edit = w.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    const QString defaultCode = w.partnerCode();
    QTest::keyClicks(edit, "DE");
    QCOMPARE(w.partnerPicker()->isVisible(), typingOpens);
    QCOMPARE(w.partnerCode(), defaultCode);
    auto *add = w.partnerPicker()->findChild<QPushButton *>(u"btn_AddGhs"_s);
    QCOMPARE(add ? add->text() : QString(), addButton);

    // Confirmed in the picker, the partner is the window's.
    w.partnerPicker()->popUp();
    w.partnerPicker()->filter(u"第二"_s);
    QCOMPARE(w.partnerPicker()->grid()->rowCount(), 1);
    w.partnerPicker()->grid()->setCurrentRow(rowOf(w.partnerPicker()->grid()->table(), u"code"_s, u"100002"_s));
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(!w.partnerPicker()->isVisible());
    QCOMPARE(w.partnerCode(), u"100002"_s);
    QCOMPARE(edit->text().left(2), u"第二"_s);
}

// A line at 0.8 shows its rate and discounted price; the kit issue then
// replaces it by the kit's components and fills the note.
void TestDocwinKinds::saleWithDiscountAndKit()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 100, 1, 0, 4);
    addGoods(ctx, g2, 100, 1, 0, 10);
    addGoods(ctx, kit, 5, 0, 0, 99, true);
    ctx.db.runSql(u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values (?,?,3), (?,?,0.5)"_s, {kit, g1, kit, g2});
    const DocumentKind &xs = kind("XS");
    // A line left under today's number by an earlier entry shows on opening.
    EntryLines entry(ctx, xs);
    entry.addLine(entry.reserveNumber(), in(g1, 3, 50.0, 0.8), true);

    DocumentWindow w(ctx, xs);
    open(w);
    QCOMPARE(w.objectName(), u"TF_Spxs"_s);
    const ViewTable &lines = w.entryGrid()->table();
    QCOMPARE(lines.rows.size(), 1);
    QCOMPARE(lines.text(0, u"dzl"_s), u"0.80"_s);
    QCOMPARE(Decimal::fromVariant(lines.value(0, u"sj"_s)), Decimal(40));
    QCOMPARE(Decimal::fromVariant(lines.value(0, u"zje"_s)), Decimal(120));
    QCOMPARE(w.findChild<QLabel *>(u"yfje"_s)->text(), u"120"_s);
    QCOMPARE(w.paidEdit()->decimalValue(), Decimal(120));
    QCOMPARE(w.settlementBox()->itemText(1), u"余款记入应收帐"_s);

    QString shownNote;
    QVERIFY(onModal<KitIssueDialog>([&] { QTest::keyClick(&w, Qt::Key_F3); }, [&](KitIssueDialog *d) {
        QCOMPARE(d->chosenKit(), kit);
        d->setsEdit()->setDecimalValue(Decimal(2));
        d->confirm();
    }));
    QCOMPARE(w.noteEdit()->text(), u"商品10000009：【数量：2】 配料出库。"_s);
    QCOMPARE(lines.rows.size(), 2);
    QCOMPARE(lines.text(0, u"g_sn"_s), g1);
    QCOMPARE(Decimal::fromVariant(lines.value(0, u"sl"_s)), Decimal(6));
    QCOMPARE(lines.text(1, u"dzl"_s), u"1.00"_s);
    // 6 × 4 + 1 × 10.
    QCOMPARE(w.findChild<QLabel *>(u"yfje"_s)->text(), u"34"_s);
    const QString number = w.reservedNumber();
    QVERIFY(w.saveEntry());
    QCOMPARE(header(ctx, xs, u"ls_yfje"_s, number).toDouble(), 34.0);
    QCOMPARE(header(ctx, xs, u"ls_note"_s, number), u"商品10000009：【数量：2】 配料出库。"_s);
}

void TestDocwinKinds::kitKeyByWindowAndTab_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("opens");
    QTest::newRow("sale, entry") << u"XS"_s << 0 << true;
    QTest::newRow("sale, pending") << u"XS"_s << 1 << true;
    QTest::newRow("requisition, entry") << u"LY"_s << 0 << true;
    QTest::newRow("requisition, pending") << u"LY"_s << 1 << false;
    QTest::newRow("department return") << u"LT"_s << 0 << false;
    QTest::newRow("purchase") << u"CJ"_s << 0 << false;
}

// F3 opens the kit dialog where the window has a kit button: the sales
// window from any tab, the requisition window from its entry tab.
void TestDocwinKinds::kitKeyByWindowAndTab()
{
    QFETCH(QString, kindCode);
    QFETCH(int, tab);
    QFETCH(bool, opens);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 100, 1, 0, 4);
    addKitOfTwoG1(ctx);
    const DocumentKind &k = kind(kindCode.toLatin1().constData());
    DocumentWindow w(ctx, k);
    open(w);
    w.tabs()->setCurrentIndex(tab);
    const bool opened = onModal<KitIssueDialog>([&] { QTest::keyClick(&w, Qt::Key_F3); }, [](KitIssueDialog *d) {
        d->confirm();
    });
    QCOMPARE(opened, opens);
    if (!opens)
        return;
    // The components went into the entry document.
    QCOMPARE(EntryLines(ctx, k).entryLines(w.reservedNumber()).size(), 1);
    QVERIFY(w.noteEdit()->text().startsWith(u"商品10000009：【数量：1】"_s));
}

void TestDocwinKinds::saleStockWarning_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("No keeps it unsaved") << int(Prompter::No) << false;
    QTest::newRow("Yes saves it") << int(Prompter::Yes) << true;
}

// Selling more than the stock asks first; the answer decides whether the
// line, and so the document, exists.
void TestDocwinKinds::saleStockWarning()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 2, 1, 0, 5);
    const DocumentKind &xs = kind("XS");
    DocumentWindow w(ctx, xs);
    open(w);
    m_prompter->answers = {Prompter::Answer(answer)};
    bool stayedOpen = false;
    QVERIFY(onModal<GoodsPickerDialog>([&] { w.addOldGoods(); }, [&](GoodsPickerDialog *picker) {
        picker->goodsGrid()->setCurrentRow(rowOf(picker->goodsGrid()->table(), u"g_sn"_s, g1));
        QVERIFY(onModal<DocLineDialog>([&] { picker->addFocused(); }, [&](DocLineDialog *d) {
            d->quantityEdit()->setDecimalValue(Decimal(5));
            d->confirm();
            stayedOpen = d->isVisible();
        }));
        picker->confirm();
    }));
    QCOMPARE(m_prompter->asked.value(0), u"库存数量小于销售数量，销售后将产生负库存，继续销售吗?"_s);
    QCOMPARE(stayedOpen, !saved);
    const QString number = w.reservedNumber();
    QCOMPARE(w.saveEntry(), saved);
    QCOMPARE(header(ctx, xs, u"gl_djh"_s, number).isEmpty(), !saved);
    if (!saved)
        QCOMPARE(m_prompter->shown.value(0), u"单据中没有业务发生，不能保存！"_s);
}

void TestDocwinKinds::salePostedWithProfit_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("cost");   // the average cost when posting
    QTest::addColumn<double>("profit"); // amount − quantity × cost
    QTest::addColumn<QString>("profitRate"); // profit × 100 / amount, as shown
    QTest::newRow("discounted") << 50.0 << 0.8 << 3.0 << 30.0 << 30.0 << u"25.00"_s;
    QTest::newRow("below cost") << 20.0 << 1.0 << 2.0 << 25.0 << -10.0 << u"-25.00"_s;
}

// Posted through "单据审核确认" with part received on account; the ledger
// view's hidden profit columns come up on request with each line's profit.
void TestDocwinKinds::salePostedWithProfit()
{
    QFETCH(double, price);
    QFETCH(double, rate);
    QFETCH(double, quantity);
    QFETCH(double, cost);
    QFETCH(double, profit);
    QFETCH(QString, profitRate);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, cost);
    const DocumentKind &xs = kind("XS");
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString number = newDocument(ctx, xs, {{g1, quantity, price, rate}}, today);
    const double amount = price * rate * quantity;

    DocumentWindow w(ctx, xs);
    open(w);
    w.tabs()->setCurrentIndex(1);
    QVERIFY(onModal<PostingDialog>([&] { w.postFocusedPending(); }, [&](PostingDialog *d) {
        QCOMPARE(d->modeBox()->itemText(1), u"余款记入应收帐"_s);
        QCOMPARE(d->paidEdit()->decimalValue(), dec(amount));
        d->paidEdit()->setDecimalValue(dec(amount - 10));
        d->modeBox()->setCurrentIndex(1);
        d->post();
    }));
    QCOMPARE(header(ctx, xs, u"ls_status"_s, number), u"1"_s);
    QCOMPARE(customerBalance(ctx), 10.0);

    w.tabs()->setCurrentIndex(2);
    w.setView(DocumentView::Lines);
    DocViewGrid *ledger = w.queryGrid(DocumentView::Lines);
    QCOMPARE(ledger->table().rows.size(), 1);
    QVERIFY(ledger->table().column(u"lr"_s) >= 0);
    QVERIFY(!ledger->table().columns[ledger->table().column(u"lr"_s)].shown);
    w.showProfit(true);
    const ViewTable &shown = ledger->table();
    QVERIFY(shown.columns[shown.column(u"lr"_s)].shown);
    QVERIFY(shown.columns[shown.column(u"lrl"_s)].shown);
    QCOMPARE(Decimal::fromVariant(shown.value(0, u"lr"_s)), dec(profit));
    QCOMPARE(shown.text(0, u"lrl"_s), profitRate);
    // The choice holds for the next search, until taken back.
    w.searchQuery();
    QVERIFY(ledger->table().columns[ledger->table().column(u"lr"_s)].shown);
    w.showProfit(false);
    QVERIFY(!ledger->table().columns[ledger->table().column(u"lr"_s)].shown);
}

// 2 × 40 returned, 30 paid back: the header keeps both negative, posting
// adds the goods back and lowers the customer's balance by the rest; the
// query tab's one field finds it by customer or by number.
void TestDocwinKinds::salesReturnRefundsPart()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 5, 10, 0, 40);
    pickerHistory(ctx, g1);
    const DocumentKind &xt = kind("XT");
    DocumentWindow w(ctx, xt);
    open(w);
    QCOMPARE(w.findChild<QLabel *>(u"lbl_Jsfs"_s)->text(), u"余款记入应收帐款"_s);
    QVERIFY(pickLines(w, {{g1, 2}}, 40.0));
    QCOMPARE(w.paidEdit()->decimalValue(), Decimal(80));
    // One customer per return: the field is locked once lines exist.
    QVERIFY(!w.findChild<QLineEdit *>(u"tkh"_s)->isEnabled());
    w.paidEdit()->setDecimalValue(Decimal(30));
    const QString number = w.reservedNumber();
    QVERIFY(w.saveEntry());
    QCOMPARE(header(ctx, xt, u"th_yfje"_s, number).toDouble(), -80.0);
    QCOMPARE(header(ctx, xt, u"th_sfje"_s, number).toDouble(), -30.0);

    w.tabs()->setCurrentIndex(1);
    w.postFocusedPending();
    QCOMPARE(m_prompter->asked.last(), u"您确定要审核当前选中的单据吗！"_s);
    QCOMPARE(stock(ctx, g1), 7.0);
    QCOMPARE(customerBalance(ctx), -50.0);

    w.tabs()->setCurrentIndex(2);
    const ViewTable &docs = w.queryGrid(DocumentView::Documents)->table();
    QCOMPARE(docs.rows.size(), 1);
    QCOMPARE(Decimal::fromVariant(docs.value(0, u"yfje"_s)), Decimal(80));
    QCOMPARE(Decimal::fromVariant(docs.value(0, u"sfje"_s)), Decimal(30));
    QCOMPARE(Decimal::fromVariant(docs.value(0, u"wfje"_s)), Decimal(50));
    auto *key = w.findChild<QLineEdit *>(u"tchkKey3"_s);
    const QString customer = docs.text(0, u"partner_name"_s);
    for (const auto &[typed, rows] : QList<QPair<QString, int>>{{customer, 1}, {number.right(6), 1}, {u"无此客户"_s, 0}}) {
        key->setText(typed);
        w.searchQuery();
        QCOMPARE(w.queryGrid(DocumentView::Documents)->table().rows.size(), rows);
    }
}

// Two lines of 3 of a goods with 5 in stock each pass the line dialog, but
// posting counts both and refuses; the batch goes on with the next document
// and names the refused one at the end.
void TestDocwinKinds::pendingSearchAtOpening_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<bool>("searched"); // the pending list is filled as the window opens
    QTest::newRow("sale") << u"XS"_s << true;
    QTest::newRow("requisition") << u"LY"_s << false;
    QTest::newRow("department return") << u"LT"_s << false;
}

// The requisition windows search their pending list only when its tab is
// selected; the other kinds fill it as they open.
void TestDocwinKinds::pendingSearchAtOpening()
{
    QFETCH(QString, kindCode);
    QFETCH(bool, searched);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 50, 2, 2, 5);
    const DocumentKind &k = kind(kindCode.toLatin1().constData());
    newDocument(ctx, k, {{g1, 1, 5.0}});
    DocumentWindow w(ctx, k);
    open(w);
    QCOMPARE(w.pendingGrid()->hasRows(), searched);
    w.tabs()->setCurrentIndex(1);
    QCOMPARE(w.pendingGrid()->table().rows.size(), 1);
}

void TestDocwinKinds::requisitionRefusedByStockTest()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 5, 8, 10);
    addGoods(ctx, g2, 5, 8, 10);
    const DocumentKind &ly = kind("LY");
    const QString refused = newDocument(ctx, ly, {{g1, 3}, {g1, 3}}, u"2024-03-10"_s);

    DocumentWindow w(ctx, ly);
    open(w);
    QCOMPARE(w.findChild<QComboBox *>(u"comDept"_s)->currentText(), u"生产部"_s);
    QVERIFY(pickLines(w, {{g2, 2}}));
    // The total is the clerk's to overwrite; the saved header keeps it.
    QCOMPARE(w.totalEdit()->decimalValue(), Decimal(20));
    w.totalEdit()->setDecimalValue(Decimal(18));
    const QString posted = w.reservedNumber();
    QVERIFY(w.saveEntry());
    QCOMPARE(header(ctx, ly, u"ly_zje"_s, posted).toDouble(), 18.0);

    w.tabs()->setCurrentIndex(1);
    QCOMPARE(w.pendingGrid()->table().rows.size(), 2);
    w.postAllPending();
    QCOMPARE(header(ctx, ly, u"ly_status"_s, refused), u"0"_s);
    QCOMPARE(header(ctx, ly, u"ly_status"_s, posted), u"1"_s);
    QCOMPARE(stock(ctx, g1), 5.0);
    QCOMPARE(stock(ctx, g2), 3.0);
    QCOMPARE(m_prompter->shown.size(), 1);
    QCOMPARE(m_prompter->shown[0], refused + u"："_s + u"商品：10000001--商品10000001\r\n\r\n"_s
                                       + u"领用数量大于库存数量，不能领用！"_s);
    QCOMPARE(w.pendingGrid()->table().rows.size(), 1);
}

// A gain on one goods and a loss on another, posted and unposted: the
// stock follows the count and comes back.
void TestDocwinKinds::stockCountGainAndLoss()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 2);
    addGoods(ctx, g2, 5, 3);
    const DocumentKind &pd = kind("PD");
    EntryLines entry(ctx, pd);
    const QString number = entry.reserveNumber();
    entry.addLine(number, in(g1, 12), true);
    entry.addLine(number, in(g2, 3), true);

    DocumentWindow w(ctx, pd);
    open(w);
    QCOMPARE(w.findChild<QLabel *>(u"lkcsl"_s)->text(), u"15"_s);
    QCOMPARE(w.findChild<QLabel *>(u"lpdsl"_s)->text(), u"15"_s);
    const ViewTable &lines = w.entryGrid()->table();
    QCOMPARE(Decimal::fromVariant(lines.value(0, u"sl"_s)), Decimal(12)); // counted
    QCOMPARE(Decimal::fromVariant(lines.value(0, u"dj"_s)), Decimal(10)); // book
    QVERIFY(w.saveEntry());

    w.tabs()->setCurrentIndex(1);
    w.postAllPending();
    QCOMPARE(header(ctx, pd, u"pd_status"_s, number), u"1"_s);
    QCOMPARE(stock(ctx, g1), 12.0);
    QCOMPARE(stock(ctx, g2), 3.0);

    w.tabs()->setCurrentIndex(2);
    // A count has no summary view.
    QVERIFY(!w.findChild<QRadioButton *>(u"rb_View3"_s)->isVisibleTo(&w));
    QCOMPARE(w.queryGrid(DocumentView::Documents)->table().rows.size(), 1);
    w.unpostAll();
    QCOMPARE(header(ctx, pd, u"pd_status"_s, number), u"0"_s);
    QCOMPARE(stock(ctx, g1), 10.0);
    QCOMPARE(stock(ctx, g2), 5.0);
    QVERIFY(m_prompter->shown.isEmpty());
}

// Two pending counts: the newer posts first, so the older one finds later
// business and stays pending; its own text is what the batch shows.
void TestDocwinKinds::countRefusalsJoined()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 2);
    const DocumentKind &pd = kind("PD");
    const QString older = newDocument(ctx, pd, {{g1, 9}}, u"2024-01-10"_s);
    const QString newer = newDocument(ctx, pd, {{g1, 8}}, u"2024-02-10"_s);
    DocumentWindow w(ctx, pd);
    open(w);
    w.tabs()->setCurrentIndex(1);
    w.postAllPending();
    QCOMPARE(header(ctx, pd, u"pd_status"_s, newer), u"1"_s);
    QCOMPARE(header(ctx, pd, u"pd_status"_s, older), u"0"_s);
    QCOMPARE(m_prompter->shown,
             QStringList{u"在【2024-01-10】日期之后已发生业务，不能盘点，该盘点单 "_s + older + u" 已作废！"_s});
}

void TestDocwinKinds::closingSalesClearsHeldLines()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.db.runSql(u"insert into jxc_lsxssptemp (gl_djh, g_sn, ls_sl, ls_flag) values "
                  "('XS240101010001', 'A', 1, 'XS'), ('XS240101010002', 'A', 1, 'LY')"_s);
    DocumentWindow w(ctx, kind("XS"));
    open(w);
    w.reject();
    QVERIFY(!w.isVisible());
    QCOMPARE(text(ctx, u"select group_concat(ls_flag) from jxc_lsxssptemp"_s), u"LY"_s);
}

void TestDocwinKinds::importOpensTheKindsImport_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::newRow("sales") << u"XS"_s << u"TF_Spxs_Import"_s << u"单据导入"_s;
    QTest::newRow("counts") << u"PD"_s << u"TF_Kcpd_Import"_s << u"盘点数据导入"_s;
}

void TestDocwinKinds::importOpensTheKindsImport()
{
    QFETCH(QString, kindCode);
    QFETCH(QString, window);
    QFETCH(QString, button);
    TestHome home;
    Context &ctx = home.ctx();
    WindowRegistry registry;
    registerDocumentWindows(registry);
    DocumentWindow w(ctx, kind(kindCode.toLatin1().constData()));
    open(w);
    auto *b = w.findChild<QPushButton *>(u"btnInOut"_s);
    QCOMPARE(b->text(), button);
    QString opened;
    QVERIFY(onModal<DocumentImportWindow>([&] { b->click(); }, [&](DocumentImportWindow *d) {
        opened = QString::fromLatin1(d->metaObject()->className());
        QCOMPARE(d->entryNumber(), w.reservedNumber());
        d->reject();
    }));
    QCOMPARE(opened, window);
}

void TestDocwinKinds::purchaseReturnKeyword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("documents");
    QTest::addColumn<double>("summed"); // quantity of g1 in the summary
    // Two returns to the first supplier (2 and 3 of g1), one to the second (4).
    QTest::newRow("nothing typed") << QString() << 3 << 9.0;
    QTest::newRow("a supplier") << u"第二供货商"_s << 1 << 4.0;
    QTest::newRow("a number") << u"010001"_s << 1 << 2.0;
    QTest::newRow("number and supplier apart") << u"普通"_s << 2 << 5.0;
    QTest::newRow("neither") << u"无此单"_s << 0 << 0.0;
}

// The purchase return's one field ("供货商/单据号：") finds documents by
// either; the summary adds each line once.
void TestDocwinKinds::purchaseReturnKeyword()
{
    QFETCH(QString, typed);
    QFETCH(int, documents);
    QFETCH(double, summed);
    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(u"cs_ct"_s, u"0"_s);
    addGoods(ctx, g1, 50, 2);
    ctx.db.runSql(u"insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) values ('100002', '第二供货商', 'DEGHS', 0)"_s);
    const DocumentKind &ct = kind("CT");
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QStringList numbers;
    numbers << newDocument(ctx, ct, {{g1, 2, 1.0}}, today, {}, 1, u"100001"_s)
            << newDocument(ctx, ct, {{g1, 3, 1.0}}, today, {}, 1, u"100001"_s)
            << newDocument(ctx, ct, {{g1, 4, 1.0}}, today, {}, 1, u"100002"_s);
    DocumentPosting(ctx, ct).checkDj(numbers);

    DocumentWindow w(ctx, ct);
    open(w);
    w.tabs()->setCurrentIndex(2);
    auto *key = w.findChild<QLineEdit *>(u"tchkKey3"_s);
    QVERIFY(key);
    key->setText(typed);
    w.searchQuery();
    QCOMPARE(w.queryGrid(DocumentView::Documents)->table().rows.size(), documents);
    w.setView(DocumentView::ByGoods);
    const ViewTable &byGoods = w.queryGrid(DocumentView::ByGoods)->table();
    QCOMPARE(byGoods.sum(u"sl"_s), dec(summed));
    QCOMPARE(byGoods.rows.size(), documents > 0 ? 1 : 0);
}

// F2 on the query tab runs its search wherever the focus is in the tab.
void TestDocwinKinds::f2SearchesTheQueryTab()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(u"cs_ct"_s, u"0"_s);
    addGoods(ctx, g1, 50, 2);
    const DocumentKind &ct = kind("CT");
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    DocumentWindow w(ctx, ct);
    open(w);
    w.tabs()->setCurrentIndex(2);
    QVERIFY(!w.queryGrid(DocumentView::Documents)->hasRows());
    DocumentPosting(ctx, ct).checkDj(newDocument(ctx, ct, {{g1, 2, 1.0}}, today));
    w.queryGrid(DocumentView::Documents)->view()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(w.queryGrid(DocumentView::Documents)->table().rows.size(), 1);
    // The number is shown whole.
    QTableView *view = w.queryGrid(DocumentView::Documents)->view();
    const int djh = w.queryGrid(DocumentView::Documents)->table().column(u"djh"_s);
    const QString number = w.queryGrid(DocumentView::Documents)->table().text(0, u"djh"_s);
    QVERIFY(view->columnWidth(djh) > view->fontMetrics().horizontalAdvance(number));
}

void TestDocwinKinds::f2OnEveryKindsQueryTab_data()
{
    QTest::addColumn<QString>("kindCode");
    for (const DocumentKind *k : documentKinds())
        QTest::newRow(qPrintable(k->code)) << k->code;
}

// F2 typed into the focused document list of the query tab runs the query:
// a document posted after the tab was shown appears.
void TestDocwinKinds::f2OnEveryKindsQueryTab()
{
    QFETCH(QString, kindCode);
    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(u"cs_ct"_s, u"0"_s);
    ctx.settings.params.insert(u"cs_xt"_s, u"0"_s);
    addGoods(ctx, g1, 50, 2);
    const DocumentKind &k = *findDocumentKind(kindCode);
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    DocumentWindow w(ctx, k);
    open(w);
    w.tabs()->setCurrentIndex(2);
    QTableView *list = w.queryGrid(DocumentView::Documents)->view();
    QVERIFY(!w.queryGrid(DocumentView::Documents)->hasRows());
    // A sales return takes back goods that were sold.
    if (k.code == u"XT"_s)
        DocumentPosting(ctx, kind("XS")).checkDj(newDocument(ctx, kind("XS"), {{g1, 5, 3.0}}, today));
    DocumentPosting(ctx, k).checkDj(newDocument(ctx, k, {{g1, 2, 1.0}}, today));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    list->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    QCOMPARE(w.tabs()->currentIndex(), 2);
    QTest::keyClick(list, Qt::Key_F2);
    QCOMPARE(w.queryGrid(DocumentView::Documents)->table().rows.size(), 1);
}

// The sales picker's chosen goods show their amount whole, beside the
// discount columns, in the window as it opens.
void TestDocwinKinds::salePickerShowsChosenAmount()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 50, 2, 0, 12345.5);
    DocumentWindow w(ctx, kind("XS"));
    open(w);
    QVERIFY(onModal<GoodsPickerDialog>([&] { w.addOldGoods(); }, [&](GoodsPickerDialog *picker) {
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        picker->goodsGrid()->setCurrentRow(0);
        QVERIFY(onModal<DocLineDialog>([&] { picker->addFocused(); }, [&](DocLineDialog *d) {
            d->quantityEdit()->setDecimalValue(dec(800));
            d->confirm();
        }));
        DocViewGrid *chosen = picker->chosenGrid();
        QCOMPARE(chosen->table().rows.size(), 1);
        const int amount = chosen->table().column(u"ts_zje"_s);
        QVERIFY(amount >= 0);
        QCOMPARE(chosen->model()->headerData(amount, Qt::Horizontal).toString(), u"总金额"_s);
        QTableView *view = chosen->view();
        const int wanted = static_cast<QAbstractItemView *>(view)->sizeHintForColumn(amount);
        QVERIFY(!view->isColumnHidden(amount));
        QTRY_VERIFY(view->columnWidth(amount) >= wanted);
        QVERIFY(view->columnViewportPosition(amount) >= 0);
        QTRY_VERIFY(view->columnViewportPosition(amount) + wanted <= view->viewport()->width());
        picker->confirm();
    }));
}

void TestDocwinKinds::entryTabKeys_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect"); // the dialog it opens, "save", "close" or "none"
    const QString picker = u"GoodsPickerDialog"_s, kitDialog = u"KitIssueDialog"_s;
    struct Row
    {
        const char *kind;
        bool kit;
    };
    for (const Row &r : {Row{"XS", true}, Row{"XT", false}, Row{"LY", true}, Row{"LT", false}, Row{"PD", false}}) {
        const QString k = QString::fromLatin1(r.kind);
        QTest::addRow("%s F2", r.kind) << k << int(Qt::Key_F2) << picker;
        QTest::addRow("%s F3", r.kind) << k << int(Qt::Key_F3) << (r.kit ? kitDialog : u"none"_s);
        QTest::addRow("%s F5", r.kind) << k << int(Qt::Key_F5) << u"save"_s;
        QTest::addRow("%s Esc", r.kind) << k << int(Qt::Key_Escape) << u"close"_s;
        // F8 and F9 belong to the partner picker, which is not shown.
        QTest::addRow("%s F8", r.kind) << k << int(Qt::Key_F8) << u"none"_s;
        QTest::addRow("%s F9", r.kind) << k << int(Qt::Key_F9) << u"none"_s;
    }
}

// The keys of the entry tab, with one line entered and the partner picker
// hidden, on each window that the kinds open.
void TestDocwinKinds::entryTabKeys()
{
    QFETCH(QString, kindCode);
    QFETCH(int, key);
    QFETCH(QString, effect);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 100, 1, 1, 4);
    addKitOfTwoG1(ctx);
    const DocumentKind &k = kind(kindCode.toLatin1().constData());
    {
        EntryLines entry(ctx, k);
        entry.addLine(entry.reserveNumber(), in(g1, 2, 4.0), true);
    }
    DocumentWindow w(ctx, k);
    open(w);
    QCOMPARE(w.entryGrid()->table().rows.size(), 1);
    // Closing with the unsaved line: No drops it.
    m_prompter->answers = {Prompter::No};
    if (key == Qt::Key_F5)
        m_prompter->answers.clear();
    QString seen;
    onModal<QDialog>([&] { QTest::keyClick(w.entryGrid()->view(), Qt::Key(key)); },
                     [&](QDialog *d) { seen = QString::fromLatin1(d->metaObject()->className()); });
    const int saved = int(num(ctx, u"select count(*) from %1"_s.arg(k.headerTable)));
    if (seen.isEmpty())
        seen = saved ? u"save"_s : (w.isVisible() ? u"none"_s : u"close"_s);
    QCOMPARE(seen, effect);
    if (effect != u"save"_s)
        QCOMPARE(saved, 0);
}

void TestDocwinKinds::saveKeyOnOtherTabs_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("saves");
    for (int tab : {1, 2}) {
        QTest::addRow("XS tab %d", tab) << u"XS"_s << tab << true;
        QTest::addRow("LY tab %d", tab) << u"LY"_s << tab << true;
        QTest::addRow("XT tab %d", tab) << u"XT"_s << tab << false;
        QTest::addRow("PD tab %d", tab) << u"PD"_s << tab << false;
    }
}

// F5 on the pending or query tab: sales and requisitions save the entry
// document there too, after the save question; the others leave it.
void TestDocwinKinds::saveKeyOnOtherTabs()
{
    QFETCH(QString, kindCode);
    QFETCH(int, tab);
    QFETCH(bool, saves);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 100, 1, 1, 4);
    const DocumentKind &k = kind(kindCode.toLatin1().constData());
    {
        EntryLines entry(ctx, k);
        entry.addLine(entry.reserveNumber(), in(g1, 2, 4.0), true);
    }
    DocumentWindow w(ctx, k);
    open(w);
    w.tabs()->setCurrentIndex(tab);
    QCOMPARE(w.tabs()->currentIndex(), tab);
    m_prompter->asked.clear();
    QTest::keyClick(&w, Qt::Key_F5);
    const int saved = int(num(ctx, u"select count(*) from %1"_s.arg(k.headerTable)));
    QCOMPARE(saved, saves ? 1 : 0);
    QCOMPARE(m_prompter->asked.size(), saves ? 1 : 0);
    m_prompter->answers = {Prompter::No};
}

void TestDocwinKinds::enterWalk_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<QStringList>("fields"); // after the date, up to "保存(F5)"
    QTest::newRow("sale") << u"XS"_s << QStringList{u"tkh"_s, u"tssje"_s, u"comJsfs"_s, u"tnote"_s, u"btnOK"_s};
    QTest::newRow("sales return") << u"XT"_s << QStringList{u"tkh"_s, u"tssje"_s, u"tnote"_s, u"btnOK"_s};
    QTest::newRow("requisition") << u"LY"_s << QStringList{u"comDept"_s, u"tsfje"_s, u"tnote"_s, u"btnOK"_s};
    QTest::newRow("department return") << u"LT"_s
                                       << QStringList{u"comDept"_s, u"tsfje"_s, u"tnote"_s, u"btnOK"_s};
    QTest::newRow("count") << u"PD"_s << QStringList{u"tnote"_s, u"btnOK"_s};
}

// Enter walks the entry tab's fields to "保存(F5)" without opening the
// partner picker or stopping in the lines grid.

void TestDocwinKinds::enterWalk()
{
    QFETCH(QString, kindCode);
    QFETCH(QStringList, fields);
    TestHome home;
    Context &ctx = home.ctx();
    DocumentWindow w(ctx, kind(kindCode.toLatin1().constData()));
    open(w);
    auto *date = w.findChild<QDateEdit *>(u"dateCg"_s);
    date->setFocus();
    // Enter steps through the date's parts first.
    for (int i = 0; i < 3 && QApplication::focusWidget() == date; ++i)
        QTest::keyClick(date, Qt::Key_Return);
    QStringList walked;
    for (int i = 0; i < 8 && QApplication::focusWidget(); ++i) {
        QWidget *f = QApplication::focusWidget();
        walked << f->objectName();
        if (f->objectName() == u"btnOK"_s)
            break;
        QTest::keyClick(f, Qt::Key_Return);
    }
    QCOMPARE(walked, fields);
}

// The entry grid's footer adds amounts and quantities, never unit prices.
void TestDocwinKinds::footerLeavesPricesOut()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    const DocumentKind &cj = kind("CJ");
    EntryLines entry(ctx, cj);
    const QString number = entry.reserveNumber();
    entry.addLine(number, in(g1, 2, 10.0), true);
    entry.addLine(number, in(g2, 1, 80.0), true);
    DocumentWindow w(ctx, cj);
    open(w);
    QCOMPARE(w.entryGrid()->footerText(u"单价"_s), QString());
    QVERIFY(w.entryGrid()->footerText(u"总金额"_s).contains(u"100"_s));
    QVERIFY(w.entryGrid()->footerText(u"数量"_s).contains(u"3"_s));
}

QTEST_MAIN(TestDocwinKinds)
#include "tst_docwin_kinds.moc"
