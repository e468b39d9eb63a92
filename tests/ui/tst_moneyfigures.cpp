// One amount, every place it is shown: the grid's cell, the grid's footer,
// the printed list's cell and total, the amount in capitals and the exported
// cell agree to the cent, up to the largest amount the books hold. Amounts
// arrive both as a stored REAL column gives them (a double) and as the views
// carry them (a Decimal).

#include "core/Decimal.h"
#include "core/MoneyCapitals.h"
#include "reports/ListReport.h"
#include "reports/ReportExpression.h"
#include "spreadsheet/WorkbookReader.h"
#include "ui/common/DataGrid.h"
#include "ui/common/GridDelegates.h"
#include "ui/common/GridRowsModel.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kAmount = u"金额"_s;
const QString kNote = u"摘要"_s;

// The figure without currency sign and thousands separators: what the
// capitals are written from.
QString plain(QString figure)
{
    return figure.remove(u'￥').remove(u',');
}

// The text of the first item of a band kind that shows the column's value.
QString itemText(const Report &report, BandKind kind)
{
    for (const ReportBand &band : report.bands)
        if (band.kind == kind)
            for (const ReportItem &item : band.items)
                if (item.text.contains(u"c1"_s))
                    return item.text;
    return {};
}

} // namespace

class TestMoneyFigures : public QObject
{
    Q_OBJECT
private slots:
    void figuresAgree_data()
    {
        QTest::addColumn<QString>("amount");   // exact, as stored
        QTest::addColumn<int>("setting");      // the money decimals setting
        QTest::addColumn<bool>("asDouble");    // the cell as a REAL column gives it
        QTest::addColumn<QString>("cell");     // the grid's cell
        QTest::addColumn<QString>("footer");   // the grid's footer sum
        QTest::addColumn<QString>("printed");  // the printed cell and total
        for (const bool asDouble : {true, false}) {
            const char *form = asDouble ? "double" : "Decimal";
            QTest::addRow("largest, 2 decimals, %s", form)
                << u"99999999999.99"_s << 2 << asDouble << u"￥99,999,999,999.99"_s << u"99999999999.99"_s
                << u"99999999999.99"_s;
            QTest::addRow("largest negative, 2 decimals, %s", form)
                << u"-99999999999.99"_s << 2 << asDouble << u"-￥99,999,999,999.99"_s << u"-99999999999.99"_s
                << u"-99999999999.99"_s;
            QTest::addRow("hundred millions, 4 decimals, %s", form)
                << u"123456789.01"_s << 4 << asDouble << u"￥123,456,789.0100"_s << u"123456789.0100"_s
                << u"123456789.0100"_s;
            QTest::addRow("largest, 4 decimals, %s", form)
                << u"99999999999.9999"_s << 4 << asDouble << u"￥99,999,999,999.9999"_s << u"99999999999.9999"_s
                << u"99999999999.9999"_s;
            QTest::addRow("half a cent up, 3 decimals, %s", form)
                << u"123456789.0125"_s << 3 << asDouble << u"￥123,456,789.013"_s << u"123456789.013"_s
                << u"123456789.013"_s;
            QTest::addRow("rounds to the next whole, 2 decimals, %s", form)
                << u"99999999999.995"_s << 2 << asDouble << u"￥100,000,000,000.00"_s << u"100000000000.00"_s
                << u"100000000000.00"_s;
        }
    }

    void figuresAgree()
    {
        QFETCH(QString, amount);
        QFETCH(int, setting);
        QFETCH(bool, asDouble);
        QFETCH(QString, cell);
        QFETCH(QString, footer);
        QFETCH(QString, printed);
        const Decimal exact = *Decimal::parse(amount);
        const QVariant value = asDouble ? QVariant(exact.toDouble()) : QVariant::fromValue(exact);
        const int decimals = setting >= 3 && setting <= 5 ? setting : 2;

        // The grid: one row with the amount, one of zero.
        DataGrid grid;
        GridRowsModel model;
        model.setHeadings({kNote, kAmount});
        const QList<QVariantList> rows{{u"货款"_s, value}, {u"零"_s, asDouble ? QVariant(0.0) : QVariant::fromValue(Decimal())}};
        model.setRows(int(rows.size()), [rows](int row, int column, int role) {
            return GridRowsModel::isValueRole(role) ? rows[row][column] : QVariant();
        });
        grid.setModel(&model);
        grid.setMoneyColumns({kAmount}, setting);
        grid.setSumColumns({kAmount});
        const auto *delegate = qobject_cast<NumberDelegate *>(grid.view()->itemDelegateForColumn(1));
        QVERIFY(delegate);
        const QString gridText = delegate->displayText(grid.view()->model()->index(0, 1).data(), QLocale());
        QCOMPARE(gridText, cell);
        QCOMPARE(grid.footerText(kAmount), footer);
        QCOMPARE(grid.sum(kAmount), exact);

        // The printed list: the cell and the total as the renderer expands them.
        ListReport list;
        list.title = u"清单"_s;
        list.columns = {ListColumn{kNote, 40}, ListColumn{kAmount, 40, Qt::AlignRight | Qt::AlignVCenter, true, decimals}};
        list.rows = rows;
        list.totalsCaption = u"合计"_s;
        const PrintJob job = buildListReport(list);
        ExpressionScope scope;
        scope.data = &job.data;
        scope.variables = &job.variables;
        scope.row = 0;
        scope.sumFirstRow = 0;
        scope.sumLastRow = job.data.rowCount() - 1;
        QCOMPARE(expandExpressions(itemText(job.report, BandKind::MasterData), scope), printed);
        QCOMPARE(expandExpressions(itemText(job.report, BandKind::ReportSummary), scope), printed);

        // The capitals of every figure are those of the amount itself.
        const QString capitals = moneyToCapitals(plain(cell));
        QVERIFY(!capitals.isEmpty());
        QCOMPARE(moneyToCapitals(plain(footer)), capitals);
        QCOMPARE(moneyToCapitals(printed), capitals);

        // The exported cell: a number, the double nearest the exact amount
        // (what the workbook formats hold), and the exact text in a .csv.
        QTemporaryDir dir;
        for (const QString &suffix : {u"xls"_s, u"xlsx"_s}) {
            const QString path = dir.filePath(u"list."_s + suffix);
            grid.exportTo(path);
            const SheetTable read = readFirstSheet(path);
            const QVariant stored = read.value(0, 1);
            QCOMPARE(stored.typeId(), QMetaType::Double);
            QCOMPARE(QString::number(stored.toDouble(), 'g', 17), QString::number(amount.toDouble(), 'g', 17));
            QCOMPARE(Decimal::fromVariant(stored), exact);
        }
        const QString csv = dir.filePath(u"list.csv"_s);
        grid.exportTo(csv);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(u","_s + exact.toString()), qPrintable(text));
    }
};

QTEST_MAIN(TestMoneyFigures)
#include "tst_moneyfigures.moc"
