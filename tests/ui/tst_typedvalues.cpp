// What the clerk types is what is stored: every money and quantity field of
// the windows, typed key by key and saved with the window's own key while
// the typing is still going on (no Enter, no Tab before the key).

#include "WindowTesting.h"
#include "ScriptedPrompterGuard.h"
#include "../documents/DocumentFixture.h"

#include "accounts/AccountEntries.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/PartnerBook.h"
#include "ui/accountwin/AccountEntryDialog.h"
#include "ui/common/NumberEdit.h"
#include "ui/docwin/DocLineDialog.h"
#include "ui/docwin/DocumentWindow.h"
#include "ui/docwin/PostingDialog.h"
#include "ui/goods/GoodsClassView.h"
#include "ui/goods/GoodsEditDialog.h"
#include "ui/partners/PartnerDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace docs;

namespace {

const QString g1 = u"10000001"_s;

// A question or notice as the real box behaves: it takes the focus from the
// window while it is up, and the window gets it back only once the action
// that asked is over.
class FocusTakingPrompter : public ScriptedPrompter
{
public:
    void info(QWidget *parent, const QString &text) override
    {
        takeFocus(parent);
        ScriptedPrompter::info(parent, text);
    }
    Answer askYesNo(QWidget *parent, const QString &text, const QString &caption) override
    {
        takeFocus(parent);
        return ScriptedPrompter::askYesNo(parent, text, caption);
    }

private:
    void takeFocus(QWidget *parent)
    {
        if (!parent)
            return;
        QPointer<QWidget> window = parent->window();
        m_box = std::make_unique<QWidget>();
        m_box->show();
        m_box->activateWindow();
        QApplication::setActiveWindow(m_box.get());
        QTimer::singleShot(0, &m_context, [this, window] {
            m_box.reset();
            if (window)
                window->activateWindow();
        });
    }
    std::unique_ptr<QWidget> m_box;
    QObject m_context; // the return of the focus goes with the prompter
};

// Into the edit as a clerk goes: a click, then the whole text selected.
void enter(NumberEdit *edit)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
}

struct Typed
{
    std::unique_ptr<QWidget> window;
    QString field;                         // the edit's object name
    std::function<Decimal()> stored;       // what the save wrote
};

using Opener = std::function<Typed(Context &)>;

int addClass(Context &ctx)
{
    const int cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
    GoodsClassTree::rename(ctx, cid, u"五金"_s);
    return cid;
}

Decimal goodsValue(Context &ctx, const QString &column)
{
    return Decimal::fromVariant(ctx.db.queryValue(u"select %1 from jxc_goods where g_sn = 'A1'"_s.arg(column)));
}

// The new goods window with its class, code, name and unit given.
Opener newGoods(const QString &field)
{
    return [field](Context &ctx) {
        const int cid = addClass(ctx);
        auto d = std::make_unique<TF_Spxxgl_Add>(ctx);
        open(*d);
        d->showClassPanel();
        d->classView()->selectCid(cid);
        d->confirmClass();
        QTest::keyClicks(child<QLineEdit>(d.get(), u"g_sn"_s), u"A1"_s);
        QTest::keyClicks(child<QLineEdit>(d.get(), u"g_name"_s), u"Wrench"_s);
        auto *unit = child<QComboBox>(d.get(), u"ComDw"_s);
        unit->setCurrentIndex(unit->findText(u"台"_s));
        return Typed{std::move(d), field, [&ctx, field] { return goodsValue(ctx, field); }};
    };
}

Opener modifiedGoods(const QString &field)
{
    return [field](Context &ctx) {
        GoodsInput in;
        in.classCid = addClass(ctx);
        in.code = u"A1"_s;
        in.name = u"扳手"_s;
        in.unit = u"台"_s;
        in.priceOut = Decimal(25);
        GoodsEditor::create(ctx, in);
        auto d = std::make_unique<TF_Spxxgl_Modi>(ctx);
        d->setGoods(u"A1"_s);
        return Typed{std::move(d), field, [&ctx, field] { return goodsValue(ctx, field); }};
    };
}

Opener newPartner(PartnerKind kind)
{
    return [kind](Context &ctx) {
        std::unique_ptr<PartnerDialog> d(newPartnerAddDialog(ctx, kind, nullptr));
        open(*d);
        QTest::keyClicks(child<QLineEdit>(d.get(), u"edt_Name"_s), u"Acme"_s);
        return Typed{std::move(d), u"edt_Qcje"_s, [&ctx, kind] {
                         QSqlQuery q = PartnerBook::open(ctx, kind);
                         QString code;
                         while (q.next())
                             code = q.value(kind == PartnerKind::Supplier ? "ghs_sn" : "kh_sn").toString();
                         return PartnerBook::load(ctx, kind, code).input.opening;
                     }};
    };
}

Opener modifiedPartner(PartnerKind kind)
{
    return [kind](Context &ctx) {
        PartnerInput in;
        in.name = u"Acme"_s;
        in.opening = Decimal(50);
        const QString code = PartnerBook::create(ctx, kind, in);
        std::unique_ptr<PartnerModifyDialog> d(newPartnerModifyDialog(ctx, kind, nullptr));
        d->setCode(code);
        return Typed{std::move(d), u"edt_Qcje"_s,
                     [&ctx, kind, code] { return PartnerBook::load(ctx, kind, code).input.opening; }};
    };
}

// A receipt's new entry line (price 25 proposed).
Opener receiptLine(const QString &field)
{
    return [field](Context &ctx) {
        addGoods(ctx, g1, 10, 25, 25, 30);
        const DocumentKind &cj = kind("CJ");
        DocLineDialog::Target t;
        t.mode = DocLineDialog::Mode::EntryNew;
        t.goods = g1;
        t.number = EntryLines(ctx, cj).reserveNumber();
        auto d = std::make_unique<DocLineDialog>(ctx, cj, t);
        if (field != u"tsl"_s) {
            // A price alone is no line: the quantity is typed first.
            open(*d);
            auto *quantity = child<NumberEdit>(d.get(), u"tsl"_s);
            enter(quantity);
            QTest::keyClicks(quantity, u"3"_s);
            QTest::keyClick(quantity, Qt::Key_Tab);
        }
        return Typed{std::move(d), field, [&ctx, &cj, field, number = t.number] {
                         const EntryLine l = EntryLines(ctx, cj).entryLines(number).value(0);
                         return field == u"tsl"_s ? l.quantity : l.price;
                     }};
    };
}

// A sale's chosen row: price 50, rate 1, quantity 1 proposed; or a count's
// row, the book quantity 28 proposed as the counted one.
Opener pickedLine(const char *code, const QString &field, const QString &column)
{
    return [code, field, column](Context &ctx) {
        addGoods(ctx, g1, 28, 30, 0, 50);
        DocLineDialog::Target t;
        t.mode = DocLineDialog::Mode::PickerAdd;
        t.goods = g1;
        auto d = std::make_unique<DocLineDialog>(ctx, kind(code), t);
        return Typed{std::move(d), field, [&ctx, column] {
                         return Decimal::fromVariant(
                             ctx.db.queryValue(u"select %1 from jxc_tempspxf"_s.arg(column)));
                     }};
    };
}

// The receipt window's paid amount, 40 after a line of 2 × 20.
Opener receiptPaid()
{
    return [](Context &ctx) {
        addGoods(ctx, g1);
        const DocumentKind &cj = kind("CJ");
        auto w = std::make_unique<DocumentWindow>(ctx, cj);
        open(*w);
        const QString number = w->reservedNumber();
        EntryLines(ctx, cj).addLine(number, in(g1, 2, 20.0), true);
        return Typed{std::move(w), u"tsfje"_s,
                     [&ctx, &cj, number] { return DocumentHeaders(ctx, cj).readHeader(number).paid; }};
    };
}

// The posting dialog of a pending sale of 200 with 200 received.
Opener postingReceived()
{
    return [](Context &ctx) {
        addGoods(ctx, g1, 100, 1, 0, 50);
        const DocumentKind &xs = kind("XS");
        const QString number = newDocument(ctx, xs, {{g1, 4}}, QDate::currentDate().toString(u"yyyy-MM-dd"_s), 200);
        auto d = std::make_unique<PostingDialog>(ctx, xs, number);
        return Typed{std::move(d), u"tsfje"_s,
                     [&ctx, &xs, number] { return DocumentHeaders(ctx, xs).readHeader(number).paid; }};
    };
}

Opener accountEntry(EntryKind kind)
{
    return [kind](Context &ctx) {
        auto d = std::make_unique<AccountEntryDialog>(ctx, kind);
        d->prepareAdd(PartnerBook::builtInCode, u"Acme"_s);
        AccountEntryDialog *raw = d.get();
        return Typed{std::move(d), raw->amountEdit()->objectName(), [&ctx, raw] {
                         const auto row = AccountEntries::findByNumber(ctx, raw->numberEdit()->text());
                         return row ? row->amount : Decimal(-1);
                     }};
    };
}

struct Case
{
    const char *name;
    Opener open;
};

const QList<Case> &cases()
{
    static const QList<Case> all{
        {"goods add, sale price", newGoods(u"g_sj"_s)},
        {"goods add, purchase price", newGoods(u"g_jj"_s)},
        {"goods add, lowest stock", newGoods(u"g_zdkc"_s)},
        {"goods add, opening stock", newGoods(u"g_kc"_s)},
        {"goods modify, sale price", modifiedGoods(u"g_sj"_s)},
        {"goods modify, purchase price", modifiedGoods(u"g_jj"_s)},
        {"supplier add, opening payable", newPartner(PartnerKind::Supplier)},
        {"customer add, opening receivable", newPartner(PartnerKind::Customer)},
        {"supplier modify, opening payable", modifiedPartner(PartnerKind::Supplier)},
        {"receipt line, price", receiptLine(u"tgpjjj"_s)},
        {"receipt line, quantity", receiptLine(u"tsl"_s)},
        {"sale line, price", pickedLine("XS", u"tgsj"_s, u"ts_dj"_s)},
        {"sale line, rate", pickedLine("XS", u"tdzl"_s, u"ts_dzl"_s)},
        {"sale line, quantity", pickedLine("XS", u"tsl"_s, u"ts_sl"_s)},
        {"count line, counted quantity", pickedLine("PD", u"tsl"_s, u"ts_sl"_s)},
        {"receipt, paid", receiptPaid()},
        {"posting, received", postingReceived()},
        {"payment, amount", accountEntry(EntryKind::Payment)},
        {"receivable, amount", accountEntry(EntryKind::Receivable)},
    };
    return all;
}

} // namespace

class TestTypedValues : public QObject
{
    Q_OBJECT

    std::unique_ptr<Prompter> m_previous;
    FocusTakingPrompter *m_prompter = nullptr;

private slots:
    void init()
    {
        auto p = std::make_unique<FocusTakingPrompter>();
        m_prompter = p.get();
        m_previous = Prompter::install(std::move(p));
    }
    void cleanup() { Prompter::install(std::move(m_previous)); }

    void saveKeyStoresTheTypedValue_data();
    void saveKeyStoresTheTypedValue();
    void afterSaveTheClearedFieldTakesTyping();
    void refusedTextStopsTheKey();
};

void TestTypedValues::saveKeyStoresTheTypedValue_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    for (qsizetype i = 0; i < cases().size(); ++i) {
        // A value unlike any the window proposes, with decimals where they fit.
        const QString name = QString::fromLatin1(cases()[i].name);
        QString typed = u"27"_s;
        if (name.contains(u"rate"_s))
            typed = u"0.85"_s;
        else if (name.contains(u"price"_s) || name.contains(u"amount"_s) || name.contains(u"opening p"_s))
            typed = u"24.5"_s;
        QTest::newRow(cases()[i].name) << int(i) << typed;
    }
}

void TestTypedValues::saveKeyStoresTheTypedValue()
{
    QFETCH(int, index);
    QFETCH(QString, typed);

    TestHome home;
    Typed t = cases()[index].open(home.ctx());
    QWidget *window = t.window.get();
    if (!window->isVisible())
        open(*window);
    auto *edit = child<NumberEdit>(window, t.field);
    enter(edit);
    QTest::keyClicks(edit, typed);
    press(window, Qt::Key_F5);
    QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->shown.join(u"; "_s)));
    QCOMPARE(t.stored().toString(), Decimal::parse(typed)->toString());
}

// Saved with F5 from the paid field: the next document's field is cleared
// while the question box has the focus, and leaving it is no refusal.
void TestTypedValues::afterSaveTheClearedFieldTakesTyping()
{
    TestHome home;
    Typed t = receiptPaid()(home.ctx());
    auto *w = static_cast<DocumentWindow *>(t.window.get());
    const QString first = w->reservedNumber();
    auto *paid = child<NumberEdit>(w, u"tsfje"_s);
    enter(paid);
    QTest::keyClicks(paid, u"10"_s);
    press(w, Qt::Key_F5);
    QCOMPARE(t.stored(), Decimal(10));
    QTRY_VERIFY(QApplication::activeWindow() == w);
    QVERIFY(w->reservedNumber() != first);
    QVERIFY(paid->hasFocus());
    QTest::keyClick(paid, Qt::Key_Tab);
    QCOMPARE(m_prompter->shown, QStringList());
    QCOMPARE(paid->decimalValue(), Decimal());
}

// A number beyond what the books hold stops the key: nothing is saved with
// the value from before, and the box says why.
void TestTypedValues::refusedTextStopsTheKey()
{
    TestHome home;
    Typed t = accountEntry(EntryKind::Payment)(home.ctx());
    auto *d = static_cast<AccountEntryDialog *>(t.window.get());
    open(*d);
    auto *edit = child<NumberEdit>(d, t.field);
    enter(edit);
    QTest::keyClicks(edit, u"999999999999"_s);
    press(d, Qt::Key_F5);
    QTRY_COMPARE(m_prompter->shown, QStringList{numberOutOfRangeText(edit->label())});
    QCOMPARE(t.stored(), Decimal(-1));
    QVERIFY(d->isVisible());
}

QTEST_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
