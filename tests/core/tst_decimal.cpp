// Decimal, the exact money and quantity value: one table of operations with
// their operands and either the result's text or a refusal.

#include "core/Decimal.h"
#include "core/Errors.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Expected text for each refused row. An empty optional, a Refusal and a DbError all end up as
// this string, so a row says that an operation refuses but not in which way.
const QString kRefused = u"refused"_s;

// Operands go through Decimal::parse, so they are already rounded to four decimals. Text that does
// not parse aborts the program: otherwise a typing error in the table could pass for an expected
// refusal.
Decimal operand(const QString &text)
{
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d)
        qFatal("bad operand in the table: %s", qPrintable(text));
    return *d;
}

// The result of `op` over the operands as text, or kRefused when the
// operation refuses (nothing, Refusal or DbError).
QString run(const QString &op, const QString &a, const QString &b, const QString &c)
{
    // Some operations report refusal by an empty optional, others by throwing. This covers the
    // first kind, the catch clauses below the second.
    const auto text = [](std::optional<Decimal> d) { return d ? d->toString() : kRefused; };
    try {
        if (op == u"parse")
            return text(Decimal::parse(a));
        if (op == u"fromDouble")
            return text(Decimal::fromDouble(a.toDouble()));
        if (op == u"fromVariant text")
            return Decimal::fromVariant(QVariant(a)).toString();
        if (op == u"fromVariant double")
            return Decimal::fromVariant(QVariant(a.toDouble())).toString();
        if (op == u"fromVariant whole")
            return Decimal::fromVariant(QVariant(a.toLongLong())).toString();
        if (op == u"fromStored text")
            return text(Decimal::fromStored(QVariant(a)));
        if (op == u"fromStored double")
            return text(Decimal::fromStored(QVariant(a.toDouble())));
        // b is the number of decimals to keep, not a Decimal operand.
        if (op == u"rounded")
            return operand(a).rounded(b.toInt()).toString();
        if (op == u"+")
            return (operand(a) + operand(b)).toString();
        if (op == u"-")
            return (operand(a) - operand(b)).toString();
        if (op == u"*")
            return (operand(a) * operand(b)).toString();
        if (op == u"quotient")
            return Decimal::quotient(operand(a), operand(b)).toString();
        if (op == u"mulDiv")
            return Decimal::mulDiv(operand(a), operand(b), operand(c)).toString();
        // A round trip through QVariant. value<Decimal>() yields a default-constructed Decimal
        // when the variant holds something unrelated, so the row uses a value other than zero.
        if (op == u"variant")
            return operand(a).variant().value<Decimal>().toString();
    } catch (const Refusal &) {
        return kRefused;
    } catch (const DbError &) {
        return kRefused;
    }
    // Reached only when no branch matched. Aborting keeps a misspelt operation from counting as a
    // refusal.
    qFatal("unknown operation in the table: %s", qPrintable(op));
    return {};
}

} // namespace

// Qt Test runs operations() once for each row of operations_data(), and run() picks the call by
// the row's op. carriedInVariant() stands apart because it compares variants rather than result
// texts.
class TestDecimal : public QObject
{
    Q_OBJECT
private slots:
    void operations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("result");
        // The values must be streamed in the order of the columns above. An operand passed as {}
        // is a null string, which is fine only where run() does not read it for that operation.
        auto row = [](const char *name, const QString &op, const QString &a, const QString &b, const QString &c,
                      const QString &result) { QTest::newRow(name) << op << a << b << c << result; };

        // Parsing: what a person types, rounded to four decimals half away from zero.
        row("parse plain", u"parse"_s, u" 12.5 "_s, {}, {}, u"12.5"_s);
        row("parse sign", u"parse"_s, u"+0.30"_s, {}, {}, u"0.3"_s);
        row("parse fifth up", u"parse"_s, u"1.00005"_s, {}, {}, u"1.0001"_s);
        // Rounding must happen in one step: going to five decimals first would give 1.00005 and
        // then 1.0001.
        row("parse fifth down", u"parse"_s, u"1.000049999"_s, {}, {}, u"1"_s);
        // Away from zero means down for negatives: -2.00005 lies halfway between -2.0000 and
        // -2.0001 and becomes -2.0001.
        row("parse negative half", u"parse"_s, u"-2.00005"_s, {}, {}, u"-2.0001"_s);
        row("parse point only", u"parse"_s, u"."_s, {}, {}, kRefused);
        row("parse empty", u"parse"_s, u"  "_s, {}, {}, kRefused);
        row("parse exponent", u"parse"_s, u"1e5"_s, {}, {}, kRefused);
        row("parse separators", u"parse"_s, u"1,000"_s, {}, {}, kRefused);
        row("parse second point", u"parse"_s, u"1.2.3"_s, {}, {}, kRefused);
        row("parse largest", u"parse"_s, u"99999999999.9999"_s, {}, {}, u"99999999999.9999"_s);
        // The range applies to the rounded value: the text is below 100000000000, but its fifth
        // decimal carries it up to exactly that limit, which is refused.
        row("parse rounds out of range", u"parse"_s, u"99999999999.99995"_s, {}, {}, kRefused);
        row("parse limit", u"parse"_s, u"100000000000"_s, {}, {}, kRefused);
        row("parse negative limit", u"parse"_s, u"-100000000000"_s, {}, {}, kRefused);

        // From a double: the decimal it was written as, then four decimals.
        row("double up", u"fromDouble"_s, u"1.00005"_s, {}, {}, u"1.0001"_s);
        row("double down", u"fromDouble"_s, u"1.00004"_s, {}, {}, u"1"_s);
        row("double negative", u"fromDouble"_s, u"-2.00005"_s, {}, {}, u"-2.0001"_s);
        row("double third", u"fromDouble"_s, QString::number(10.0 / 3.0, 'g', 17), {}, {}, u"3.3333"_s);
        // The sum prints as 0.30000000000000004; the noise lies far behind the fourth decimal and
        // disappears.
        row("double noise", u"fromDouble"_s, QString::number(0.1 + 0.2, 'g', 17), {}, {}, u"0.3"_s);
        row("double 2.675", u"fromDouble"_s, u"2.675"_s, {}, {}, u"2.675"_s);
        row("double large", u"fromDouble"_s, u"99999999999.99"_s, {}, {}, u"99999999999.99"_s);
        row("double 4 decimals", u"fromDouble"_s, u"123456789.0123"_s, {}, {}, u"123456789.0123"_s);
        row("double out of range", u"fromDouble"_s, u"1e11"_s, {}, {}, kRefused);
        row("double infinite", u"fromDouble"_s, u"inf"_s, {}, {}, kRefused);
        row("double nan", u"fromDouble"_s, u"nan"_s, {}, {}, kRefused);

        // A stored value or a cell: text exactly, whole numbers whole,
        // doubles through fromDouble, non-numbers as 0, out of range refused.
        row("variant text exact", u"fromVariant text"_s, u"99999999999.99"_s, {}, {}, u"99999999999.99"_s);
        // Exponents are accepted here, unlike in parse: 1.5e-3 is 0.0015.
        row("variant text exponent", u"fromVariant text"_s, u"1.5e-3"_s, {}, {}, u"0.0015"_s);
        row("variant text no number", u"fromVariant text"_s, u"abc"_s, {}, {}, u"0"_s);
        row("variant text out of range", u"fromVariant text"_s, u"123456789012"_s, {}, {}, kRefused);
        row("variant double", u"fromVariant double"_s, u"123456789.01"_s, {}, {}, u"123456789.01"_s);
        row("variant double out of range", u"fromVariant double"_s, u"1e12"_s, {}, {}, kRefused);
        row("variant whole", u"fromVariant whole"_s, u"-99999999999"_s, {}, {}, u"-99999999999"_s);
        row("variant whole out of range", u"fromVariant whole"_s, u"100000000000"_s, {}, {}, kRefused);
        row("stored text", u"fromStored text"_s, u"12.34565"_s, {}, {}, u"12.3457"_s);
        // The same kind of text that fromVariant turns into 0 is refused by fromStored, so a
        // caller can tell a bad value from a real zero.
        row("stored no number", u"fromStored text"_s, u"x"_s, {}, {}, kRefused);
        row("stored out of range", u"fromStored double"_s, u"-1e11"_s, {}, {}, kRefused);
        row("variant carries Decimal", u"variant"_s, u"-0.0001"_s, {}, {}, u"-0.0001"_s);

        // Rounding to fewer decimals: half away from zero.
        row("round half up", u"rounded"_s, u"2.675"_s, u"2"_s, {}, u"2.68"_s);
        row("round half negative", u"rounded"_s, u"-2.675"_s, u"2"_s, {}, u"-2.68"_s);
        row("round below half", u"rounded"_s, u"2.6749"_s, u"2"_s, {}, u"2.67"_s);
        row("round to whole", u"rounded"_s, u"0.5"_s, u"0"_s, {}, u"1"_s);
        row("round large", u"rounded"_s, u"123456789.0149"_s, u"2"_s, {}, u"123456789.01"_s);
        // Rounding can leave the range too: to two decimals this becomes 100000000000.00.
        row("round out of range", u"rounded"_s, u"99999999999.9999"_s, u"2"_s, {}, kRefused);

        // Sums exact; leaving the range refused.
        row("sum exact", u"+"_s, u"0.1"_s, u"0.2"_s, {}, u"0.3"_s);
        row("sum at the edge", u"+"_s, u"99999999999.99"_s, u"0.0099"_s, {}, u"99999999999.9999"_s);
        // The sum is exactly 100000000000, the first value outside the range; the row before stops
        // one ten-thousandth short of it.
        row("sum beyond", u"+"_s, u"99999999999.99"_s, u"0.01"_s, {}, kRefused);
        row("difference beyond", u"-"_s, u"-99999999999.99"_s, u"0.01"_s, {}, kRefused);
        row("product rounded", u"*"_s, u"3.3333"_s, u"0.0015"_s, {}, u"0.005"_s);
        // The exact product is -0.00025, a half at the fourth decimal, so it goes to -0.0003.
        row("product negative half", u"*"_s, u"-0.0005"_s, u"0.5"_s, {}, u"-0.0003"_s);
        row("product beyond", u"*"_s, u"10000000"_s, u"10000"_s, {}, kRefused);

        // The moving average: the quotient and the share at an exact average.
        row("quotient third", u"quotient"_s, u"10"_s, u"3"_s, {}, u"3.3333"_s);
        row("quotient half up", u"quotient"_s, u"0.0001"_s, u"2"_s, {}, u"0.0001"_s);
        row("quotient negative half", u"quotient"_s, u"-0.0001"_s, u"2"_s, {}, u"-0.0001"_s);
        row("quotient negative divisor", u"quotient"_s, u"10"_s, u"-4"_s, {}, u"-2.5"_s);
        row("quotient large", u"quotient"_s, u"99999999999.99"_s, u"3"_s, {}, u"33333333333.33"_s);
        // Dividing by less than one can overflow: the result would be 199999999998.
        row("quotient beyond", u"quotient"_s, u"99999999999"_s, u"0.5"_s, {}, kRefused);
        row("mulDiv share", u"mulDiv"_s, u"1"_s, u"100"_s, u"3"_s, u"33.3333"_s);
        // mulDiv is a * b / c with a single rounding at the end. Rounding 100 / 3 to 33.3333 first
        // would give 99.9999 instead of 100.
        row("mulDiv whole share", u"mulDiv"_s, u"3"_s, u"100"_s, u"3"_s, u"100"_s);
        // 70 / 3 gives 23.3333, whereas 7 / 3 rounded first to 2.3333 would give 23.333.
        row("mulDiv no early rounding", u"mulDiv"_s, u"7"_s, u"10"_s, u"3"_s, u"23.3333"_s);
        // The product in the middle is about 10^22, far outside the range of a Decimal, yet only
        // the result has to fit.
        row("mulDiv large", u"mulDiv"_s, u"99999999999.99"_s, u"99999999999.99"_s, u"99999999999.99"_s,
            u"99999999999.99"_s);
        row("mulDiv negative half", u"mulDiv"_s, u"-1"_s, u"1"_s, u"20000"_s, u"-0.0001"_s);
        row("mulDiv beyond", u"mulDiv"_s, u"99999999999"_s, u"2"_s, u"1"_s, kRefused);
    }
    void operations()
    {
        QFETCH(QString, op);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, result);
        // The comparison is between texts, so it also fixes the form: no trailing zeros, no plus
        // sign.
        QCOMPARE(run(op, a, b, c), result);
    }

    // A Decimal in a QVariant: compared, ordered and converted as a number.
    void carriedInVariant()
    {
        const QVariant big = Decimal::of("99999999999.99").variant();
        const QVariant small = Decimal::of("123456789.01").variant();
        QVERIFY(isDecimal(big));
        QCOMPARE(big, Decimal::of("99999999999.99").variant());
        QVERIFY(big != small);
        // QVariant::compare answers Unordered for a type it cannot order, so Less shows that the
        // ordering of Decimal is really used.
        QCOMPARE(QVariant::compare(small, big), QPartialOrdering::Less);
        QCOMPARE(big.toString(), u"99999999999.99"_s);
        QCOMPARE(small.toDouble(), 123456789.01);
        QCOMPARE(Decimal::fromVariant(big), Decimal::of("99999999999.99"));
        QString debug;
        // The temporary QDebug writes its text out when it is destroyed at the end of the
        // statement. It also appends a space, hence trimmed().
        QDebug(&debug) << Decimal::of("-1.5");
        QCOMPARE(debug.trimmed(), u"Decimal(-1.5)"_s);
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
