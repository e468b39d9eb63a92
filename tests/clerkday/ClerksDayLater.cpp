// The rest of the clerk's day, on the same books: a customer's return, a
// return to the supplier, a department's requisition and its return, a
// production receipt, a stock count with a shortage, the accounts settled,
// the month's summaries, an export and a backup.
//
// Where the day stands when these steps begin (worked out in the earlier file):
//   wrench       12 at 20.6667 (value 310 − 3 × 310/15 = 248)
//   screwdriver  12 at 8       (value 96)
//   pliers        4 at 12.5    (value 50)
//   the supplier is owed 56, the customer owes nothing.
// Only a purchase receipt moves the average; every other row moves the stock
// value by its quantity at the exact average (value ÷ stock), so the averages
// below stay where they are while quantities and values move.

#include "ClerksDay.h"
#include "spreadsheet/WorkbookReader.h"
#include "ui/stats/StatisticsChart.h"

#include <QDir>
#include <QFileDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

void TestClerksDay::holdsStock(int goods, const char *stock, const char *average)
{
    QCOMPARE(value(db(), u"select g_kc from jxc_goods where g_sn = ?"_s, {m_codes[goods]}), Decimal::of(stock));
    QCOMPARE(value(db(), u"select g_pjjj from jxc_goods where g_sn = ?"_s, {m_codes[goods]}), Decimal::of(average));
}

// The workshop from the department list: the first department stands there
// when the window opens, the workshop comes after it; Down walks to it
// (the list's last item, which adds a department, is never reached).
void TestClerksDay::chooseWorkshop()
{
    tabFocus(u"comDept"_s);
    auto *box = in<QComboBox>(u"comDept"_s);
    QCOMPARE(box->currentIndex(), 0);
    for (int i = 0; i < box->count() - 2 && box->currentText() != u"装配车间"_s; ++i)
        key(Qt::Key_Down);
    QCOMPARE(box->currentText(), u"装配车间"_s);
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget()->objectName() != u"TF_Dept"_s);
}

void TestClerksDay::postPending(QDialog *w, Qt::Key accelerator)
{
    auto *tabs = child<QTabWidget>(w, u"cxTab"_s);
    tabTo(tabs, 1);
    auto *pending = child<DocViewGrid>(w, u"grid_Shdj"_s);
    QCOMPARE(pending->rowCount(), 1);
    tabFocus(u"grid_Shdj"_s);
    const qsizetype asked = m_prompter->asked.size();
    // No key opens the list's menu: a right click, then the item's accelerator.
    QAbstractItemView *view = pending->view();
    menuItem(view->viewport(), view->visualRect(view->model()->index(0, 1)).center(), accelerator);
    QCOMPARE(m_prompter->asked.size(), asked + 1);
    QCOMPARE(m_prompter->asked.last(), u"您确定要审核当前选中的单据吗！"_s);
    QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->shown.join(u'|')));
    QCOMPARE(pending->rowCount(), 0);
}

// One wrench of the three comes back at the 31.5 it was sold for; 20 is
// paid back in cash and the other 11.5 stays on the customer's account.
void TestClerksDay::customerReturn()
{
    QString number;
    step(2, u"btn_Menu2_Btn4"_s, u"TF_Xsth"_s, [&](QDialog *w) {
        number = child<QLabel>(w, u"jsn"_s)->text();
        QVERIFY(number.startsWith(u"XT"_s));
        // The customer list opens from its button only.
        QTest::mouseClick(child<QAbstractButton>(w, u"btn_Ghs"_s), Qt::LeftButton);
        QCOMPARE(focusName(), u"tGhsKey"_s);
        type(u"城南"_s);
        key(Qt::Key_F5);
        QCOMPARE(in<QLineEdit>(u"tkh"_s)->text(), u"城南装修队"_s);

        // The return is offered at the sale price (35) and typed at what was paid.
        pickLines({{0, u"1"_s, u"31.5"_s, {}, {}, u"35"_s}});
        auto *lines = child<DataGrid>(w, u"cxGridView"_s);
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(cell(lines, 0, u"数量"_s), u"1"_s);
        QCOMPARE(in<QLabel>(u"yfje"_s)->text(), u"31.5"_s);
        // With lines the customer can no longer be changed.
        QVERIFY(!in<QLineEdit>(u"tkh"_s)->isEnabled());
        // The money paid back is offered as the whole amount; 20 typed.
        tabFocus(u"tssje"_s);
        QCOMPARE(in<NumberEdit>(u"tssje"_s)->decimalValue(), Decimal::of("31.5"));
        retype(u"20"_s);
        key(Qt::Key_F5);
        QCOMPARE(db().queryValue(u"select th_status from jxc_xsthd where gl_djh = ?"_s, {number}), u"0"_s);
        QCOMPARE(lines->rowCount(), 0);
        // Nothing moves before the return is posted.
        holdsStock(0, "12", "20.6667");
        postPending(w, Qt::Key_Z);
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(db().queryValue(u"select th_status from jxc_xsthd where gl_djh = ?"_s, {number}), u"1"_s);
    // A return keeps its money with the sign of money going back: −31.5 due, −20 paid.
    QCOMPARE(value(db(), u"select th_yfje from jxc_xsthd where gl_djh = ?"_s, {number}), Decimal::of("-31.5"));
    QCOMPARE(value(db(), u"select th_sfje from jxc_xsthd where gl_djh = ?"_s, {number}), Decimal(-20));
    // The customer owed 0; the return credits 31.5 of which 20 was paid out: −11.5.
    QCOMPARE(value(db(), u"select kh_lwje from jxc_khxx where kh_name = ?"_s, {u"城南装修队"_s}), Decimal::of("-11.5"));
    // 12 + 1 = 13 wrenches, back in at the average: 248 + 248/12 = 268.6667, still 20.6667 each.
    holdsStock(0, "13", "20.6667");
}

// Two pliers go back to the supplier at 13 each; nothing is paid back, the
// 26 comes off what is owed to him: 56 − 26 = 30.
void TestClerksDay::purchaseReturn()
{
    QString number;
    step(1, u"btn_Menu1_Btn2"_s, u"TF_Cgth"_s, [&](QDialog *w) {
        number = child<QLabel>(w, u"jsn"_s)->text();
        QVERIFY(number.startsWith(u"CT"_s));
        tabFocus(u"tghs"_s);
        type(u"华东"_s);
        key(Qt::Key_F5);
        QCOMPARE(in<QLineEdit>(u"tghs"_s)->text(), u"华东五金批发"_s);
        // Offered at the pliers' purchase price, 12.5.
        pickLines({{2, u"2"_s, u"13"_s, {}, {}, u"12.5"_s}});
        QCOMPARE(in<QLabel>(u"yfje"_s)->text(), u"26"_s);
        QCOMPARE(in<QLabel>(u"lbl_Jsfs"_s)->text(), u"余款记入应付帐款"_s);
        // The money received is offered as the whole amount; none comes back in cash.
        tabFocus(u"tsfje"_s);
        QCOMPARE(in<NumberEdit>(u"tsfje"_s)->decimalValue(), Decimal(26));
        retype(u"0"_s);
        key(Qt::Key_F5);
        postPending(w, Qt::Key_Z);
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(db().queryValue(u"select th_status from jxc_thd where gl_djh = ?"_s, {number}), u"1"_s);
    QCOMPARE(value(db(), u"select th_sfje from jxc_thd where gl_djh = ?"_s, {number}), Decimal(0));
    QCOMPARE(value(db(), u"select ghs_lwje from jxc_ghsxx where ghs_name = ?"_s, {u"华东五金批发"_s}), Decimal(30));
    // 4 − 2 = 2 pliers, out at the average 12.5 (value 50 − 25 = 25), whatever the return price.
    holdsStock(2, "2", "12.5");
}

// The department that takes goods and makes them.
void TestClerksDay::department()
{
    step(6, u"btn_Menu6_Btn4"_s, u"TF_Dept"_s, [&](QDialog *w) {
        // "增加" by Tab and Enter, the window's buttons answer Enter.
        tabFocus(u"btn_Add"_s);
        QVERIFY(within([&] { key(Qt::Key_Return); }, [&](QDialog *entry) {
            QCOMPARE(focusName(), u"edt_Name"_s);
            type(u"装配车间"_s);
            key(Qt::Key_F5);
            QVERIFY(!entry->isVisible());
        }));
        auto *grid = child<DataGrid>(w, u"grid_Dict"_s);
        QVERIFY(rowOf(grid, u"部门名称"_s, u"装配车间"_s) >= 0);
        key(Qt::Key_Escape);
    });
    QCOMPARE(db().queryValue(u"select count(*) from jxc_dept where de_name = ?"_s, {u"装配车间"_s}).toInt(), 1);
}

// The workshop takes four screwdrivers and brings one back; both are priced
// at the screwdriver's reference price, 8, which the clerk cannot change.
void TestClerksDay::requisition()
{
    // window's button, its name, number prefix, quantity, amount shown, stock after
    const QList<std::tuple<QString, QString, QString, QString, QString, const char *>> steps{
        {u"btn_Menu2_Btn5"_s, u"TF_Bmly"_s, u"LY"_s, u"4"_s, u"32"_s, "8"},  // 12 − 4; 4 × 8 = 32
        {u"btn_Menu2_Btn2"_s, u"TF_Bmth"_s, u"LT"_s, u"1"_s, u"8"_s, "9"}}; // 8 + 1; 1 × 8 = 8
    for (const auto &[button, window, prefix, quantity, amount, after] : steps) {
        step(2, button, window, [&](QDialog *w) {
            QVERIFY(child<QLabel>(w, u"jsn"_s)->text().startsWith(prefix));
            chooseWorkshop();
            pickLines({{1, quantity, {}, {}, {}, u"8"_s}});
            QCOMPARE(in<NumberEdit>(u"tsfje"_s)->decimalValue(), dec(amount));
            key(Qt::Key_F5);
            postPending(w, Qt::Key_Z);
            key(Qt::Key_Escape);
        });
        if (QTest::currentTestFailed())
            return;
        holdsStock(1, after, "8");
    }
}

// Five pliers made by the workshop, valued at their average cost 12.5.
void TestClerksDay::productionReceipt()
{
    step(1, u"btn_Menu1_Btn5"_s, u"TF_Scrk"_s, [&](QDialog *w) {
        QVERIFY(child<QLabel>(w, u"jsn"_s)->text().startsWith(u"SC"_s));
        chooseWorkshop();
        pickLines({{2, u"5"_s, {}, {}, {}, u"12.5"_s}});
        // 5 × 12.5
        QCOMPARE(in<QLabel>(u"yfje"_s)->text(), u"62.5"_s);
        key(Qt::Key_F5);
        postPending(w, Qt::Key_Z);
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;
    // 2 + 5 = 7 pliers, value 25 + 62.5 = 87.5.
    holdsStock(2, "7", "12.5");
}

// The count finds 12 wrenches where the books say 13: one short.
void TestClerksDay::stockCount()
{
    step(3, u"btn_Menu3_Btn4"_s, u"TF_Kcpd"_s, [&](QDialog *w) {
        QVERIFY(child<QLabel>(w, u"jsn"_s)->text().startsWith(u"PD"_s));
        // The line opens on the book quantity, 13; 12 typed.
        pickLines({{0, u"12"_s, {}, {}, {}, {}, u"13"_s}});
        QCOMPARE(in<QLabel>(u"lkcsl"_s)->text(), u"13"_s);
        QCOMPARE(in<QLabel>(u"lpdsl"_s)->text(), u"12"_s);
        key(Qt::Key_F5);
        postPending(w, Qt::Key_Z);
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;
    // 13 − 1 = 12 at 20.6667: the value 268.6667 − 268.6667/13 = 248.
    holdsStock(0, "12", "20.6667");
    QCOMPARE(value(db(), u"select sum(gl_sl) from jxc_goodslist where gl_flag = 'pd' and g_sn = ?"_s, {m_codes[0]}),
             Decimal(-1));
}

// The accounts settled in the entry windows: the supplier paid the 30 still
// owed; the customer, who has 11.5 to his credit, charged 100 for fitting
// and then pays what he owes, 100 − 11.5 = 88.5.
void TestClerksDay::payments()
{
    struct Entry
    {
        QString button, window, search, partner, amount, balanceBefore, balanceAfter, table;
    };
    const QList<Entry> entries{
        {u"btn_Menu8_Btn5"_s, u"TF_Yfkfk"_s, u"华东"_s, u"华东五金批发"_s, u"30"_s, u"30"_s, u"0"_s, u"jxc_ghsxx"_s},
        {u"btn_Menu8_Btn1"_s, u"TF_Yskdj"_s, u"城南"_s, u"城南装修队"_s, u"100"_s, u"-11.5"_s, u"88.5"_s, u"jxc_khxx"_s},
        {u"btn_Menu8_Btn2"_s, u"TF_Ysksk"_s, u"城南"_s, u"城南装修队"_s, u"88.5"_s, u"88.5"_s, u"0"_s, u"jxc_khxx"_s}};
    for (const Entry &e : entries) {
        step(5, e.button, e.window, [&](QDialog *w) {
            // The partner: its name typed, the list that comes up taken with F5.
            tabFocus(u"edt_Partner"_s);
            type(e.search);
            QVERIFY2(child<QWidget>(w, u"partnerPanel"_s)->isVisible(), qPrintable(e.window));
            key(Qt::Key_F5);
            QCOMPARE(in<QLineEdit>(u"edt_Partner"_s)->text(), e.partner);
            auto *grid = child<DataGrid>(w, u"entryGrid"_s);
            const int before = grid->rowCount();
            // "增加" has no key of its own: Tab to it, Enter presses it.
            tabFocus(u"btn_Add"_s);
            QVERIFY(within([&] { key(Qt::Key_Return); }, [&](QDialog *d) {
                QCOMPARE(d->objectName(), e.window + u"_Sele"_s);
                QCOMPARE(child<QLineEdit>(d, u"edt_PartnerName"_s)->text(), e.partner);
                QCOMPARE(child<NumberEdit>(d, u"edt_Balance"_s)->decimalValue(), dec(e.balanceBefore));
                QCOMPARE(focusName(), u"edt_Amount"_s);
                retype(e.amount);
                key(Qt::Key_F5);
                QVERIFY(!d->isVisible());
            }));
            QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->shown.join(u'|')));
            // The new entry listed for the partner (after the opening row a new
            // customer's account starts with); the footer counts the rows.
            QCOMPARE(grid->rowCount(), before + 1);
            QAbstractItemModel *m = grid->view()->model();
            const QString partnerHeading = m->headerData(2, Qt::Horizontal).toString();
            const QString amountHeading = m->headerData(3, Qt::Horizontal).toString();
            const int row = rowOf(grid, amountHeading, e.amount);
            QVERIFY2(row >= 0, qPrintable(e.amount));
            QCOMPARE(cell(grid, row, partnerHeading), e.partner);
            QCOMPARE(grid->footerText(u"单据编号"_s), u"记录数：%1"_s.arg(before + 1));
            key(Qt::Key_Escape);
        });
        if (QTest::currentTestFailed())
            return;
        const QString nameColumn = e.table == u"jxc_ghsxx"_s ? u"ghs"_s : u"kh"_s;
        QCOMPARE(value(db(), u"select %1_lwje from %2 where %1_name = ?"_s.arg(nameColumn, e.table), {e.partner}),
                 dec(e.balanceAfter));
    }
}

// The month's inventory summary and the receipts' statistics with their chart.
void TestClerksDay::summaries()
{
    // Per goods: the balance before the month, in and out of the month
    // (absolute quantities and amounts as the rows carry them), the closing
    // balance: opening + in − out = closing. The opening stock, entered
    // without a date, lies before every month.
    struct Summary
    {
        int goods;
        QString openingQuantity, openingAmount, inQuantity, inAmount, outQuantity, outAmount, closingQuantity, closingAmount;
    };
    const QList<Summary> expected{
        // in: bought 5 for 110, returned by the customer 1 at 31.5; out: sold 3 for 94.5,
        // 1 short in the count at 20.6667; left 12 at 248.
        // before: the 10 opening wrenches at 20 (200).
        {0, u"10"_s, u"200"_s, u"6"_s, u"141.5"_s, u"4"_s, u"115.1667"_s, u"12"_s, u"248"_s},
        // in: bought 12 for 96, 1 back from the workshop for 8; out: 4 to the workshop for 32; left 9 at 72.
        {1, u"0"_s, u"0"_s, u"13"_s, u"104"_s, u"4"_s, u"32"_s, u"9"_s, u"72"_s},
        // in: bought 4 for 50, made 5 for 62.5; out: 2 back to the supplier for 26; left 7 at 87.5.
        {2, u"0"_s, u"0"_s, u"9"_s, u"112.5"_s, u"2"_s, u"26"_s, u"7"_s, u"87.5"_s}};
    step(4, u"btn_Menu4_Btn2"_s, u"TF_Jxchz"_s, [&](QDialog *w) {
        auto *grid = child<DataGrid>(w, u"grid"_s);
        // The window opens on this month and runs at once; F2 runs it again.
        key(Qt::Key_F2);
        QCOMPARE(grid->rowCount(), 3);
        QAbstractItemModel *m = grid->view()->model();
        auto number = [&](int row, int column) { return dec(m->index(row, column).data(Qt::EditRole).toString()); };
        for (const Summary &s : expected) {
            const int row = rowOf(grid, u"商品名称"_s, m_names[s.goods]);
            QVERIFY2(row >= 0, qPrintable(m_names[s.goods]));
            const QList<std::pair<int, QString>> columns{{6, s.openingQuantity}, {7, s.openingAmount},
                                                         {8, s.inQuantity},     {9, s.inAmount},
                                                         {10, s.outQuantity},   {11, s.outAmount},
                                                         {12, s.closingQuantity}, {13, s.closingAmount}};
            for (const auto &[column, figure] : columns)
                QVERIFY2(number(row, column) == dec(figure),
                         qPrintable(u"%1 column %2: %3"_s.arg(m_names[s.goods]).arg(column).arg(
                             m->index(row, column).data().toString())));
            // The closing balance is what the books hold: the stock, and the
            // value the goods's last ledger row carries.
            QCOMPARE(number(row, 12),
                     value(db(), u"select g_kc from jxc_goods where g_sn = ?"_s, {m_codes[s.goods]}));
            QCOMPARE(number(row, 13),
                     value(db(), u"select gl_kczje from jxc_goodslist where g_sn = ? order by id desc limit 1"_s,
                           {m_codes[s.goods]}));
        }
        QCOMPARE(grid->footerText(u"商品编号"_s), u"记录数：3"_s);
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;

    // The receipts of the month: bought 5 + 12 + 4 = 21 for 110 + 96 + 50 = 256,
    // made 5 pliers for 62.5; 26 for 318.5 in all.
    step(1, u"btn_Menu1_Btn3"_s, u"TF_Rktj"_s, [&](QDialog *w) {
        auto *grid = child<DataGrid>(w, u"grid"_s);
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(dec(grid->footerText(u"数量"_s)), Decimal(26));
        QCOMPARE(dec(grid->footerText(u"总金额"_s)), Decimal::of("318.5"));
        // The chart tab, grouped by goods: the largest amount first.
        auto *tabs = w->findChild<QTabWidget *>();
        QVERIFY(tabs);
        tabFocus(u"grid"_s);
        tabTo(tabs, 1);
        auto *chart = child<StatisticsChart>(w, u"statisticsChart"_s);
        tabFocus(u"cmb_Grouping"_s);
        for (int i = 0; i < 3 && chart->grouping() != StatisticsGrouping::Goods; ++i)
            key(Qt::Key_Down);
        QCOMPARE(chart->grouping(), StatisticsGrouping::Goods);
        QStringList bars;
        for (const StatisticsGroup &g : chart->groups())
            bars << u"%1 %2 %3"_s.arg(g.label, g.quantity.toString(), g.amount.toString());
        // pliers 4 + 5 for 50 + 62.5, wrench 5 for 110, screwdriver 12 for 96
        QCOMPARE(bars, (QStringList{u"钳子 9 112.5"_s, u"扳手 5 110"_s, u"螺丝刀 12 96"_s}));

        // The supplier's receipts alone: his name typed, the list that comes up taken with F5.
        tabFocus(u"tGhsName"_s);
        type(u"华东"_s);
        QVERIFY(child<QWidget>(w, u"partnerPicker"_s)->isVisible());
        key(Qt::Key_F5);
        QCOMPARE(in<QLineEdit>(u"tGhsName"_s)->text(), u"华东五金批发"_s);
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(dec(grid->footerText(u"总金额"_s)), Decimal(256));
        key(Qt::Key_Escape);
    });
}

// The month's summary exported to a workbook and read back; then a backup
// of the books, opened on its own, holding the same stock.
void TestClerksDay::exportAndBackup()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString workbook = folder.filePath(u"summary.xls"_s);
    QStringList headings;
    QList<QStringList> shown;
    step(4, u"btn_Menu4_Btn2"_s, u"TF_Jxchz"_s, [&](QDialog *w) {
        auto *grid = child<DataGrid>(w, u"grid"_s);
        QAbstractItemModel *m = grid->view()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            headings << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row << m->index(r, c).data(Qt::EditRole).toString();
            shown << row;
        }
        // "导出" has no key of its own: Tab to it, Enter presses it; the file
        // name typed into the save dialog, Enter saves.
        tabFocus(u"btn_Export"_s);
        QVERIFY(within<QFileDialog>([&] { key(Qt::Key_Return); }, [&](QFileDialog *save) {
            QVERIFY(qobject_cast<QLineEdit *>(focused()));
            retype(workbook);
            key(Qt::Key_Return);
            QTRY_VERIFY(!save->isVisible());
        }));
        QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->shown.join(u'|')));
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shown.size(), 3);
    const SheetTable sheet = readFirstSheet(workbook);
    QCOMPARE(sheet.headings, headings);
    QCOMPARE(sheet.rowCount(), shown.size());
    for (int r = 0; r < shown.size(); ++r)
        for (int c = 0; c < headings.size(); ++c) {
            // Numbers as numbers, texts as texts: the same figure either way.
            const QString cellText = sheet.text(r, c);
            const std::optional<Decimal> number = Decimal::parse(shown[r][c]);
            if (c >= 6 && number)
                QVERIFY2(Decimal::parse(cellText) == number, qPrintable(u"%1,%2: %3"_s.arg(r).arg(c).arg(cellText)));
            else
                QCOMPARE(cellText, shown[r][c]);
        }

    // The backup: the folder typed into the backup window, F5.
    const QString backups = folder.filePath(u"backups"_s);
    QVERIFY(QDir().mkpath(backups));
    step(6, u"btn_Menu6_BtnA"_s, u"TF_Backup"_s, [&](QDialog *) {
        QCOMPARE(focusName(), u"edt_Path"_s);
        retype(backups);
        key(Qt::Key_F5);
        QCOMPARE(m_prompter->shown, QStringList{u"备份完成！"_s});
        m_prompter->shown.clear();
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;
    const QStringList files = QDir(backups).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // Opened on its own: the stock of the day's end, 12, 9 and 7.
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"clerksday_backup"_s);
        copy.setDatabaseName(QDir(backups).filePath(files.first()));
        QVERIFY(copy.open());
        const QList<std::pair<int, int>> stock{{0, 12}, {1, 9}, {2, 7}};
        for (const auto &[goods, quantity] : stock) {
            QSqlQuery q(copy);
            q.prepare(u"select g_kc from jxc_goods where g_sn = ?"_s);
            q.addBindValue(m_codes[goods]);
            QVERIFY(q.exec() && q.next());
            QCOMPARE(Decimal::fromVariant(q.value(0)), Decimal(quantity));
            QCOMPARE(Decimal::fromVariant(q.value(0)),
                     value(db(), u"select g_kc from jxc_goods where g_sn = ?"_s, {m_codes[goods]}));
        }
        copy.close();
    }
    QSqlDatabase::removeDatabase(u"clerksday_backup"_s);
}
