// The clerk's day: one test that works through the program from its main
// window as a clerk does; its steps are spread over two files.

#pragma once

#include "ClerkDriver.h"

class TestClerksDay : public QObject
{
    Q_OBJECT

    ScriptedPrompterGuard m_guard;
    ScriptedPrompter *m_prompter = nullptr;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TF_MainForm> m_form;

    Database &db() { return m_home->db(); }
    // A button of the main window's groups: its group first, then the button.
    void openFromMain(int group, const QString &button)
    {
        QTest::mouseClick(child<QAbstractButton>(m_form.get(), u"menu%1_btn"_s.arg(group)), Qt::LeftButton);
        QTest::mouseClick(child<QAbstractButton>(m_form.get(), button), Qt::LeftButton);
    }
    template<typename W = QDialog, typename Act>
    void step(int group, const QString &button, const QString &window, Act act)
    {
        const bool done = within<W>([&] { openFromMain(group, button); }, [&](W *w) {
            QCOMPARE(w->objectName(), window);
            act(w);
        });
        QVERIFY2(done, qPrintable(window));
    }

private slots:
    void initTestCase()
    {
        registerAllKinds();
        registerAllWindowAreas();
    }
    void init() { m_prompter = m_guard.install(); }
    void cleanup() { m_guard.restore(); }

    void day();

private:
    void masterData();
    void purchase();
    void sale();
    void stockViews(const QList<std::pair<QString, QString>> &expected, const QString &total);
    // The rest of the day, in ClerksDayLater.cpp.
    void department();
    void customerReturn();
    void purchaseReturn();
    void requisition();
    void productionReceipt();
    void stockCount();
    void payments();
    void summaries();
    void exportAndBackup();
    // The pending document of the window's pending tab posted from the
    // list's menu item `accelerator`: a question answered by the prompter.
    void postPending(QDialog *w, Qt::Key accelerator);
    void chooseWorkshop();
    // The goods's stock and its exact average cost as the books hold them.
    void holdsStock(int goods, const char *stock, const char *average);
    // Lines through the goods picker (F2): each goods found by typing its
    // name, F8, the line dialog typed, F5; the picker's F5 at the end.
    struct Line
    {
        int goods;
        QString quantity;
        QString price;
        QString rate = {};
        QString total = {}; // what the line dialog shows as the line's total
        QString shownPrice = {}; // the price the dialog offers before anything is typed
        QString shownQuantity = {}; // the quantity it offers
    };
    void pickLines(const QList<Line> &lines);
    // The window's tabs by Ctrl+Tab until the named page is shown.
    void tabTo(QTabWidget *tabs, int index);
    // Tab until the focus is on the named widget.
    void tabFocus(const QString &name);
    QStringList m_codes; // the three goods: wrench, screwdriver, pliers
    const QStringList m_names{u"扳手"_s, u"螺丝刀"_s, u"钳子"_s};
};
