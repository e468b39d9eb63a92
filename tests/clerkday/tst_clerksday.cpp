// A clerk's day with the whole program, typed key by key from the main
// window: the login, the master data, a purchase receipt saved pending,
// corrected and posted, a sale with a discount and the stock query here; the
// returns, the requisition, production, the count, the accounts, the month's
// summaries, an export and a backup in ClerksDayLater.cpp. Each step types
// into the field that has the focus, moves with Enter and presses the
// window's own keys; a mouse click only where the window offers no key (a
// button of the main window, a context menu). After each step what the
// windows show is held against what the books hold and against figures
// worked out by hand.

#include "ClerksDay.h"

void TestClerksDay::day()
{
    m_home = std::make_unique<TestHome>();
    m_form = std::make_unique<TF_MainForm>(m_home->ctx());

    // ---- The login: the seeded admin, no password yet; Enter logs in.
    bool started = false;
    QVERIFY(within<TF_Login>([&] { started = m_form->start(); }, [&](TF_Login *) {
        QCOMPARE(focusName(), u"tpwd"_s);
        key(Qt::Key_Return);
    }));
    QVERIFY(started);
    QVERIFY(m_form->isVisible());
    // The day's tip comes 200 ms later, then the stock alarm; the clerk closes each with Esc.
    WhenModal tip(u"TF_Mryt"_s, [](QWidget *) { key(Qt::Key_Escape); });
    WhenModal alarm(u"TF_Kcbj"_s, [](QWidget *) { key(Qt::Key_Escape); });
    QTRY_VERIFY(tip.done() && alarm.done());
    QVERIFY(!QApplication::activeModalWidget());

    masterData();
    if (QTest::currentTestFailed())
        return;
    purchase();
    if (QTest::currentTestFailed())
        return;
    sale();
    if (QTest::currentTestFailed())
        return;
    // The stock after the sale: 12 + 12 + 4.
    stockViews({{u"扳手"_s, u"12"_s}, {u"螺丝刀"_s, u"12"_s}, {u"钳子"_s, u"4"_s}}, u"28"_s);
    if (QTest::currentTestFailed())
        return;
    // The rest of the day, each step on the figures the ones before left.
    for (void (TestClerksDay::*next)() : {&TestClerksDay::customerReturn, &TestClerksDay::purchaseReturn,
                                          &TestClerksDay::department, &TestClerksDay::requisition,
                                          &TestClerksDay::productionReceipt, &TestClerksDay::stockCount,
                                          &TestClerksDay::payments, &TestClerksDay::summaries,
                                          &TestClerksDay::exportAndBackup}) {
        (this->*next)();
        if (QTest::currentTestFailed())
            return;
    }
    // The day's end in the stock query: 12 + 9 + 7.
    stockViews({{u"扳手"_s, u"12"_s}, {u"螺丝刀"_s, u"9"_s}, {u"钳子"_s, u"7"_s}}, u"28"_s);
}

void TestClerksDay::pickLines(const QList<Line> &lines)
{
    QVERIFY(within([&] { key(Qt::Key_F2); }, [&](QDialog *picker) {
        auto *chosen = child<DataGrid>(picker, u"grid_Chosen"_s);
        const int before = chosen->rowCount();
        for (const Line &l : lines) {
            // The search field filters the goods as the name is typed.
            QCOMPARE(focusName(), u"tKey"_s);
            retype(m_names.at(l.goods));
            QVERIFY(within([&] { key(Qt::Key_F8); }, [&](QDialog *line) {
                QCOMPARE(child<QLabel>(line, u"lbl_Name"_s)->text(), m_names.at(l.goods));
                const bool rated = !l.rate.isEmpty();
                // The dialog opens on the quantity. A purchase line's price follows it
                // (Enter); a sale's price and rate stand above it (Shift+Tab).
                QCOMPARE(focusName(), u"tsl"_s);
                if (!l.shownQuantity.isEmpty())
                    QCOMPARE(child<NumberEdit>(line, u"tsl"_s)->decimalValue(), dec(l.shownQuantity));
                retype(l.quantity);
                if (rated) {
                    // A sale is priced at the goods's sale price unless typed otherwise.
                    QCOMPARE(child<NumberEdit>(line, u"tgsj"_s)->decimalValue(), dec(l.price));
                    key(Qt::Key_Backtab, Qt::ShiftModifier);
                    QCOMPARE(focusName(), u"tdzl"_s);
                    QVERIFY(child<QWidget>(line, u"lbl_RateHint"_s)->isVisible());
                    retype(l.rate);
                } else if (!l.price.isEmpty() || !l.shownPrice.isEmpty()) {
                    // A customer return asks its price above the quantity (Shift+Tab),
                    // the other kinds below it (Enter).
                    const bool above = line->findChild<NumberEdit *>(u"tgsj"_s) != nullptr;
                    const QString price = above ? u"tgsj"_s : u"tgpjjj"_s;
                    if (above) {
                        key(Qt::Key_Backtab, Qt::ShiftModifier);
                        QCOMPARE(focusName(), price);
                    } else {
                        enterTo(price);
                    }
                    if (!l.shownPrice.isEmpty())
                        QCOMPARE(child<NumberEdit>(line, price)->decimalValue(), dec(l.shownPrice));
                    if (!l.price.isEmpty())
                        retype(l.price);
                }
                if (!l.total.isEmpty())
                    QCOMPARE(child<QLabel>(line, u"lzje"_s)->text(), l.total);
                key(Qt::Key_F5);
                QVERIFY(!line->isVisible());
            }));
        }
        QCOMPARE(chosen->rowCount(), before + lines.size());
        key(Qt::Key_F5);
        QVERIFY(!picker->isVisible());
    }));
}

void TestClerksDay::tabTo(QTabWidget *tabs, int index)
{
    // A drop-down list takes Ctrl+Tab for its own search; the clerk leaves it first.
    if (qobject_cast<QComboBox *>(focused()))
        key(Qt::Key_Tab);
    for (int i = 0; i < tabs->count() && tabs->currentIndex() != index; ++i)
        key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), index);
}

void TestClerksDay::tabFocus(const QString &name)
{
    for (int i = 0; i < 30 && focusName() != name; ++i)
        key(Qt::Key_Tab);
    QCOMPARE(focusName(), name);
}

// A class, a unit, three goods (the first with opening stock), a supplier and a customer.
void TestClerksDay::masterData()
{
    step(6, u"btn_Menu6_Btn1"_s, u"TF_Spxxgl"_s, [&](QDialog *goods) {
        // The class: the tree's menu on the root, "创建类别(X)", its name typed in place.
        auto *tree = child<QTreeWidget>(goods, u"classTree"_s);
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QVERIFY(root);
        tree->setFocus();
        menuItem(tree->viewport(), tree->visualItemRect(root).center(), Qt::Key_X);
        type(u"五金"_s);
        key(Qt::Key_Return);
        QCOMPARE(db().queryValue(u"select count(*) from jxc_goodsclass where gc_name = ?"_s, {u"五金"_s}).toInt(), 1);

        // The goods, one after the other in the add window, which stays open.
        QVERIFY(within([&] { click(goods, u"btn_Add"_s); }, [&](QDialog *add) {
            QCOMPARE(add->objectName(), u"TF_Spxxgl_Add"_s);
            // No class yet: the class panel from its button, the new class by the arrow keys, F5.
            QTest::mouseClick(child<QAbstractButton>(add, u"btn_Class"_s), Qt::LeftButton);
            QCOMPARE(focusName(), u"classTree"_s);
            for (int i = 0; i < 5 && child<QTreeWidget>(add, u"classTree"_s)->currentItem()->text(0) != u"五金"_s; ++i)
                key(Qt::Key_Down);
            key(Qt::Key_F5);
            QCOMPARE(in<QLineEdit>(u"gc_name"_s)->text(), u"五金"_s);
            const QString first = in<QLineEdit>(u"g_sn"_s)->text();
            QCOMPARE(first.size(), 8);
            QCOMPARE(focusName(), u"g_sn"_s);

            enterTo(u"g_name"_s);
            type(u"扳手"_s);
            // The unit: "增加新单位..." at the top of the list opens the units, "增加" a new one.
            enterTo(u"ComDw"_s);
            // The list starts empty; Down reaches the first item.
            QVERIFY(within([&] { key(Qt::Key_Down); }, [&](QDialog *units) {
                QVERIFY(within([&] { click(units, u"btn_Add"_s); }, [&](QDialog *entry) {
                    QCOMPARE(focusName(), u"edt_Name"_s);
                    type(u"把"_s);
                    key(Qt::Key_F5);
                    QVERIFY(!entry->isVisible());
                }));
                // The new unit is the current row; Enter in the list takes it.
                tabFocus(u"grid_Dict"_s);
                QCOMPARE(child<DataGrid>(units, u"grid_Dict"_s)->currentRow() >= 0, true);
                key(Qt::Key_Return);
                QVERIFY(!units->isVisible());
            }));
            QCOMPARE(in<QComboBox>(u"ComDw"_s)->currentText(), u"把"_s);
            enterTo(u"g_jj"_s);
            type(u"20"_s);
            enterTo(u"g_sj"_s);
            type(u"35"_s);
            enterTo(u"g_kc"_s);
            type(u"10"_s);
            key(Qt::Key_F5);
            QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->shown.join(u'|')));
            QCOMPARE(db().queryValue(u"select g_name from jxc_goods where g_sn = ?"_s, {first}),
                     u"扳手"_s);

            // The next two in the same class and unit, without opening stock.
            const QList<std::tuple<QString, QString, QString>> more{{u"螺丝刀"_s, u"8"_s, u"15"_s},
                                                                     {u"钳子"_s, u"12"_s, u"22"_s}};
            for (const auto &[name, priceIn, priceOut] : more) {
                // The code was cleared with the fields; the class chosen again gives the next one.
                QCOMPARE(focusName(), u"g_sn"_s);
                QVERIFY(in<QLineEdit>(u"g_sn"_s)->text().isEmpty());
                QTest::mouseClick(child<QAbstractButton>(add, u"btn_Class"_s), Qt::LeftButton);
                key(Qt::Key_F5);
                QCOMPARE(focusName(), u"g_sn"_s);
                QVERIFY(in<QLineEdit>(u"g_sn"_s)->text() > first);
                enterTo(u"g_name"_s);
                type(name);
                // The unit stays from the goods before.
                QCOMPARE(in<QComboBox>(u"ComDw"_s)->currentText(), u"把"_s);
                enterTo(u"g_jj"_s);
                type(priceIn);
                enterTo(u"g_sj"_s);
                type(priceOut);
                key(Qt::Key_F5);
                QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->shown.join(u'|')));
            }
            key(Qt::Key_Escape);
            QVERIFY(!add->isVisible());
        }));
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;

    // The goods as stored, and the opening row of the first.
    QSqlQuery q = db().openSelect(u"select g_sn, g_name, dw_name, g_jj, g_sj, g_kc from jxc_goods where g_name in (?, ?, ?) order by g_sn"_s,
                             {u"扳手"_s, u"螺丝刀"_s, u"钳子"_s});
    QStringList rows;
    while (q.next()) {
        m_codes << q.value(0).toString();
        rows << QStringList{q.value(1).toString(), q.value(2).toString(), Decimal::fromVariant(q.value(3)).toString(),
                            Decimal::fromVariant(q.value(4)).toString(), Decimal::fromVariant(q.value(5)).toString()}
                    .join(u' ');
    }
    QCOMPARE(rows, (QStringList{u"扳手 把 20 35 10"_s, u"螺丝刀 把 8 15 0"_s, u"钳子 把 12 22 0"_s}));
    QCOMPARE(value(db(), u"select sum(gl_sl) from jxc_goodslist where gl_flag = 'qc' and g_sn = ?"_s, {m_codes[0]}),
             Decimal(10));

    // A supplier and a customer, each from its list's "增加".
    const QList<std::tuple<QString, QString, QString, QString>> partners{
        {u"btn_Menu6_Btn2"_s, u"TF_Ghsgl"_s, u"TF_Ghsgl_Add"_s, u"华东五金批发"_s},
        {u"btn_Menu6_Btn3"_s, u"TF_Khgl"_s, u"TF_Khgl_Add"_s, u"城南装修队"_s}};
    for (const auto &[button, list, add, name] : partners) {
        step(6, button, list, [&](QDialog *w) {
            QVERIFY(within([&] { click(w, u"btn_Add"_s); }, [&](QDialog *d) {
                QCOMPARE(d->objectName(), add);
                QCOMPARE(focusName(), u"edt_Name"_s);
                type(name);
                enterTo(u"edt_Lxr"_s);
                type(u"王"_s);
                key(Qt::Key_F5);
                QVERIFY(!d->isVisible());
            }));
            key(Qt::Key_Escape);
        });
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(db().queryValue(u"select count(*) from jxc_ghsxx where ghs_name = ?"_s, {u"华东五金批发"_s}).toInt(), 1);
    QCOMPARE(db().queryValue(u"select count(*) from jxc_khxx where kh_name = ?"_s, {u"城南装修队"_s}).toInt(), 1);
}

// Three lines from the new supplier, 200 of 256 paid and the rest owed:
// typed, saved pending, one line corrected on the pending tab, posted.
void TestClerksDay::purchase()
{
    step(1, u"btn_Menu1_Btn1"_s, u"TF_Cgjh"_s, [&](QDialog *w) {
        const QString number = child<QLabel>(w, u"jsn"_s)->text();
        QVERIFY(number.startsWith(u"CJ"_s));
        // The supplier: typed into its field, the list that pops up taken with F5.
        tabFocus(u"tghs"_s);
        type(u"华东"_s);
        key(Qt::Key_F5);
        QCOMPARE(in<QLineEdit>(u"tghs"_s)->text(), u"华东五金批发"_s);

        // 5 × 22 + 10 × 8 + 4 × 12.5 = 240
        pickLines({{0, u"5"_s, u"22"_s}, {1, u"10"_s, QString()}, {2, u"4"_s, u"12.5"_s}});
        auto *lines = child<DataGrid>(w, u"cxGridView"_s);
        QCOMPARE(lines->rowCount(), 3);
        QCOMPARE(in<QLabel>(u"yfje"_s)->text(), u"240"_s);
        // 200 paid, the rest owed to the supplier.
        enterTo(u"tsfje"_s);
        retype(u"200"_s);
        enterTo(u"comJsfs"_s);
        key(Qt::Key_Down);
        QCOMPARE(in<QComboBox>(u"comJsfs"_s)->currentText(), u"余款记入应付帐"_s);
        key(Qt::Key_F5);
        QCOMPARE(db().queryValue(u"select j_status from jxc_jhd where gl_djh = ?"_s, {number}), u"0"_s);
        QCOMPARE(value(db(), u"select j_sfje from jxc_jhd where gl_djh = ?"_s, {number}), Decimal(200));
        QCOMPARE(lines->rowCount(), 0);

        // Reopened on the pending tab: the screwdriver's quantity 10 → 12 (256 in all).
        auto *tabs = child<QTabWidget>(w, u"cxTab"_s);
        tabTo(tabs, 1);
        auto *pending = child<DocViewGrid>(w, u"grid_Shdj"_s);
        QCOMPARE(pending->rowCount(), 1);
        QCOMPARE(pending->table().text(0, u"djh"_s), number);
        tabFocus(u"grid_Shsp"_s);
        auto *pendingLines = child<DocViewGrid>(w, u"grid_Shsp"_s);
        QCOMPARE(pendingLines->rowCount(), 3);
        for (int i = 0; i < 3 && pendingLines->currentText(u"g_name"_s) != m_names[1]; ++i) {
            key(Qt::Key_Down);
        }
        QVERIFY(within([&] { key(Qt::Key_Return); }, [&](QDialog *line) {
            enterTo(u"tsl"_s);
            QCOMPARE(in<QLineEdit>(u"tsl"_s)->text(), u"10"_s);
            retype(u"12"_s);
            key(Qt::Key_F5);
            QVERIFY(!line->isVisible());
        }));
        QCOMPARE(value(db(), u"select j_yfje from jxc_jhd where gl_djh = ?"_s, {number}), Decimal(256));

        // Posted from the list's menu "单据审核(W)": the posting window offers what was paid.
        tabFocus(u"grid_Shdj"_s);
        QAbstractItemView *view = pending->view();
        QVERIFY(within([&] {
            menuItem(view->viewport(), view->visualRect(view->model()->index(0, 1)).center(), Qt::Key_W);
        }, [&](QDialog *post) {
            QCOMPARE(focusName(), u"tsfje"_s);
            QCOMPARE(in<QLineEdit>(u"tsfje"_s)->text(), u"200"_s);
            key(Qt::Key_F5);
            QVERIFY(!post->isVisible());
        }));
        QCOMPARE(pending->rowCount(), 0);
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;

    // The books: the receipt posted, 56 owed to the supplier, the stock at its moving average.
    QCOMPARE(db().queryValue(u"select j_status from jxc_jhd where ghs_sn = (select ghs_sn from jxc_ghsxx where ghs_name = ?)"_s,
                              {u"华东五金批发"_s}), u"1"_s);
    QCOMPARE(value(db(), u"select ghs_lwje from jxc_ghsxx where ghs_name = ?"_s, {u"华东五金批发"_s}), Decimal(56));
    const QList<std::tuple<int, int, const char *>> stock{{0, 15, "20.6667"}, {1, 12, "8"}, {2, 4, "12.5"}};
    for (const auto &[goods, quantity, average] : stock) {
        QCOMPARE(value(db(), u"select g_kc from jxc_goods where g_sn = ?"_s, {m_codes[goods]}), Decimal(quantity));
        QCOMPARE(value(db(), u"select g_pjjj from jxc_goods where g_sn = ?"_s, {m_codes[goods]}), Decimal::of(average));
    }
}

// Three wrenches to the new customer at 35 less 10 % (94.5); 90 received
// and the rest let go as a discount.
void TestClerksDay::sale()
{
    step(2, u"btn_Menu2_Btn1"_s, u"TF_Spxs"_s, [&](QDialog *w) {
        const QString number = child<QLabel>(w, u"jsn"_s)->text();
        QVERIFY(number.startsWith(u"XS"_s));
        // The customer list opens from its button only; the search typed, F5 takes the row.
        QTest::mouseClick(child<QAbstractButton>(w, u"btn_Ghs"_s), Qt::LeftButton);
        QCOMPARE(focusName(), u"tGhsKey"_s);
        type(u"城南"_s);
        key(Qt::Key_F5);
        QCOMPARE(in<QLineEdit>(u"tkh"_s)->text(), u"城南装修队"_s);

        pickLines({{0, u"3"_s, u"35"_s, u"0.9"_s, u"94.5"_s}});
        QCOMPARE(child<DataGrid>(w, u"cxGridView"_s)->rowCount(), 1);
        QCOMPARE(in<QLabel>(u"yfje"_s)->text(), u"94.5"_s);
        // The customer list took the focus with it when it closed; Tab brings the clerk back into the fields.
        tabFocus(u"tssje"_s);
        QCOMPARE(in<NumberEdit>(u"tssje"_s)->decimalValue(), Decimal::of("94.5"));
        retype(u"90"_s);
        enterTo(u"comJsfs"_s);
        QCOMPARE(in<QComboBox>(u"comJsfs"_s)->currentText(), u"按实付款结算"_s);
        key(Qt::Key_F5);
        QCOMPARE(db().queryValue(u"select ls_status from jxc_lsxsd where gl_djh = ?"_s, {number}), u"0"_s);

        // Posted from the pending list's menu; the posting window offers what was received.
        auto *tabs = child<QTabWidget>(w, u"cxTab"_s);
        tabTo(tabs, 1);
        auto *pending = child<DocViewGrid>(w, u"grid_Shdj"_s);
        QCOMPARE(pending->rowCount(), 1);
        QAbstractItemView *view = pending->view();
        QVERIFY(within([&] {
            menuItem(view->viewport(), view->visualRect(view->model()->index(0, 1)).center(), Qt::Key_W);
        }, [&](QDialog *post) {
            QCOMPARE(in<QLineEdit>(u"tsfje"_s)->text(), u"90"_s);
            key(Qt::Key_F5);
            QVERIFY(!post->isVisible());
        }));
        QCOMPARE(pending->rowCount(), 0);
        key(Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;

    // Received 90, 4.5 let go, nothing owed; the wrench's stock down to 12 at the same average.
    const QString sold = u"select %1 from jxc_lsxsd where kh_sn = (select kh_sn from jxc_khxx where kh_name = ?)"_s;
    QCOMPARE(db().queryValue(sold.arg(u"ls_status"_s), {u"城南装修队"_s}), u"1"_s);
    QCOMPARE(value(db(), sold.arg(u"ls_sfje"_s), {u"城南装修队"_s}), Decimal(90));
    QCOMPARE(value(db(), sold.arg(u"ls_yhje"_s), {u"城南装修队"_s}), Decimal::of("4.5"));
    QCOMPARE(value(db(), u"select kh_lwje from jxc_khxx where kh_name = ?"_s, {u"城南装修队"_s}), Decimal(0));
    QCOMPARE(value(db(), u"select g_kc from jxc_goods where g_sn = ?"_s, {m_codes[0]}), Decimal(12));
    QCOMPARE(value(db(), u"select g_pjjj from jxc_goods where g_sn = ?"_s, {m_codes[0]}), Decimal::of("20.6667"));
}

// The stock query shows what the day did: each goods's stock as shown, and
// the footer's sum of the whole list.
void TestClerksDay::stockViews(const QList<std::pair<QString, QString>> &expected, const QString &total)
{
    step(3, u"img_Menu3_Cangku"_s, u"TF_Kccx"_s, [&](QDialog *w) {
        auto *grid = child<DataGrid>(w, u"grid"_s);
        for (const auto &[name, stock] : expected) {
            const int row = rowOf(grid, u"商品名称"_s, name);
            QVERIFY2(row >= 0, qPrintable(name));
            QCOMPARE(cell(grid, row, u"当前库存"_s), stock);
        }
        QCOMPARE(grid->footerText(u"当前库存"_s), total);
        // F2 with a key typed narrows the list.
        tabFocus(u"tkey"_s);
        type(u"钳"_s);
        key(Qt::Key_F2);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(cell(grid, 0, u"商品名称"_s), u"钳子"_s);
        key(Qt::Key_Escape);
    });
}

QTEST_MAIN(TestClerksDay)
