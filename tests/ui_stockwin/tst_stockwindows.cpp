// The stock windows over a small posted ledger: the stock query's class
// filter and red rows, "查看明细" with its document filter, the stock alarm
// (also as the main window opens it after the login), and the two inventory
// reports showing the logic's rows under their bands.

#include "../documents/DocumentFixture.h"
#include "../ui/ScriptedPrompterGuard.h"

#include "core/SystemParameters.h"
#include "stock/InventoryReports.h"
#include "stock/StockQueries.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/WindowRegistry.h"
#include "ui/shell/TF_MainForm.h"
#include "ui/stockwin/StockWindowParts.h"
#include "ui/stockwin/StockWindows.h"
#include "ui/stockwin/TF_Jxchz.h"
#include "ui/stockwin/TF_Jxcmx.h"
#include "ui/stockwin/TF_Kcbj.h"
#include "ui/stockwin/TF_Kccx.h"
#include "ui/stockwin/TF_Kccx_Mx.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace docs;
using namespace stockwin;

namespace {

const QString A = u"10000001"_s;  // class 1000, below its minimum after March
const QString B = u"10000002"_s;  // sub-class 1000001, one receipt
const QString C = u"10000003"_s;  // class 1000, stock equal to its minimum, no movement
const QString Parent = u"1000"_s;
const QString Child = u"1000001"_s;

QString post(Context &ctx, const char *k, const QList<Line> &lines, const QString &date)
{
    const QString n = newDocument(ctx, kind(k), lines, date);
    DocumentPosting(ctx, kind(k)).checkDj(n);
    return n;
}

// A: opening 10 at 5, minimum 20; in March 2024 a purchase of 10 at 7, a
// purchase return of 5, a count down to 9 and a sale of 1: stock 8.
// B: a purchase of 2 at 3, minimum 0. C: opening 7 at 2, minimum 7.
void buildLedger(Context &ctx)
{
    ctx.db.runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values (?, '五金', 1, 2)"_s, {Parent});
    ctx.db.runSql(u"insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values (?, '螺丝', 2, 3)"_s, {Child});
    addGoods(ctx, A, 10, 5, 5, 10);
    addGoods(ctx, B, 0, 0, 3, 4);
    addGoods(ctx, C, 7, 2, 2, 3);
    ctx.db.runSql(u"update jxc_goods set gc_sn = ?, g_zdkc = 20 where g_sn = ?"_s, {Parent, A});
    ctx.db.runSql(u"update jxc_goods set gc_sn = ?, g_zdkc = 7 where g_sn = ?"_s, {Parent, C});
    ctx.db.runSql(u"update jxc_goods set gc_sn = ?, gg_name = 'M6', g_zdkc = 0 where g_sn = ?"_s, {Child, B});
    pickerHistory(ctx, A);
    post(ctx, "CJ", {{A, 10, 7.0}}, u"2024-03-01"_s);
    post(ctx, "CJ", {{B, 2, 3.0}}, u"2024-03-02"_s);
    post(ctx, "CT", {{A, 5, 7.0}}, u"2024-03-05"_s);
    post(ctx, "PD", {{A, 9}}, u"2024-03-15"_s);
    post(ctx, "XS", {{A, 1, 10.0}}, u"2024-03-20"_s);
}

// One column of the grid's shown rows, as texts of its values.
QStringList column(const DataGrid *grid, const QString &name)
{
    QStringList out;
    const QAbstractItemModel *shown = grid->view()->model();
    for (int i = 0; i < shown->rowCount(); ++i) {
        const int row = grid->filterModel()->mapToSource(shown->index(i, 0)).row();
        const QVariant v = grid->value(row, name);
        out << (v.typeId() == QMetaType::Double ? Decimal::fromDouble(v.toDouble()).value().toString() : v.toString());
    }
    return out;
}

QStringList decimals(const QList<Decimal> &values)
{
    QStringList out;
    for (const Decimal &v : values)
        out << v.toString();
    return out;
}

} // namespace

class TestStockWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_prompter = m_guard.install();
        m_home = std::make_unique<TestHome>();
        buildLedger(m_home->ctx());
    }
    void cleanup()
    {
        m_home.reset();
        QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->shown.join(u'|')));
        m_guard.restore();
    }

    void queryFiltersByClassAndMarksRowsBelowMinimum_data();
    void queryFiltersByClassAndMarksRowsBelowMinimum();
    void queryKeyNarrowsLoadedRows();
    void queryReadsPagesButFootsTheWholeList();
    void movementsFollowTheDocumentFilter();
    void alarmOpensAfterLoginWithRowsStrictlyBelow();
    void summaryShowsTheLogicRows_data();
    void summaryShowsTheLogicRows();
    void detailShowsReturnsOnTheOutboundSide();
    void documentNumbersShowWhole_data();
    void documentNumbersShowWhole();

private:
    ScriptedPrompterGuard m_guard;
    ScriptedPrompter *m_prompter = nullptr;
    std::unique_ptr<TestHome> m_home;
};

void TestStockWindows::queryFiltersByClassAndMarksRowsBelowMinimum_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QStringList>("codes");
    // The root lists every goods, the disabled discount goods too; a class
    // lists its sub-classes' goods.
    QTest::newRow("root") << QString() << QStringList{u"00000000"_s, A, B, C};
    QTest::newRow("parent takes its sub-class") << Parent << QStringList{A, B, C};
    QTest::newRow("sub-class") << Child << QStringList{B};
}

void TestStockWindows::queryFiltersByClassAndMarksRowsBelowMinimum()
{
    QFETCH(QString, cls);
    QFETCH(QStringList, codes);
    TF_Kccx w(m_home->ctx());
    w.show();
    QVERIFY(w.classPanel()->select(cls));
    w.classPanel()->confirm();
    QCOMPARE(column(w.grid(), u"商品编号"_s), codes);
    QVERIFY(!w.classPanel()->isVisible());
    if (!cls.isEmpty())
        QCOMPARE(w.classEdit()->text(), cls == Parent ? u"五金"_s : u"螺丝"_s);

    // Only A (8 < 20) is red: C's stock equals its minimum.
    QStringList marked;
    for (int row = 0; row < w.grid()->rowCount(); ++row)
        if (w.rowMarked(row))
            marked << w.grid()->value(row, u"商品编号"_s).toString();
    QCOMPARE(marked, codes.contains(A) ? QStringList{A} : QStringList{});
    const QVariant red = w.grid()->model()->index(codes.indexOf(A), 0).data(Qt::ForegroundRole);
    if (codes.contains(A))
        QCOMPARE(red.value<QBrush>().color(), attentionBrush(w.grid()->view()).color());
    QCOMPARE(w.grid()->sum(u"当前库存"_s), stockQueryTotal(w.rows()));

    // "禁用" is a check mark as in the goods list, never "True"/"False".
    const QAbstractItemModel *m = w.grid()->model();
    int disabled = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == u"禁用"_s)
            disabled = c;
    QVERIFY(disabled >= 0);
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex cell = m->index(row, disabled);
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), QString());
        const bool off = w.grid()->value(row, u"商品编号"_s).toString() == u"00000000"_s;
        QCOMPARE(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), off ? Qt::Checked : Qt::Unchecked);
    }
}

void TestStockWindows::queryKeyNarrowsLoadedRows()
{
    TF_Kccx w(m_home->ctx());
    w.show();
    QTest::keyClicks(w.keyEdit(), u"M6"_s);
    QCOMPARE(column(w.grid(), u"商品编号"_s), QStringList{B});
    QCOMPARE(w.grid()->footerText(u"商品编号"_s), u"记录数：1"_s);
    // The search itself takes the key and clears the grid's filter.
    w.search();
    QCOMPARE(w.grid()->filterModel()->filterKey(), QString());
    QCOMPARE(column(w.grid(), u"商品编号"_s), QStringList{B});
}

// More goods than a page: the grid starts with one page, the footer counts
// and sums every goods; scrolling reads the next page; the key filter, print
// and export work on the whole list.
void TestStockWindows::queryReadsPagesButFootsTheWholeList()
{
    Context &ctx = m_home->ctx();
    const int extra = kStockQueryPage + 50;
    {
        Transaction tx(ctx.db);
        for (int i = 0; i < extra; ++i)
            ctx.db.runSql(u"insert into jxc_goods (g_sn, g_name, g_kc) values (?, ?, 0.5)"_s,
                          {u"2%1"_s.arg(i, 7, 10, QLatin1Char('0')), u"件%1"_s.arg(i)});
        tx.commit();
    }
    const int all = extra + 4;  // with A, B, C and the fixture's goods 00000000
    const StockQueryList list = stockQueryList(ctx, QString(), QString());
    QCOMPARE(list.goods.size(), all);

    TF_Kccx w(ctx);
    w.show();
    QCOMPARE(w.grid()->rowCount(), kStockQueryPage);
    QCOMPARE(w.grid()->footerText(u"商品编号"_s), u"记录数：%1"_s.arg(all));
    const QString stockFooter = w.grid()->footerText(u"当前库存"_s);
    QCOMPARE(list.stock, stockQueryTotal(stockQuery(ctx, QString(), QString())));

    w.grid()->view()->scrollToBottom();
    QTRY_COMPARE(w.grid()->rowCount(), all);
    QCOMPARE(w.grid()->sum(u"当前库存"_s), list.stock);
    QCOMPARE(w.grid()->footerText(u"当前库存"_s), stockFooter);

    w.search();
    QCOMPARE(w.grid()->rowCount(), kStockQueryPage);
    // One goods of the second page matches the key: it is found.
    QTest::keyClicks(w.keyEdit(), u"0249"_s);
    QCOMPARE(column(w.grid(), u"商品编号"_s), QStringList{u"20000249"_s});
    QCOMPARE(w.grid()->footerText(u"商品编号"_s), u"记录数：1"_s);
    // Cleared, the footer is the whole list's again.
    w.keyEdit()->clear();
    QTest::keyClick(w.keyEdit(), Qt::Key_Backspace);
    QCOMPARE(w.grid()->footerText(u"商品编号"_s), u"记录数：%1"_s.arg(all));

    // Export writes every goods, not the page read.
    w.search();
    int exported = 0;
    w.grid()->setExportHandler([&](DataGrid &grid, QWidget *) { exported = grid.sheetData().rows.size(); });
    w.exportList();
    QCOMPARE(exported, all);
}

void TestStockWindows::movementsFollowTheDocumentFilter()
{
    Context &ctx = m_home->ctx();
    TF_Kccx w(ctx);
    w.show();
    for (int row = 0; row < w.rows().size(); ++row)
        if (w.rows().at(row).code == A)
            w.grid()->setCurrentRow(row);
    QCOMPARE(w.grid()->value(w.grid()->currentRow(), u"商品编号"_s).toString(), A);
    TF_Kccx_Mx *mx = w.showMovements(false);
    QVERIFY(mx);
    QCOMPARE(mx->goods(), A);
    QCOMPARE(mx->windowTitle(), u"商品库存明细表(商品10000001)"_s);

    mx->dates()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    mx->search();
    // Newest first; the count row is listed, the undated opening row never.
    // Each row shows its change of the stock: the sale of 1 takes 1 away.
    QCOMPARE(column(mx->grid(), u"开单日期"_s),
             (QStringList{u"2024-03-20"_s, u"2024-03-15"_s, u"2024-03-05"_s, u"2024-03-01"_s}));
    QCOMPARE(column(mx->grid(), u"数量"_s), (QStringList{u"-1"_s, u"-6"_s, u"-5"_s, u"10"_s}));
    QCOMPARE(mx->grid()->sum(u"数量"_s), Decimal(-2));
    QStringList logic;
    for (const StockMovementRow &r : stockMovements(ctx, A, u"2024-03-01"_s, u"2024-03-31"_s))
        logic << r.number;
    QCOMPARE(column(mx->grid(), u"单据号"_s), logic);

    // "退货出库单(&S)" keeps the purchase return; no entry picks count rows.
    QStringList flags;
    for (QAction *a : mx->filterMenu()->actions()) {
        flags << a->data().toString();
        if (a->data().toString() == u"ct"_s)
            a->trigger();
    }
    QVERIFY(!flags.contains(u"pd"_s) && !flags.contains(u"qc"_s));
    QCOMPARE(column(mx->grid(), u"数量"_s), QStringList{u"-5"_s});
    QCOMPARE(mx->grid()->sum(u"数量"_s), Decimal(-5));
    mx->filterMenu()->actions().last()->trigger();  // "所有单据(&Z)"
    QCOMPARE(mx->grid()->rowCount(), 4);
    mx->filterFlag(u"ct"_s);
    mx->search();  // a new search drops the filter
    QCOMPARE(mx->grid()->rowCount(), 4);
    mx->close();
}

void TestStockWindows::alarmOpensAfterLoginWithRowsStrictlyBelow()
{
    Context &ctx = m_home->ctx();
    // C's stock equals its minimum and is not alarmed; B with minimum 0 only
    // when negative.
    ctx.db.runSql(u"update jxc_xtcs set cs_mryt = 0, cs_tx = 1"_s);
    loadSystemParameters(ctx);
    TF_MainForm form(ctx);
    form.registry().clear();
    registerStockWindows(form.registry());
    QStringList opened, listed;
    form.setModalRunner([&](QDialog *d) {
        opened << d->objectName();
        if (auto *alarm = qobject_cast<TF_Kcbj *>(d)) {
            alarm->show();
            listed = column(alarm->grid(), u"商品编号"_s);
            alarm->close();
        }
    });
    form.startupTimer()->start(1);
    QTRY_VERIFY(!form.startupTimer()->isActive());
    QCOMPARE(opened, QStringList{u"TF_Kcbj"_s});
    QCOMPARE(listed, QStringList{A});

    ctx.db.runSql(u"update jxc_goods set g_kc = -0.0001 where g_sn = ?"_s, {B});
    TF_Kcbj w(ctx);
    w.show();
    // Lowest stock first; the footer counts the rows.
    QCOMPARE(column(w.grid(), u"商品编号"_s), (QStringList{B, A}));
    QCOMPARE(w.grid()->footerText(u"商品编号"_s), u"单据合计：2"_s);
    w.keyEdit()->setText(u"M6"_s);
    w.search();
    QCOMPARE(column(w.grid(), u"商品编号"_s), QStringList{B});
    // Typed punctuation never reaches the key.
    w.keyEdit()->clear();
    QTest::keyClicks(w.keyEdit(), u"M'6"_s);
    QCOMPARE(w.keyEdit()->text(), u"M6"_s);
}

void TestStockWindows::summaryShowsTheLogicRows_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("codes");
    // Only goods moved in the period, and only those filed directly under the class.
    QTest::newRow("root, March") << QString() << u"2024-03-01"_s << QStringList{A, B};
    QTest::newRow("parent leaves out its sub-class") << Parent << u"2024-03-01"_s << QStringList{A};
    QTest::newRow("sub-class") << Child << u"2024-03-01"_s << QStringList{B};
    QTest::newRow("after B's receipt") << QString() << u"2024-03-03"_s << QStringList{A};
}

void TestStockWindows::summaryShowsTheLogicRows()
{
    QFETCH(QString, cls);
    QFETCH(QString, from);
    QFETCH(QStringList, codes);
    Context &ctx = m_home->ctx();
    TF_Jxchz w(ctx);
    w.show();
    w.dates()->setRange(QDate::fromString(from, Qt::ISODate), QDate(2024, 3, 31));
    QVERIFY(w.classPanel()->select(cls));
    w.classPanel()->confirm();
    QCOMPARE(column(w.grid(), u"商品编号"_s), codes);

    const QList<InventorySummaryRow> rows = inventorySummary(ctx, {from, u"2024-03-31"_s, cls, {}});
    const QStringList headings{u"上期结存数量"_s, u"上期结存金额"_s, u"本期入库数量"_s, u"本期入库金额"_s,
                               u"本期出库数量"_s, u"本期出库金额"_s, u"期末存量数量"_s, u"期末存量金额"_s};
    for (int c = 0; c < headings.size(); ++c) {
        QList<Decimal> expected;
        for (const InventorySummaryRow &r : rows)
            expected << QList<Decimal>{r.openingQuantity, r.openingAmount, r.inQuantity, r.inAmount,
                                       r.outQuantity,     r.outAmount,     r.closingQuantity, r.closingAmount}
                            .at(c);
        QCOMPARE(column(w.grid(), headings[c]), decimals(expected));
    }
    // A in March by hand: 10 at 5 before; 10 in; 5 + 6 (the count that
    // lowered the stock) + 1 out; 8 left.
    if (codes.first() == A && from == u"2024-03-01"_s)
        QCOMPARE((QStringList{column(w.grid(), headings[0]).first(), column(w.grid(), headings[2]).first(),
                              column(w.grid(), headings[4]).first(), column(w.grid(), headings[6]).first()}),
                 (QStringList{u"10"_s, u"10"_s, u"12"_s, u"8"_s}));
    const InventorySummaryTotals t = inventorySummaryTotals(rows);
    QCOMPARE(w.grid()->sum(headings[7]), t.closingAmount);
    QCOMPARE(w.header()->bandOf(w.grid()->columnOf(headings[2])), u"本期入库"_s);
}

void TestStockWindows::detailShowsReturnsOnTheOutboundSide()
{
    Context &ctx = m_home->ctx();
    TF_Jxcmx w(ctx);
    w.show();
    w.dates()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.keyEdit()->setText(A);
    w.run();
    QCOMPARE(column(w.grid(), u"单据类型"_s),
             (QStringList{u"采购入库单"_s, u"采购退货单"_s, u"库存盘点单"_s, u"商品销售单"_s}));
    // The return of 5 shows 5 out; the count that lowered the stock keeps its sign inbound.
    QCOMPARE(column(w.grid(), u"出库数量"_s), (QStringList{u"0"_s, u"5"_s, u"0"_s, u"1"_s}));
    QCOMPARE(column(w.grid(), u"入库数量"_s), (QStringList{u"10"_s, u"0"_s, u"-6"_s, u"0"_s}));
    QCOMPARE(column(w.grid(), u"结存数量"_s), (QStringList{u"20"_s, u"15"_s, u"9"_s, u"8"_s}));
    QStringList logic;
    for (const InventoryDetailRow &r : inventoryDetail(ctx, w.filter()))
        logic << r.number;
    QCOMPARE(column(w.grid(), u"单据号"_s), logic);
    QCOMPARE(w.grid()->sum(u"出库数量"_s), Decimal(6));
    QCOMPARE(w.grid()->footerText(u"商品类别"_s), u"记录数：4"_s);

    // The header shows "数量" under the "出库" band.
    const int out = w.grid()->columnOf(u"出库数量"_s);
    QCOMPARE(w.header()->bandOf(out), u"出库"_s);
    QCOMPARE(w.grid()->model()->headerData(out, Qt::Horizontal, Qt::UserRole).toString(), u"数量"_s);

    // A showing starts over with this month, where the fixture has no rows.
    w.hide();
    w.show();
    QCOMPARE(w.keyEdit()->text(), QString());
    QCOMPARE(w.grid()->rowCount(), 0);
}

void TestStockWindows::documentNumbersShowWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("inventory detail") << u"TF_Jxcmx"_s;
    QTest::newRow("stock movements") << u"TF_Kccx_Mx"_s;
}

void TestStockWindows::documentNumbersShowWhole()
{
    QFETCH(QString, window);
    Context &ctx = m_home->ctx();
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    std::unique_ptr<QDialog> w;
    DataGrid *grid = nullptr;
    if (window == u"TF_Jxcmx"_s) {
        auto *detail = new TF_Jxcmx(ctx);
        w.reset(detail);
        detail->show();
        detail->dates()->setRange(from, to);
        detail->run();
        grid = detail->grid();
    } else {
        auto *movements = new TF_Kccx_Mx(ctx);
        w.reset(movements);
        movements->setGoods(A, u"A"_s);
        movements->show();
        movements->dates()->setRange(from, to);
        movements->search();
        grid = movements->grid();
    }
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    QVERIFY(grid->rowCount() > 0);
    const QString number = grid->value(0, u"单据号"_s).toString();
    QCOMPARE(number.size(), 14);
    // The delegate leaves a margin on either side of the text.
    const QTableView *view = grid->view();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = view->fontMetrics().horizontalAdvance(number) + 2 * margin;
    const int width = view->columnWidth(grid->columnOf(u"单据号"_s));
    QVERIFY2(width >= room, qPrintable(u"%1 < %2"_s.arg(width).arg(room)));
}

QTEST_MAIN(TestStockWindows)
#include "tst_stockwindows.moc"
