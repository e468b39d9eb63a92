// A list grid worked with the keyboard alone: the arrows move from the row
// the window chose, whichever columns it hides, and Tab leaves the grid for
// the next field instead of walking its cells.

#include "../ui/WindowTesting.h"
#include "ui/common/DataGrid.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestGridKeys : public QObject
{
    Q_OBJECT

private slots:
    void arrowsFromTheChosenRow_data();
    void arrowsFromTheChosenRow();
    void tabLeavesTheGrid();
};

namespace {
// Three rows of a code, a name and a quantity, in a window after a field and before another.
struct Window
{
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    DataGrid *grid = new DataGrid(&window);
    QLineEdit *after = new QLineEdit(&window);
    QStandardItemModel model{0, 3};

    Window()
    {
        model.setHorizontalHeaderLabels({u"编号"_s, u"名称"_s, u"数量"_s});
        for (int r = 0; r < 3; ++r)
            model.appendRow({new QStandardItem(u"10000%1"_s.arg(r)), new QStandardItem(u"goods %1"_s.arg(r)),
                             new QStandardItem(QString::number(r))});
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->setModel(&model);
    }
};
} // namespace

void TestGridKeys::arrowsFromTheChosenRow_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<Qt::Key>("arrow");
    QTest::addColumn<int>("reached");
    QTest::newRow("all shown, down") << QStringList() << 0 << Qt::Key_Down << 1;
    QTest::newRow("code hidden, down") << QStringList{u"编号"_s} << 0 << Qt::Key_Down << 1;
    QTest::newRow("code hidden, up") << QStringList{u"编号"_s} << 2 << Qt::Key_Up << 1;
    QTest::newRow("two hidden, down") << QStringList{u"编号"_s, u"名称"_s} << 1 << Qt::Key_Down << 2;
    QTest::newRow("code hidden, last row stays") << QStringList{u"编号"_s} << 2 << Qt::Key_Down << 2;
}

void TestGridKeys::arrowsFromTheChosenRow()
{
    QFETCH(QStringList, hidden);
    QFETCH(int, chosen);
    QFETCH(Qt::Key, arrow);
    QFETCH(int, reached);

    Window w;
    w.grid->setHiddenColumns(hidden);
    open(w.window);
    w.grid->view()->setFocus();
    w.grid->setCurrentRow(chosen);
    QCOMPARE(w.grid->currentRow(), chosen);
    QTest::keyClick(w.grid->view(), arrow);
    QCOMPARE(w.grid->currentRow(), reached);
}

void TestGridKeys::tabLeavesTheGrid()
{
    Window w;
    open(w.window);
    w.grid->view()->setFocus();
    w.grid->setCurrentRow(1);
    QTest::keyClick(w.grid->view(), Qt::Key_Tab);
    QVERIFY(w.after->hasFocus());
    QCOMPARE(w.grid->currentRow(), 1);
    QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(w.grid->view()->hasFocus());
    QTest::keyClick(w.grid->view(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(w.before->hasFocus());
}

QTEST_MAIN(TestGridKeys)
#include "tst_gridkeys.moc"
