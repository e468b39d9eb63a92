/*
 * Checks the shared widgets of the windows one at a time: the quick-date bar, the filtering grid
 * with its footer and export, the number texts and edits, Enter navigation, the question box and
 * the combo fillers. A table-driven case comes as two slots, where the one ending in _data fills
 * columns that its partner fetches by the same names, once per row. The tests share no state:
 * widgets, models and any TestHome are built inside the slot that uses them. Where focus or column
 * widths matter, the window is first shown and waited for, because focus and layout settle only
 * then.
 */
#include "ScriptedPrompterGuard.h"
#include "TestHome.h"
#include "core/Errors.h"
#include "spreadsheet/WorkbookReader.h"
#include "ui/common/ComboFill.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/GridDelegates.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/common/WindowRegistry.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// Three rows chosen so that later figures can be worked out by hand: quantities 2 + 5 + 1.5 = 8.5,
// amounts 1200.5 + 75.25 - 20 = 1255.75. The codes overlap on purpose: two share the start
// 1000000, and the digit 2 occurs in two of them. The parent owns the model.
QStandardItemModel *goodsModel(QObject *parent)
{
    auto *m = new QStandardItemModel(0, 4, parent);
    m->setHorizontalHeaderLabels({u"商品编号"_s, u"商品名称"_s, u"数量"_s, u"总金额"_s});
    const struct { const char16_t *code, *name; double qty, amount; } rows[] = {
        {u"10000001", u"华硕主板", 2, 1200.5},
        {u"10000002", u"Mouse 鼠标", 5, 75.25},
        {u"20000001", u"键盘", 1.5, -20},
    };
    for (const auto &r : rows) {
        QList<QStandardItem *> items;
        items << new QStandardItem(QString::fromUtf16(r.code)) << new QStandardItem(QString::fromUtf16(r.name));
        auto *q = new QStandardItem;
        // The number is set as data, not passed as text, so the cell holds a double. The sheet
        // test relies on this when it asks for the type of an exported amount.
        q->setData(r.qty, Qt::EditRole);
        auto *a = new QStandardItem;
        a->setData(r.amount, Qt::EditRole);
        items << q << a;
        m->appendRow(items);
    }
    return m;
}
} // namespace

// QTest runs each private slot as a test, apart from reserved names such as those ending in _data,
// so helpers stay outside the class. A _data slot must keep its partner's name plus the suffix or
// its rows are not found.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void quickDates_data();
    void quickDates();
    void quickDateMenuSetsRangeAndSignals();

    void gridFilter_data();
    void gridFilter();
    void gridFooterCountAndSums();
    void gridFetchesEveryQueryRow();
    void gridLeavesPagedModelToScrollAndShowsOwnersTotals();
    void gridSheetDataKeepsNumbersAndShownColumns();
    void gridFootsRowsAddedOneByOneOnce();
    void gridSizesColumnsToTheRowsOnScreen();
    void workingWindowOpensWithinItsOwner();

    void numberDelegateTexts_data();
    void numberDelegateTexts();
    void moneyEditFormats();
    void numberEditRefusesBadNumbers_data();
    void numberEditRefusesBadNumbers();

    void inputFilterDiscardsPunctuation();
    void enterMovesToNextField();
    void enterPressesFocusedButton();
    void enterLeavesDateFieldAtOnce_data();
    void enterLeavesDateFieldAtOnce();
    void enterWalksThroughDateRangeBar();

    void questionBoxCaption_data();
    void questionBoxCaption();

    void comboFillers();
    void comboRejectsBadNamesAndNoChoice();
};

// The day is handed in as "today", so the expected ranges stay fixed whenever the test runs.
// "entry" is the position in the list, which means that reordering the menu breaks these rows.
void TestWidgets::quickDates_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");

    const QDate d(2024, 3, 15);
    QTest::newRow("today") << d << 0 << u"今天(&T)"_s << d << d;
    QTest::newRow("yesterday") << d << 1 << u"昨天(&U)"_s << QDate(2024, 3, 14) << QDate(2024, 3, 14);
    QTest::newRow("day before") << d << 2 << u"前天(&V)"_s << QDate(2024, 3, 13) << QDate(2024, 3, 13);
    // The start is today less seven days, so with both ends counted the range spans eight dates, 8
    // to 15 March.
    QTest::newRow("seven days") << d << 3 << u"最近七天(&W)"_s << QDate(2024, 3, 8) << d;
    // The range starts on the first of the month before, not on the same day one month back: 15
    // March gives 1 February.
    QTest::newRow("last month") << d << 4 << u"最近一月(&X)"_s << QDate(2024, 2, 1) << d;
    QTest::newRow("this month") << d << 5 << u"本月(&Y)"_s << QDate(2024, 3, 1) << d;
    // A whole calendar month that ends on its own last day, not today; in 2024 February has 29
    // days.
    QTest::newRow("previous month, leap February") << d << 6 << u"上月(&Z)"_s << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("all time") << d << 7 << u"所有时间(&A)"_s << QDate(2010, 1, 1) << d;

    const QDate jan(2025, 1, 2);
    // Entry 2 goes back two days, so 2 January reaches 31 December of the year before; one day
    // back would still be in January.
    QTest::newRow("yesterday over a year end") << jan << 2 << u"前天(&V)"_s << QDate(2024, 12, 31) << QDate(2024, 12, 31);
    QTest::newRow("last month over a year end") << jan << 4 << u"最近一月(&X)"_s << QDate(2024, 12, 1) << jan;
    QTest::newRow("previous month over a year end") << jan << 6 << u"上月(&Z)"_s << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    // On the first of a month the range shrinks to a single day instead of turning empty or
    // reversed.
    const QDate first(2024, 5, 1);
    QTest::newRow("this month on its first day") << first << 5 << u"本月(&Y)"_s << first << first;
}

void TestWidgets::quickDates()
{
    QFETCH(QDate, today);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const QList<QuickDateEntry> entries = quickDateEntries(today);
    // Checked before the at() calls, which need an index inside the list; a failed QCOMPARE leaves
    // the slot at once.
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries.at(entry).text, text);
    QCOMPARE(entries.at(entry).from, from);
    QCOMPARE(entries.at(entry).to, to);
}

void TestWidgets::quickDateMenuSetsRangeAndSignals()
{
    DateRangeBar bar;
    QSignalSpy chosen(&bar, &DateRangeBar::quickDateChosen);
    QStringList texts;
    for (QAction *a : bar.menu()->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{u"今天(&T)"_s, u"昨天(&U)"_s, u"前天(&V)"_s, u"最近七天(&W)"_s, u"最近一月(&X)"_s,
                                 u"本月(&Y)"_s, u"上月(&Z)"_s, u"所有时间(&A)"_s}));

    // The action is triggered as a click in the menu would do it, so the wiring from menu to range
    // and signal is covered too. Position 7 is the entry for all time, with its fixed start in
    // 2010.
    bar.menu()->actions().at(7)->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(bar.fromText(), u"2010-01-01"_s);
    QCOMPARE(bar.to(), QDate::currentDate());
    // The upper bound carries the last second of the day. Compared as text, a bare date sorts
    // before a date with a time on that same day, so records of the last day would drop out.
    QCOMPARE(bar.toBound(), QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s);

    // The direct call takes its own day and also signals, hence the second count. From 10 March
    // 2023 the previous month ends on the 28th, as 2023 is no leap year.
    bar.chooseQuickDate(6, QDate(2023, 3, 10));
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(bar.fromText(), u"2023-02-01"_s);
    QCOMPARE(bar.toText(), u"2023-02-28"_s);
}

void TestWidgets::gridFilter_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("codes");

    const QStringList both{u"商品编号"_s, u"商品名称"_s};
    QTest::newRow("empty key keeps all") << both << QString() << QStringList{u"10000001"_s, u"10000002"_s, u"20000001"_s};
    QTest::newRow("code part") << both << u"1000000"_s << QStringList{u"10000001"_s, u"10000002"_s};
    QTest::newRow("name part") << both << u"键"_s << QStringList{u"20000001"_s};
    // The 2 ends one code and begins another, while 10000001 has none, so a match may sit anywhere
    // in the text.
    QTest::newRow("either column") << both << u"2"_s << QStringList{u"10000002"_s, u"20000001"_s};
    QTest::newRow("case-insensitive") << both << u"mouse"_s << QStringList{u"10000002"_s};
    // The key occurs in two codes, but only the name column is searched, so nothing is left.
    QTest::newRow("only the named columns") << QStringList{u"商品名称"_s} << u"1000"_s << QStringList{};
    QTest::newRow("no match") << both << u"显示器"_s << QStringList{};
}

void TestWidgets::gridFilter()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, key);
    QFETCH(QStringList, codes);
    DataGrid grid;
    grid.setModel(goodsModel(&grid));
    grid.setFilterColumns(columns);
    grid.setFilterText(key);
    QStringList shown;
    // Rows are read through the filter model, as the grid shows them; the source model still holds
    // all three.
    for (int r = 0; r < grid.rowCount(); ++r)
        shown << grid.filterModel()->index(r, 0).data().toString();
    QCOMPARE(shown, codes);
    // The count follows the filtered rows, down to a zero when nothing matches.
    QCOMPARE(grid.footerText(u"商品编号"_s), u"记录数：%1"_s.arg(codes.size()));
}

void TestWidgets::gridFooterCountAndSums()
{
    DataGrid grid;
    grid.setModel(goodsModel(&grid));
    grid.setMoneyColumns({u"总金额"_s}, 2);
    grid.setQtyColumns({u"数量"_s}, 3);
    grid.setSumColumns({u"数量"_s, u"总金额"_s});
    QCOMPARE(grid.footerText(u"商品编号"_s), u"记录数：3"_s);
    // Compared as a Decimal, so the sum has to be exact and not merely look right after
    // formatting.
    QCOMPARE(grid.sum(u"总金额"_s), Decimal::parse(u"1255.75"_s));
    QCOMPARE(grid.footerText(u"总金额"_s), u"1255.75"_s);
    QCOMPARE(grid.footerText(u"数量"_s), u"8.500"_s);

    // The footer follows the filter and the model.
    grid.setFilterColumns({u"商品名称"_s});
    // Only the third row passes, with its amount of -20; the footer must show a negative sum with
    // the same two decimals.
    grid.setFilterText(u"键盘"_s);
    QCOMPARE(grid.footerText(u"商品编号"_s), u"记录数：1"_s);
    QCOMPARE(grid.footerText(u"总金额"_s), u"-20.00"_s);
    grid.setFilterText(QString());
    // The row goes from the source model, not through the grid, so the footer has to react to the
    // model's own signals. What remains is 75.25 - 20 = 55.25.
    static_cast<QStandardItemModel *>(grid.model())->removeRow(0);
    QCOMPARE(grid.footerText(u"商品编号"_s), u"记录数：2"_s);

    // Money sums follow the summary format when the setting asks for more decimals.
    grid.setMoneyColumns({u"总金额"_s}, 4);
    QCOMPARE(grid.footerText(u"总金额"_s), u"55.2500"_s);

    // Another caption under another column (the stock alarm's footer).
    grid.setCountCaption(u"单据合计："_s, u"商品名称"_s);
    // The count caption moves to the named column, and the footer cell it stood in before must
    // turn empty.
    QCOMPARE(grid.footerText(u"商品名称"_s), u"单据合计：2"_s);
    QCOMPARE(grid.footerText(u"商品编号"_s), QString());
}

// QSqlQueryModel reads a result in batches of 256 rows when the driver cannot tell its size. With
// 600 rows, a grid that stopped after the first batch would show too few and count too few.
void TestWidgets::gridFetchesEveryQueryRow()
{
    TestHome home;
    Database &db = home.db();
    {
        // One transaction covers all 600 inserts, and the block ends it before the model runs its
        // query.
        Transaction tx(db);
        for (int i = 0; i < 600; ++i)
            db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)"_s,
                      {u"2024-01-01 10:00:00"_s, u"admin"_s, u"note %1"_s.arg(i)});
        tx.commit();
    }
    QSqlQueryModel model;
    model.setQuery(u"select log_time, a_name, log_note from jxc_log order by id"_s, db.connection());
    model.setHeaderData(2, Qt::Horizontal, u"内容"_s);
    DataGrid grid;
    grid.setModel(&model);
    QCOMPARE(grid.rowCount(), 600);
    QCOMPARE(grid.footerText(u"log_time"_s), u"记录数：600"_s);
    // Column 2 is found by the heading set above. A column without one reports its field name as
    // heading, which is how a_name is found.
    QCOMPARE(grid.columnOf(u"内容"_s), 2);
    QCOMPARE(grid.columnOf(u"a_name"_s), 1);
}

namespace {
// Hands out `total` numbered rows `page` at a time, as a paged model does.
class PagedModel : public QAbstractTableModel
{
public:
    // Starts with no rows loaded: the first page comes only with a fetchMore, whether from the
    // grid, the view or the test. The page size must be above zero or loading would never advance.
    PagedModel(int total, int page, QObject *parent) : QAbstractTableModel(parent), m_total(total), m_page(page) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_loaded; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // The amount is the row number counted from 1, so n loaded rows sum to n(n+1)/2: 55 for
        // the first ten and 325 for all 25.
        return index.column() == 0 ? QVariant(u"行%1"_s.arg(index.row())) : QVariant(double(index.row() + 1));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? u"单据号"_s : u"总金额"_s;
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_loaded < m_total; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        // The last page may be short: 25 rows at 10 a page load as 10, 10 and 5. Call this only
        // while canFetchMore is true; with nothing left n would be 0, and beginInsertRows would
        // get a last row before its first.
        const int n = std::min(m_page, m_total - m_loaded);
        beginInsertRows({}, m_loaded, m_loaded + n - 1);
        m_loaded += n;
        endInsertRows();
    }
    void restart()
    {
        // A reset drops back to no rows at all, as a new query would. Whoever listens must fetch
        // again to see any.
        beginResetModel();
        m_loaded = 0;
        endResetModel();
    }

private:
    int m_total, m_page, m_loaded = 0;
};
} // namespace

void TestWidgets::gridLeavesPagedModelToScrollAndShowsOwnersTotals()
{
    // By default every page is read, on setting and on a reset.
    {
        DataGrid grid;
        auto *model = new PagedModel(25, 10, &grid);
        grid.setModel(model);
        QCOMPARE(grid.rowCount(), 25);
        // The reset empties the model, so 25 rows afterwards prove that the grid read all three
        // pages anew.
        model->restart();
        QCOMPARE(grid.rowCount(), 25);
        QCOMPARE(grid.footerText(u"单据号"_s), u"记录数：25"_s);
    }

    DataGrid grid;
    // Has to come before setModel, which otherwise reads on to the last page at once.
    grid.setFetchAll(false);
    auto *model = new PagedModel(25, 10, &grid);
    grid.setSumColumns({u"总金额"_s});
    // With fetching left to the owner, the test plays that part and loads the first page itself.
    // The grid must leave the count at 10.
    model->fetchMore({});
    grid.setModel(model);
    QCOMPARE(grid.rowCount(), 10);
    model->restart();
    model->fetchMore({});
    QCOMPARE(grid.rowCount(), 10);
    // Without the owner's totals the footer covers the loaded rows (1..10).
    QCOMPARE(grid.footerText(u"总金额"_s), u"55"_s);

    // The owner's totals stand for every row, whatever page is loaded.
    grid.setFooterTotals(25, {{u"总金额"_s, Decimal(325)}});
    // The count and sum now come from the owner: 25 rows and 325, although only ten rows are
    // loaded.
    QCOMPARE(grid.footerText(u"单据号"_s), u"记录数：25"_s);
    QCOMPARE(grid.footerText(u"总金额"_s), u"325"_s);
    model->fetchMore({});
    QCOMPARE(grid.rowCount(), 20);
    QCOMPARE(grid.footerText(u"单据号"_s), u"记录数：25"_s);
    QCOMPARE(grid.footerText(u"总金额"_s), u"325"_s);

    // Scrolling to the end loads the remaining pages through the view.
    grid.resize(300, 200);
    grid.show();
    // A view asks its model for more when it is scrolled to the end, and the events in between let
    // it lay out the new rows. From 20 rows one more page is needed; the limit of ten rounds keeps
    // a failure from looping forever.
    for (int i = 0; i < 10 && grid.rowCount() < 25; ++i) {
        grid.view()->scrollToBottom();
        QApplication::processEvents();
    }
    QCOMPARE(grid.rowCount(), 25);

    // The footer counts for itself again. The sum is still 325 because every row is loaded by now,
    // so the reset that follows is what shows the difference: 0 rows, where kept totals would
    // still say 25.
    grid.clearFooterTotals();
    QCOMPARE(grid.footerText(u"总金额"_s), u"325"_s);
    model->restart();
    QCOMPARE(grid.footerText(u"单据号"_s), u"记录数：0"_s);
}

void TestWidgets::gridSheetDataKeepsNumbersAndShownColumns()
{
    DataGrid grid;
    grid.setModel(goodsModel(&grid));
    // Hiding the quantity leaves it out of the sheet, so the amount moves up from column 3 to
    // column 2, the index read below.
    grid.setHiddenColumns({u"数量"_s});
    grid.setFilterColumns({u"商品编号"_s});
    grid.setFilterText(u"1000"_s);
    const SheetData sheet = grid.sheetData(u"商品"_s);
    QCOMPARE(sheet.headings, (QStringList{u"商品编号"_s, u"商品名称"_s, u"总金额"_s}));
    QCOMPARE(sheet.rows.size(), 2);
    // The sheet must carry the number itself and not its formatted text, or the exported cells
    // could not be summed.
    QCOMPARE(sheet.rows.at(1).at(2).typeId(), QMetaType::Double);
    QCOMPARE(sheet.rows.at(1).at(2).toDouble(), 75.25);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"goods.xls"_s);
    grid.exportTo(path);
    // The file is read back instead of trusting the write; headings and rows must match the sheet
    // data taken before.
    const SheetTable read = readFirstSheet(path);
    QCOMPARE(read.headings, sheet.headings);
    QCOMPARE(read.rowCount(), 2);
    QCOMPARE(read.text(0, u"商品名称"_s), u"华硕主板"_s);

    // "导出" on an empty grid does nothing.
    bool called = false;
    // The handler only raises a flag, so the test can tell whether exportRows got as far as
    // calling it. It must do so for a grid with rows and stay quiet when the filter leaves none.
    grid.setExportHandler([&](DataGrid &, QWidget *) { called = true; });
    grid.setFilterText(u"不存在"_s);
    grid.exportRows();
    QVERIFY(!called);
    grid.setFilterText(QString());
    grid.exportRows();
    QVERIFY(called);
}

namespace {
// Counts the reads of each cell value, as the footer's sums make them.
class CountingModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    // Mutable because data() is const and still has to count.
    mutable int valueReads = 0;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only reads under the edit role count; reads of the display text do not add to the
        // figure.
        if (role == Qt::EditRole)
            ++valueReads;
        return QStandardItemModel::data(index, role);
    }
};

// The text width a cell needs to be shown whole.
int cellTextRoom(const QTableView *view, const QString &text)
{
    // Qt's styles leave this margin, the focus frame's plus one pixel, on each side of an item's
    // text, hence the doubling below.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin;
}
} // namespace

void TestWidgets::gridFootsRowsAddedOneByOneOnce()
{
    // Windows that append their rows one at a time must not have the footer
    // summed again after each: 2,000 rows would be read 2,000,000 times.
    DataGrid grid;
    auto *model = new CountingModel(0, 2, &grid);
    model->setHorizontalHeaderLabels({u"单据号"_s, u"总金额"_s});
    grid.setModel(model);
    grid.setSumColumns({u"总金额"_s});
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const int rows = 2000;
    // Set back to zero here so that reads made while the grid was set up and shown do not count.
    model->valueReads = 0;
    for (int i = 0; i < rows; ++i) {
        auto *amount = new QStandardItem;
        // 1.25 has an exact binary form, so 2000 × 1.25 gives 2500 with no rounding in play.
        amount->setData(1.25, Qt::EditRole);
        model->appendRow({new QStandardItem(u"CJ%1"_s.arg(i)), amount});
    }
    // Asked before any event has run, the footer must already be right: a sum put off until later
    // has to be made up when someone reads it.
    QCOMPARE(grid.footerText(u"总金额"_s), u"2500"_s);
    // Lets any put-off footer work run, so that its reads fall inside the limit below.
    QApplication::processEvents();
    QCOMPARE(grid.footerText(u"单据号"_s), u"记录数：2000"_s);
    // The limit of 6000 reads leaves room for three passes over the rows. Summing after each
    // append would take about two million.
    QVERIFY2(model->valueReads <= 3 * rows, qPrintable(QString::number(model->valueReads)));
}

void TestWidgets::gridSizesColumnsToTheRowsOnScreen()
{
    // Document numbers take their 14 characters whole; a longer text far down
    // a long list is not read to size the column.
    const QString number = u"CJ261217010001"_s;
    DataGrid grid;
    auto *model = new QStandardItemModel(0, 3, &grid);
    model->setHorizontalHeaderLabels({u"单据号"_s, u"商品名称"_s, u"备注"_s});
    for (int i = 0; i < 5000; ++i)
        model->appendRow({new QStandardItem(number), new QStandardItem(u"螺丝"_s), new QStandardItem(u"-"_s)});
    // Row 4000 lies far below what a grid 400 pixels high can show, so its text must not count for
    // the width.
    model->setData(model->index(4000, 1), u"非常非常长的商品名称非常非常长的商品名称"_s);
    grid.setModel(model);
    grid.resize(900, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
    const QTableView *view = grid.view();
    QVERIFY2(view->columnWidth(0) >= cellTextRoom(view, number), qPrintable(QString::number(view->columnWidth(0))));
    // A column narrower than the long name needs shows that row 4000 was not measured. Reading
    // each row would make opening a long list slow.
    QVERIFY(view->columnWidth(1) < cellTextRoom(view, model->index(4000, 1).data().toString()));
}

void TestWidgets::workingWindowOpensWithinItsOwner()
{
    // A report preset wider and taller than the main window opens inside it.
    TestHome home;
    QWidget owner;
    owner.resize(1024, 700);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    WindowRegistry registry;
    registry.add(u"TF_Wide"_s, [](Context &, QWidget *parent) {
        auto *w = new QDialog(parent);
        auto *layout = new QVBoxLayout(w);
        layout->addWidget(new QTableView(w));
        // The preset of 1120 by 800 is larger than the owner both ways, so width and height each
        // have to be cut.
        w->resize(1120, 800);
        return w;
    });
    QDialog *w = registry.window(u"TF_Wide"_s, home.ctx(), &owner);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY2(w->width() <= owner.width() && w->height() <= owner.height(),
             qPrintable(u"%1x%2"_s.arg(w->width()).arg(w->height())));
    // Both are top-level windows, so their geometries share screen coordinates. The centre is
    // enough here, as the size was checked just before.
    QVERIFY(owner.geometry().contains(w->geometry().center()));
    // Deleted by hand although the owner is its parent; a QObject takes itself off its parent's
    // list, so it is not deleted twice.
    delete w;
}

void TestWidgets::numberDelegateTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("money default") << int(NumberDelegate::Money) << 2 << QVariant(1234.5) << u"￥1,234.50"_s;
    // With the setting at 0 money still shows two decimals, so -3.456 becomes 3.46 with the minus
    // in front of the currency sign.
    QTest::newRow("money negative") << int(NumberDelegate::Money) << 0 << QVariant(-3.456) << u"-￥3.46"_s;
    QTest::newRow("money four") << int(NumberDelegate::Money) << 4 << QVariant(0.12345) << u"￥0.1235"_s;
    // An empty value gives an empty text and not a zero amount.
    QTest::newRow("money empty") << int(NumberDelegate::Money) << 2 << QVariant() << QString();
    // For quantities a setting of 0 means the number as it is; 3 pads it to three decimals.
    QTest::newRow("qty plain") << int(NumberDelegate::Quantity) << 0 << QVariant(12.5) << u"12.5"_s;
    QTest::newRow("qty three") << int(NumberDelegate::Quantity) << 3 << QVariant(12.5) << u"12.500"_s;
    // Text in a money column passes through unchanged, so a caption can stand among the amounts.
    QTest::newRow("text stays") << int(NumberDelegate::Money) << 2 << QVariant(u"合计"_s) << u"合计"_s;
}

void TestWidgets::numberDelegateTexts()
{
    QFETCH(int, kind);
    QFETCH(int, setting);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(NumberDelegate::text(NumberDelegate::Kind(kind), setting, value), text);
}

void TestWidgets::moneyEditFormats()
{
    MoneyEdit money;
    money.setDecimalValue(Decimal::of("1234.567"));
    // Rounding changes the value itself and not just its display: the third decimal of 1234.567 is
    // gone once set.
    QCOMPARE(money.decimalValue(), Decimal::of("1234.57"));
    QCOMPARE(money.text(), u"￥1,234.57"_s);
    applyMoneyFormat(&money, 2); // leaves the edit's own two decimals
    QCOMPARE(money.format().decimals, 2);
    applyMoneyFormat(&money, 4);
    QCOMPARE(money.format().decimals, 4);
    QCOMPARE(money.maxLength(), 12);
    // At four decimals the half is rounded away from zero, so -0.12345 turns into -0.1235 and not
    // -0.1234.
    money.setDecimalValue(Decimal::of("-0.12345"));
    QCOMPARE(money.text(), u"-￥0.1235"_s);

    QtyEdit qty;
    QCOMPARE(qty.text(), u"0.00"_s);
    applyQtyFormat(&qty, 3);
    qty.setDecimalValue(Decimal::of("2.5"));
    QCOMPARE(qty.text(), u"2.500"_s);
}

// A number typed into a number edit that is not finite or does not fit a
// stored column is refused: the value stays, the box says why, and the
// focus comes back to the edit with the typed text selected.
void TestWidgets::numberEditRefusesBadNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value"); // the value after typing; "" when refused
    QTest::newRow("rounded to the decimals") << u"12.345"_s << u"12.35"_s;
    QTest::newRow("exact, not binary") << u"0.3"_s << u"0.3"_s;
    QTest::newRow("largest") << u"99999999999.99"_s << u"99999999999.99"_s;
    // An empty field means zero and must not be refused. The expected value is written "0" because
    // an empty one in this column stands for a refusal.
    QTest::newRow("empty is zero") << u""_s << u"0"_s;
    QTest::newRow("nan") << u"nan"_s << QString();
    QTest::newRow("inf") << u"inf"_s << QString();
    QTest::newRow("-inf") << u"-inf"_s << QString();
    QTest::newRow("1e308") << u"1e308"_s << QString();
    // One step past the largest amount above: eleven digits before the point still fit, twelve do
    // not.
    QTest::newRow("beyond a money column") << u"100000000000"_s << QString();
    QTest::newRow("far beyond") << u"-123456789012345678901234"_s << QString();
}

void TestWidgets::numberEditRefusesBadNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, value);
    // The scripted prompter records the text in "shown" in place of opening a real box, which
    // would wait for a click and stall the test.
    ScriptedPrompterGuard guard;
    ScriptedPrompter *prompter = guard.install();
    QDialog dialog;
    auto *edit = new NumberEdit(&dialog);
    edit->setLabel(u"单价"_s);
    auto *other = new QLineEdit(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    dialog.show();
    // Focus changes reach widgets only in an active window, and leaving the edit is what sets off
    // the check.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The value a refusal must leave in place. The spy is created afterwards, so it sees only what
    // the typed text causes.
    edit->setDecimalValue(Decimal(5));
    QSignalSpy refused(edit, &NumberEdit::refused);

    edit->setFocus();
    edit->setText(typed);
    // Leaving the edit makes it judge its text; setText alone settles nothing yet.
    other->setFocus();
    // Gives queued work, such as the focus going back, its turn before the outcome is read.
    QApplication::processEvents();
    if (value.isEmpty()) {
        QCOMPARE(refused.size(), 1);
        QCOMPARE(prompter->shown, QStringList{numberOutOfRangeText(u"单价"_s)});
        QCOMPARE(edit->decimalValue(), Decimal(5));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->selectedText(), typed);
    } else {
        QCOMPARE(refused.size(), 0);
        QVERIFY(prompter->shown.isEmpty());
        QCOMPARE(edit->decimalValue(), Decimal::of(value.toLatin1().constData()));
        QCOMPARE(QApplication::focusWidget(), other);
    }
    // From code only a Decimal gets in: a double (NaN, infinity, 1e308 or any
    // other) has no way into the edit but through Decimal::fromDouble, which
    // refuses what is not finite.
    static_assert(!std::is_invocable_v<decltype(&NumberEdit::setDecimalValue), NumberEdit &, double>);
    QVERIFY(!Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!Decimal::fromDouble(std::numeric_limits<double>::infinity()));
    // 1e308 is a finite double and is refused all the same: being finite is not enough, the number
    // must also be of a size a Decimal takes.
    QVERIFY(!Decimal::fromDouble(1e308));
    guard.restore();
}

void TestWidgets::inputFilterDiscardsPunctuation()
{
    QLineEdit edit;
    installInputFilter(&edit);
    // Each discarded character stands between two kept ones, so a filter that swallowed a
    // neighbour would show. The star stays.
    QTest::keyClicks(&edit, u"a!b*c?d@e-f#g/h0"_s);
    QCOMPARE(edit.text(), u"ab*cdefgh0"_s);
    // Codes 33 to 47 run from the exclamation mark to the slash, so comma, minus and point are
    // discarded as well. Digits begin at 48 and are outside.
    for (char16_t c = 33; c <= 47; ++c)
        QCOMPARE(isDiscardedInputChar(QChar(c)), c != u'*');
    QVERIFY(isDiscardedInputChar(u'?'));
    QVERIFY(isDiscardedInputChar(u'@'));
    QVERIFY(!isDiscardedInputChar(u'A'));
    QVERIFY(!isDiscardedInputChar(u':'));
}

namespace {

// Lays the widgets out one under the other in the dialog, lets Enter move
// between them, and shows the dialog active.
bool showWithEnterNavigation(QDialog &dialog, std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout(&dialog);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    installEnterNavigation(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The result is returned for the caller to verify, since QVERIFY leaves only the function it
    // stands in and would not end the test from here.
    return QTest::qWaitForWindowActive(&dialog);
}

} // namespace

void TestWidgets::enterMovesToNextField()
{
    QDialog dialog;
    auto *first = new QLineEdit(&dialog);
    auto *combo = new QComboBox(&dialog);
    combo->addItems({u"甲"_s, u"乙"_s});
    auto *second = new QLineEdit(&dialog);
    auto *ok = new QPushButton(u"确定"_s, &dialog);
    // A dialog presses its default button on Enter. With one present, no click and a still open
    // dialog prove that the navigation took the key first.
    ok->setDefault(true);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QVERIFY(showWithEnterNavigation(dialog, {first, combo, second, ok}));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), combo);
    // The keypad's Enter is a different key code from Return, so both are tried.
    QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), second);
    QCOMPARE(clicked.size(), 0);
    QVERIFY(dialog.isVisible());
}

// Enter after the last field reaches "确定(F5)"; Enter on a focused button
// presses that button (and only it); a disabled one stays unpressed.
void TestWidgets::enterPressesFocusedButton()
{
    QDialog dialog;
    auto *field = new QLineEdit(&dialog);
    auto *ok = new QPushButton(u"确定(F5)"_s, &dialog);
    auto *cancel = new QPushButton(u"取消(Esc)"_s, &dialog);
    auto *off = new QPushButton(u"删除"_s, &dialog);
    // Without this the dialog itself would press a focused button on Enter, and the test could
    // pass with no help from the navigation.
    for (QPushButton *b : {ok, cancel, off})
        b->setAutoDefault(false);
    QSignalSpy okClicked(ok, &QPushButton::clicked);
    QSignalSpy cancelClicked(cancel, &QPushButton::clicked);
    QSignalSpy offClicked(off, &QPushButton::clicked);
    QVERIFY(showWithEnterNavigation(dialog, {field, ok, cancel, off}));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    // The Enter that arrives on the button must not press it as well; that takes a second key.
    QCOMPARE(QApplication::focusWidget(), ok);
    QCOMPARE(okClicked.size(), 0);
    QTest::keyClick(ok, Qt::Key_Return);
    QCOMPARE(okClicked.size(), 1);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(cancelClicked.size(), 1);
    QCOMPARE(okClicked.size(), 1);
    off->setFocus();
    off->setEnabled(false);
    // The key goes to the dialog because a disabled widget takes no key events. Nothing may pass
    // it on to the disabled button as a click.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(offClicked.size(), 0);
}

// One Enter accepts a date and moves on, whichever section the cursor is in;
// digits typed before it still step through year, month and day.
void TestWidgets::enterLeavesDateFieldAtOnce_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    const QDate start(2024, 3, 15);
    const int year = QDateTimeEdit::YearSection, month = QDateTimeEdit::MonthSection, dayOf = QDateTimeEdit::DaySection;
    QTest::newRow("in the year") << year << QString() << start;
    QTest::newRow("in the month") << month << QString() << start;
    QTest::newRow("in the day") << dayOf << QString() << start;
    // Eight digits typed from the year on: 2025 fills the year, then 06 and 07 go to month and
    // day, each full section passing the cursor to the next.
    QTest::newRow("typed over all three") << year << u"20250607"_s << QDate(2025, 6, 7);
    // Starting in the month leaves the year at 2024, so 1109 gives 9 November 2024.
    QTest::newRow("typed month and day") << month << u"1109"_s << QDate(2024, 11, 9);
}

void TestWidgets::enterLeavesDateFieldAtOnce()
{
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QDialog dialog;
    auto *before = new QLineEdit(&dialog);
    auto *day = new QDateEdit(QDate(2024, 3, 15), &dialog);
    day->setDisplayFormat(u"yyyy-MM-dd"_s);
    auto *after = new QLineEdit(&dialog);
    auto *ok = new QPushButton(u"确定"_s, &dialog);
    ok->setDefault(true);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QVERIFY(showWithEnterNavigation(dialog, {before, day, after, ok}));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), day);
    // Chosen after the focus has arrived, since gaining it can select a section of its own.
    day->setSelectedSection(QDateTimeEdit::Section(section));
    // In the first three rows the text is empty, so no key is sent and the date must come through
    // unchanged.
    QTest::keyClicks(day, typed);
    QTest::keyClick(day, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), after);
    QCOMPARE(day->date(), date);
    QCOMPARE(clicked.size(), 0);
}

// The query bar: Enter goes from the first date to the second, then on to
// the quick-date button, one key each.
void TestWidgets::enterWalksThroughDateRangeBar()
{
    QDialog dialog;
    auto *bar = new DateRangeBar(&dialog);
    // Only the bar as a whole is handed over, so the navigation has to find the edits inside it.
    QVERIFY(showWithEnterNavigation(dialog, {bar}));
    bar->fromEdit()->setFocus();
    QTest::keyClick(bar->fromEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), bar->toEdit());
    QTest::keyClick(bar->toEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), bar->menuButton());
}

// A question reads "信息提醒" unless its caller names another caption.
void TestWidgets::questionBoxCaption_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("caption");
    QTest::newRow("the usual caption") << false << u"信息提醒"_s;
    QTest::newRow("a notice caption") << true << u"系统提示"_s;
}

void TestWidgets::questionBoxCaption()
{
    QFETCH(bool, named);
    QFETCH(QString, caption);
    MessageBoxPrompter prompter;
    QString title, text;
    // askYesNo blocks until the box is answered. The timer is set beforehand and fires inside the
    // box's own event loop, where it reads the texts and clicks No; the captured locals outlive it
    // because the call returns first.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::No)->click();
    });
    const QString question = u"您确定要删除当前地区吗！"_s;
    const Prompter::Answer answer = named ? prompter.askYesNo(nullptr, question, Prompter::infoCaption())
                                          : prompter.askYesNo(nullptr, question);
    QCOMPARE(title, caption);
    QCOMPARE(text, question);
    QCOMPARE(answer, Prompter::No);
}

void TestWidgets::comboFillers()
{
    TestHome home;
    Database &db = home.db();
    QComboBox combo;

    // The four entries are a blank one, the caption for all units, and the two units a fresh
    // TestHome holds.
    fillComboTexts(&combo, readListRows(db, u"jxc_dw"_s, u"dw_name"_s, QString(), u"id"_s), u"所有单位"_s, true);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(0), QString());
    QCOMPARE(combo.itemText(1), u"所有单位"_s);
    QCOMPARE(combo.itemText(2), u"台"_s);

    // The caption for all types comes first with the code -1, followed by the three types in order
    // of id. Filling replaces what the combo held before.
    fillCodedCombo(&combo, readListRows(db, u"jxc_ghstype"_s, u"gt_name"_s, u"gt_sn"_s, u"id"_s), u"所有类型"_s);
    QCOMPARE(combo.count(), 4);
    QCOMPARE(comboItemCode(&combo, 0), u"-1"_s);
    QCOMPARE(combo.itemText(3), u"C级供货商"_s);
    QCOMPARE(comboItemCode(&combo, 3), u"100003"_s);

    // One type is left out by the bound condition and no leading caption is given, so the third
    // type moves up to position 1. The trailing entry for other types also gets the code -1.
    fillCodedCombo(&combo,
                   readListRows(db, u"jxc_ghstype"_s, u"gt_name"_s, u"gt_sn"_s, u"gt_sn"_s, u"where gt_sn <> ?"_s,
                                {u"100002"_s}),
                   QString(), u"其它"_s);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(1), u"C级供货商"_s);
    QCOMPARE(combo.itemText(2), u"其它"_s);
    QCOMPARE(comboItemCode(&combo, 2), u"-1"_s);
    // A condition value is data, never statement text.
    fillCodedCombo(&combo, readListRows(db, u"jxc_ghstype"_s, u"gt_name"_s, u"gt_sn"_s, u"id"_s,
                                        u"where gt_name = ?"_s, {u"x' or '1'='1"_s}));
    // Spliced into the statement, the value would read as a condition that is true for every row
    // and list all the types. Bound, it equals no name, and with no caption given the combo ends
    // up empty.
    QCOMPARE(combo.count(), 0);

    // The catalogue is closed before the call and closed again after it: the reader opens it only
    // for as long as it reads.
    QVERIFY(!db.isCatalogueOpen());
    fillCodedCombo(&combo, readCatalogueListRows(db, u"jxc_xtzt"_s, u"zt_name"_s, u"zt_sn"_s, u"zt_dbname"_s));
    QCOMPARE(combo.count(), 1);
    QCOMPARE(comboItemCode(&combo, 0), u"jxc.db"_s);
    QVERIFY(!db.isCatalogueOpen());
    QVERIFY(selectItemCode(&combo, u"jxc.db"_s));
    QCOMPARE(currentItemCode(&combo), u"jxc.db"_s);
}

void TestWidgets::comboRejectsBadNamesAndNoChoice()
{
    TestHome home;
    QComboBox combo;
    // Table and column names cannot be bound as parameters, so they have to be checked, and
    // anything but a plain name throws.
    QVERIFY_THROWS_EXCEPTION(DbError, readListRows(home.db(), u"jxc_dw; drop table jxc_dw"_s, u"dw_name"_s));
    // The sort column is held to the same rule, so even a harmless direction such as "id desc" is
    // refused.
    QVERIFY_THROWS_EXCEPTION(DbError, readListRows(home.db(), u"jxc_dw"_s, u"dw_name"_s, u"dw_sn"_s, u"id desc"_s));
    QVERIFY_THROWS_EXCEPTION(DbError, readListRows(home.db(), u"jxc_dw"_s, u"dw_name; drop"_s));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             readCatalogueListRows(home.db(), u"jxc_xtzt"_s, u"zt_name"_s, u"zt_sn"_s, u"a b"_s));
    // The table named in the refused statement is still there, so no part of that text was run.
    QVERIFY(home.db().tableExists(u"jxc_dw"_s));
    combo.clear();
    // An index of -1 means no choice, and asking for its code is an error. currentItemCode treats
    // the same state as normal and gives an empty text.
    QVERIFY_THROWS_EXCEPTION(DbError, comboItemCode(&combo, -1));
    QCOMPARE(currentItemCode(&combo), QString());
}

// The test class with Q_OBJECT is defined in this source file and not in a header, so its moc
// output has to be included below; without it the meta-object would be missing when linking.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
