// A refusal about one field names it (Refusal::field()), so that a window
// puts the focus there without reading the message.

#include "DocumentFixture.h"
#include "core/Errors.h"
#include "sales/KitIssue.h"

#include <QtTest>

using namespace docs;

namespace {

// The goods code the tests add to their fresh home when they need an existing goods.
const QString g1 = QStringLiteral("10000001");

// The field key of the refusal the action throws; "none" when it throws none.
QString refusedField(const std::function<void()> &action)
{
    // Only a Refusal is caught; any other exception escapes and fails the test.
    try {
        action();
    } catch (const Refusal &r) {
        // A refusal that names no field gives "(empty)", so it cannot be mistaken for an action
        // that went through.
        return r.field().isEmpty() ? QStringLiteral("(empty)") : r.field();
    }
    return QStringLiteral("none");
}

} // namespace

// Each case gives the action one bad value and keeps the rest valid, so the field named can only
// be the one at fault. Every test function run builds its own TestHome, so no case sees another's
// documents.
class TstRefusalFields : public QObject
{
    Q_OBJECT

private slots:
    void lineRefusals_data()
    {
        QTest::addColumn<QString>("kindCode");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("field");
        QTest::newRow("purchase, no quantity") << "CJ" << 0.0 << 1.0 << RefusalField::Quantity;
        QTest::newRow("sale, no quantity") << "XS" << 0.0 << 1.0 << RefusalField::Quantity;
        // The quantity is valid here, so the refusal must name the rate instead.
        QTest::newRow("sale, rate 0") << "XS" << 1.0 << 0.0 << RefusalField::Rate;
        // 500 is more than the 50 in stock that the test sets up.
        QTest::newRow("requisition beyond stock") << "LY" << 500.0 << 1.0 << RefusalField::Quantity;
        // A count may find less than the books say, but not less than nothing.
        QTest::newRow("count below zero") << "PD" << -1.0 << 1.0 << RefusalField::Quantity;
        // The control case: an ordinary line has to go through, or the refusals above would prove
        // little.
        QTest::newRow("a line that passes") << "CJ" << 1.0 << 1.0 << QStringLiteral("none");
    }

    void lineRefusals()
    {
        QFETCH(QString, kindCode);
        QFETCH(double, quantity);
        QFETCH(double, rate);
        QFETCH(QString, field);
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, g1, 50, 2, 2, 3);
        const DocumentKind &k = *findDocumentKind(kindCode);
        Engine e(ctx, k);
        // The line is entered under a document number, so one is reserved first.
        const QString number = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
        // The price is left unset, and the rate comes straight from the row.
        QCOMPARE(refusedField([&] { e.entry.addLine(number, in(g1, quantity, std::nullopt, rate), true); }), field);
    }

    void unknownGoodsNamesTheCode()
    {
        TestHome home;
        Engine e(home.ctx(), kind("CJ"));
        const QString number = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
        // The goods was never added to this home. The quantity of 1 is valid, which leaves the
        // code as the only cause.
        QCOMPARE(refusedField([&] { e.entry.addLine(number, in(QStringLiteral("99999999"), 1), true); }),
                 RefusalField::GoodsCode);
    }

    void kitSetsNameTheQuantity()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, g1, 50, 2, 2, 3, true);
        // The temporary EntryLines serves only to reserve a number; the kits are then issued
        // through issueKit.
        const QString number = EntryLines(ctx, kind("XS")).reserveNumber(QStringLiteral("2024-03-10"));
        // A default Decimal is zero sets. The goods is a real one, so the quantity is at fault;
        // the next check turns this round with one set of an unknown code.
        QCOMPARE(refusedField([&] { issueKit(ctx, kind("XS"), number, g1, Decimal(), true); }),
                 RefusalField::Quantity);
        QCOMPARE(refusedField([&] { issueKit(ctx, kind("XS"), number, QStringLiteral("nokit"), Decimal(1), true); }),
                 RefusalField::GoodsCode);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown supplier") << "NOSUCH" << "2024-03-10" << "" << RefusalField::Partner;
        // The other fields with the partner the window presets.
        QTest::newRow("no such date") << "preset" << "2024-02-30" << "" << RefusalField::Date;
        // The tab is the control character.
        QTest::newRow("control character in the note") << "preset" << "2024-03-10" << "a\tb" << RefusalField::Note;
    }

    void saveRefusals()
    {
        QFETCH(QString, partner);
        QFETCH(QString, date);
        QFETCH(QString, note);
        QFETCH(QString, field);
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, g1, 50, 2);
        Engine e(ctx, kind("CJ"));
        const QString number = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
        // Gives the document a valid line, so that an empty document cannot be the reason for the
        // refusal.
        e.entry.addLine(number, in(g1, 1), true);
        SaveInput save;
        save.number = number;
        // "preset" is only a marker in the data rows. The real code is known once the engine
        // exists, so it is looked up here.
        save.partnerCode = partner == QLatin1String("preset") ? e.headers.defaultPartner() : partner;
        save.date = date;
        save.note = note;
        QCOMPARE(refusedField([&] { e.headers.save(save); }), field);
    }
};

QTEST_GUILESS_MAIN(TstRefusalFields)
#include "tst_refusalfields.moc"
