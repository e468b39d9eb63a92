#include "../ui/WindowTesting.h"
#include "../ui/ScriptedPrompterGuard.h"
#include "TestHome.h"

#include "accounts/AccountEntries.h"
#include "accounts/AccountOverview.h"
#include "core/AccountLedger.h"
#include "core/LedgerCheck.h"
#include "masterdata/PartnerBook.h"
#include "reports/Report.h"
#include "ui/accountwin/AccountPrint.h"
#include "ui/accountwin/AccountEntryDialog.h"
#include "ui/accountwin/AccountEntryWindow.h"
#include "ui/accountwin/EntryTexts.h"
#include "ui/accountwin/AccountOverviewWindow.h"
#include "ui/accountwin/AccountPartnerPanel.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/NumberEdit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Acts on the modal dialog that `start` brings up, then lets `start` return.
// Returns whether a dialog was there to act on.
bool onModal(const std::function<void()> &start, const std::function<void(AccountEntryDialog *)> &act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<AccountEntryDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Its function keys reach it only once it is the active window.
        QApplication::setActiveWindow(dialog);
        if (!QTest::qWaitForWindowActive(dialog))
            return;
        act(dialog);
        acted = true;
        if (dialog->isVisible())
            dialog->reject();
    });
    start();
    return acted;
}

// Typing text of any script, key by key (keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The cells of a grid's model as texts, money as exact decimals.
QList<QStringList> gridCells(DataGrid *grid)
{
    QList<QStringList> out;
    const QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QVariant v = m->index(r, c).data(Qt::EditRole);
            row << (v.typeId() == QMetaType::Double ? Decimal::fromVariant(v).toString() : v.toString());
        }
        out << row;
    }
    return out;
}

} // namespace

// The receivable and payable windows on a fresh account set: what the user
// does in them and what reaches the ledger.
class TstAccountWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    Context *ctx = nullptr;
    ScriptedPrompterGuard guard;
    ScriptedPrompter *prompter = nullptr;

    // A partner named `name` with an opening amount, created today.
    QString partner(PartnerKind kind, const QString &name, const char *opening)
    {
        PartnerInput in;
        in.name = name;
        in.opening = Decimal::of(opening);
        return PartnerBook::create(*ctx, kind, in);
    }

    QString balanceOf(PartnerKind kind, const QString &code)
    {
        const QString sql = kind == PartnerKind::Supplier ? u"select ghs_lwje from jxc_ghsxx where ghs_sn = ?"_s
                                                          : u"select kh_lwje from jxc_khxx where kh_sn = ?"_s;
        return Decimal::fromVariant(ctx->db.queryValue(sql, {code})).toString();
    }

    QString ledgerSnapshot()
    {
        QString out;
        QSqlQuery q = ctx->db.openSelect(u"select id, gl_djh, k_rq, k_yfje, k_sfje, k_ljje from jxc_ysyfk order by id"_s);
        while (q.next())
            for (int i = 0; i < 6; ++i)
                out += q.value(i).toString() + u'|';
        return out + ctx->db.queryValue(u"select group_concat(ghs_lwje) from jxc_ghsxx"_s)
               + ctx->db.queryValue(u"select group_concat(kh_lwje) from jxc_khxx"_s);
    }

    // Types the partner's name into the window's field and confirms the
    // first match in the panel with F5, as the user does.
    void chooseByTyping(AccountQueryWindow &w, const QString &name)
    {
        w.partnerEdit()->setFocus();
        typeText(w.partnerEdit(), name);
        QVERIFY(w.panel()->isVisible());
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(!w.panel()->isVisible());
        QCOMPARE(w.partnerEdit()->text(), name);
    }

    // The dialog's partner balance as "增加" shows it; the dialog is left unsaved.
    QString shownBalance(AccountEntryWindow &w)
    {
        QString shown;
        const bool opened = onModal([&] { click(&w, u"btn_Add"_s); },
                                    [&](AccountEntryDialog *d) { shown = d->balanceEdit()->decimalValue().toString(); });
        return opened ? shown : u"(no dialog)"_s;
    }

private slots:
    void initTestCase()
    {
        home = std::make_unique<TestHome>();
        ctx = &home->ctx();
    }
    void init()
    {
        prompter = guard.install();
    }
    void cleanup()
    {
        guard.restore();
        QCOMPARE(checkLedgers(ctx->db, false).differences, qint64(0));
    }

    // Each of the four windows: a new entry moves the partner's balance by
    // its sign, the list and the dialog show it, and deleting it (after a
    // "No" that keeps it) restores the balance.
    void enterAndDeleteAnEntry_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("question");
        QTest::newRow("payment") << EntryKind::Payment << u"付款供货商"_s << u"700"_s
                                 << u"您确定要删除该付款信息吗！"_s;
        QTest::newRow("payable") << EntryKind::Payable << u"应付供货商"_s << u"1300"_s
                                 << u"您确定要删除该应付款信息吗！"_s;
        QTest::newRow("collection") << EntryKind::Collection << u"收款客户"_s << u"700"_s
                                    << u"您确定要删除该应收款信息吗！"_s;
        QTest::newRow("receivable") << EntryKind::Receivable << u"应收客户"_s << u"1300"_s
                                    << u"您确定要删除该应收款信息吗！"_s;
    }
    void enterAndDeleteAnEntry()
    {
        QFETCH(EntryKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, after);
        QFETCH(QString, question);
        const PartnerKind side = entryPartnerKind(kind);
        const QString code = partner(side, name, "1000");

        AccountEntryWindow w(*ctx, kind);
        open(w);
        QCOMPARE(w.objectName(), entryTexts(kind).windowName);
        chooseByTyping(w, name);
        QCOMPARE(w.currentPartner(), code);
        QCOMPARE(shownBalance(w), u"1000"_s);

        QString number;
        QVERIFY(onModal([&] { click(&w, u"btn_Add"_s); }, [&](AccountEntryDialog *d) {
            QCOMPARE(d->objectName(), entryTexts(kind).dialogName);
            QCOMPARE(d->windowTitle(), entryTexts(kind).addCaption);
            QCOMPARE(d->partnerEdit()->text(), name);
            number = d->numberEdit()->text();
            d->amountEdit()->setFocus();
            QTest::keyClicks(d->amountEdit(), u"300"_s);
            QTest::keyClick(d->noteEdit(), Qt::Key_F5);
            QVERIFY(!d->isVisible());
        }));
        QCOMPARE(prompter->shown, QStringList());
        // Newest first; the partner's opening row is listed too where it shares the prefix.
        const qsizetype listed = w.rows().size();
        QCOMPARE(w.rows().first().number, number);
        QCOMPARE(w.rows().first().amount.toString(), u"300"_s);
        QCOMPARE(gridCells(w.grid()).first().value(3), u"300"_s);
        QCOMPARE(balanceOf(side, code), after);
        QCOMPARE(shownBalance(w), after);

        prompter->answers = {Prompter::No};
        click(&w, u"btn_Del"_s);
        QCOMPARE(w.rows().size(), listed);
        QCOMPARE(balanceOf(side, code), after);

        click(&w, u"btn_Del"_s);
        QCOMPARE(prompter->asked, (QStringList{question, question}));
        QCOMPARE(w.rows().size(), listed - 1);
        QCOMPARE(w.grid()->rowCount(), listed - 1);
        QCOMPARE(balanceOf(side, code), u"1000"_s);
        QCOMPARE(shownBalance(w), u"1000"_s);
        QVERIFY(!AccountEntries::findByNumber(*ctx, number));

        // The opening row the partner's creation wrote shares the entry
        // prefixes: it is listed but refused before any dialog or question.
        if (listed > 1) {
            prompter->asked.clear();
            const QString before = ledgerSnapshot();
            QVERIFY(!onModal([&] { click(&w, u"btn_Modi"_s); }, [](AccountEntryDialog *) {}));
            click(&w, u"btn_Del"_s);
            const QString refusal = u"期初金额和单据生成的款项不能在此修改或删除！"_s;
            QCOMPARE(prompter->shown, (QStringList{refusal, refusal}));
            QCOMPARE(prompter->asked, QStringList());
            QCOMPARE(ledgerSnapshot(), before);
        }
    }

    // A zero amount is refused with the window's own text; the dialog stays
    // open and nothing reaches the ledger. The same for a change to zero.
    void zeroAmountIsRefused_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("YS") << EntryKind::Receivable << u"应收款不能为0！"_s;
        QTest::newRow("SK") << EntryKind::Collection << u"收款不能为0！"_s;
        QTest::newRow("YF") << EntryKind::Payable << u"应付款不能为0！"_s;
        QTest::newRow("FK") << EntryKind::Payment << u"付款不能为0！"_s;
    }
    void zeroAmountIsRefused()
    {
        QFETCH(EntryKind, kind);
        QFETCH(QString, text);
        const PartnerKind side = entryPartnerKind(kind);
        const QString name = u"零额"_s + entryKindTraits(kind).prefix;
        const QString code = partner(side, name, "50");
        AccountEntryWindow w(*ctx, kind);
        open(w);
        w.choosePartner(code, name);
        const QString before = ledgerSnapshot();

        QVERIFY(onModal([&] { click(&w, u"btn_Add"_s); }, [&](AccountEntryDialog *d) {
            d->amountEdit()->setFocus();
            QTest::keyClicks(d->amountEdit(), u"0"_s);
            QTest::keyClick(d->amountEdit(), Qt::Key_F5);
            QVERIFY(d->isVisible());
            QVERIFY(d->amountEdit()->hasFocus());
        }));
        QCOMPARE(prompter->shown, QStringList{text});
        QCOMPARE(ledgerSnapshot(), before);

        AccountEntries::add(*ctx, kind, {code, Decimal::of("12.5"), QString(), QString()});
        w.search();
        const QString withEntry = ledgerSnapshot();
        QVERIFY(onModal([&] { click(&w, u"btn_Modi"_s); }, [&](AccountEntryDialog *d) {
            QCOMPARE(d->windowTitle(), entryTexts(kind).modiCaption);
            QCOMPARE(d->amountEdit()->decimalValue().toString(), u"12.5"_s);
            d->amountEdit()->setDecimalValue(Decimal());
            click(d, u"btn_Ok"_s);
            QVERIFY(d->isVisible());
        }));
        QCOMPARE(prompter->shown, (QStringList{text, text}));
        QCOMPARE(ledgerSnapshot(), withEntry);
    }

    // "增加" needs a partner confirmed in the panel; a typed name that was
    // never confirmed matches no row, and Esc first hides the panel.
    void partnerFieldAndPanel()
    {
        const QString code = partner(PartnerKind::Supplier, u"面板供货商"_s, "0");
        AccountEntries::add(*ctx, EntryKind::Payment, {code, Decimal::of("5"), QString(), QString()});
        AccountEntryWindow w(*ctx, EntryKind::Payment);
        open(w);
        QVERIFY(w.rows().size() >= 1);

        QVERIFY(!onModal([&] { click(&w, u"btn_Add"_s); }, [](AccountEntryDialog *) {}));
        QCOMPARE(prompter->shown, QStringList{u"请选择客户！"_s});

        w.partnerEdit()->setFocus();
        typeText(w.partnerEdit(), u"面板"_s);
        QVERIFY(w.panel()->isVisible());
        QCOMPARE(w.panel()->grid()->rowCount(), 1);
        QTest::keyClick(w.partnerEdit(), Qt::Key_Escape);
        QVERIFY(!w.panel()->isVisible());
        QVERIFY(w.isVisible());
        QTest::keyClick(w.partnerEdit(), Qt::Key_Return);
        QCOMPARE(w.currentPartner(), QString());
        QCOMPARE(w.rows().size(), 0);

        w.choosePartner(code, u"面板供货商"_s);
        QCOMPARE(w.rows().size(), 1);
        QCOMPARE(w.rows().first().partnerCode, code);
        w.partnerEdit()->clear();
        w.search();
        QVERIFY(w.rows().size() >= 1);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // A payment entered after later rows but dated before them: the detail
    // view shows the opening line and the replayed balances the logic
    // computes, the summary the opening, the period's sums and the balance
    // the detail ends at.
    void overviewWithABackDatedEntry()
    {
        const QString code = partner(PartnerKind::Supplier, u"补录供货商"_s, "0");
        ctx->db.runSql(u"delete from jxc_ysyfk where k_ghskh = ? and k_type = 'ghs'"_s, {code});
        auto add = [&](EntryKind kind, const char *amount, const QString &date) {
            return AccountEntries::add(*ctx, kind, {code, Decimal::of(amount), date, QString()});
        };
        add(EntryKind::Payable, "1000", u"2024-12-20"_s);
        add(EntryKind::Payable, "200.25", u"2025-01-10"_s);
        add(EntryKind::Payment, "300", u"2025-01-20"_s);
        add(EntryKind::Payment, "50.5", u"2025-01-05"_s); // entered last, dated first in the period
        add(EntryKind::Payment, "1", u"2025-02-01"_s);   // after the period

        AccountOverviewWindow w(*ctx, OverviewSide::Payables);
        open(w);
        QVERIFY(w.showsDetail());
        w.dates()->setRange(QDate(2025, 1, 1), QDate(2025, 1, 31));
        w.choosePartner(code, u"补录供货商"_s);

        const QList<QStringList> expected = {
            {code, u"补录供货商"_s, QString(), u"2025-01-01"_s, u"期初应付"_s, u"期初应付"_s, u"1000"_s, u"0"_s, u"0"_s, u"1000"_s, QString()},
            {code, u"补录供货商"_s, QString(), u"2025-01-05"_s, QString(), u"付款"_s, u"0"_s, u"0"_s, u"50.5"_s, u"949.5"_s, QString()},
            {code, u"补录供货商"_s, QString(), u"2025-01-10"_s, u"应付款"_s, u"增加应付款"_s, u"0"_s, u"200.25"_s, u"0"_s, u"1149.75"_s, QString()},
            {code, u"补录供货商"_s, QString(), u"2025-01-20"_s, QString(), u"付款"_s, u"0"_s, u"0"_s, u"300"_s, u"849.75"_s, QString()},
        };
        QList<QStringList> cells = gridCells(w.detailGrid());
        for (QStringList &row : cells)
            row[2].clear(); // the numbers are the day's, not the test's
        QCOMPARE(cells, expected);
        const OverviewFilter filter{u"2025-01-01"_s, u"2025-01-31"_s, code};
        QCOMPARE(gridCells(w.detailGrid()), AccountOverview::textRows(*ctx, AccountOverview::overviewLists().at(2), filter));
        QCOMPARE(balanceOf(PartnerKind::Supplier, code), u"848.75"_s);

        w.summaryChoice()->click();
        QVERIFY(!w.showsDetail());
        QCOMPARE(gridCells(w.summaryGrid()),
                 (QList<QStringList>{{code, u"补录供货商"_s, u"1000"_s, u"200.25"_s, u"350.5"_s, u"849.75"_s}}));

        // Cleared field: every supplier of the detail.
        w.partnerEdit()->clear();
        w.search();
        QVERIFY(gridCells(w.summaryGrid()).contains(QStringList{code, u"补录供货商"_s, u"1000"_s, u"200.25"_s, u"350.5"_s, u"849.75"_s}));
    }

    // The list prints carry the period as date1/date2, the kind's title and
    // the exact total of the rows shown.
    void printsCarryTitlesPeriodAndTotals()
    {
        EntryRow a, b;
        a.amount = Decimal::of("0.1");
        b.amount = Decimal::of("0.2");
        a.payMark = b.payMark = QString();
        const PrintJob job = entryListPrint(EntryKind::Payment, {a, b}, QDate(2025, 1, 1), QDate(2025, 1, 31), 3,
                                            QDate(2025, 2, 3));
        QCOMPARE(job.report.name, u"付款登记表"_s);
        QCOMPARE(job.variables.value(u"date1"_s), u"2025-01-01"_s);
        QCOMPARE(job.variables.value(u"date2"_s), u"2025-01-31"_s);
        QCOMPARE(job.data.rowCount(), 2);
        QStringList texts;
        for (const ReportBand &band : job.report.bands)
            for (const ReportItem &item : band.items)
                texts << item.text;
        QVERIFY(texts.contains(u"金额合计：0.300"_s));
        QVERIFY(texts.contains(u"打印日期：2025-02-03"_s));
        QVERIFY(texts.contains(u"付款方式"_s));

        OverviewDetail detail;
        OverviewDetailRow r;
        r.owed = Decimal::of("10.005");
        r.paid = Decimal::of("3");
        detail.rows = {r};
        detail.totalOwed = r.owed;
        detail.totalPaid = r.paid;
        const PrintJob receivables = overviewDetailPrint(OverviewSide::Receivables, detail, QDate(2025, 1, 1),
                                                         QDate(2025, 1, 31), 2, QDate(2025, 2, 3));
        QCOMPARE(receivables.report.name, u"应收款明细表"_s);
        texts.clear();
        for (const ReportBand &band : receivables.report.bands)
            for (const ReportItem &item : band.items)
                texts << item.text;
        QVERIFY(texts.contains(u"本期应收合计：10.01"_s));
        QVERIFY(texts.contains(u"本期已收合计：3.00"_s));
    }
};

QTEST_MAIN(TstAccountWindows)
#include "tst_accountwindows.moc"
