/*
 * Turns text, doubles and database cells into a whole number of ten-thousandths and calculates on
 * that integer, so no binary fraction enters a result. Conversions report bad input by an empty
 * optional or a Read code and leave the reaction to their caller. Arithmetic widens to 128 bits,
 * rounds once in divRound and passes through checked, which throws Refusal when the result is out
 * of range.
 */
#include "Decimal.h"

#include "Errors.h"

#include <QLocale>
#include <cmath>

namespace {

// QVariant::toString and QVariant::toDouble of a carried Decimal, for the
// readers that take any cell (printing, the command line, tests).
const bool kConvertersRegistered = [] {
    QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    return true;
}();

// Half away from zero, on an exact integer quotient.
__int128 divRound(__int128 value, __int128 divisor)
{
    const bool negative = value < 0;
    const __int128 magnitude = negative ? -value : value;
    // Adding half the divisor before the truncating division rounds halves up on the magnitude:
    // -25 / 10 gives (25 + 5) / 10 = 3, then -3. The divisor must be positive, so callers move its
    // sign to the value first.
    const __int128 q = (magnitude + divisor / 2) / divisor;
    return negative ? -q : q;
}

} // namespace

QString numberOutOfRangeText(const QString &what)
{
    // The figure in this text is Limit / Scale; the two must change together.
    return QStringLiteral("%1不是有效的数值（须为绝对值小于100000000000的数字）！").arg(what);
}

Decimal Decimal::checked(__int128 units)
{
    // Tested while still 128 bits wide, because narrowing first could wrap a huge result into the
    // valid range.
    if (units >= Limit || units <= -Limit)
        throw Refusal(numberOutOfRangeText(QStringLiteral("计算结果")));
    return fromUnits(qint64(units));
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = value * Scale;
    // Scaling can overflow to infinity, which fails this comparison too.
    if (!(std::fabs(scaled) < double(Limit)))
        return std::nullopt;
    // Stored values hold four decimals: their scaled value is an integer up
    // to binary noise, and their shortest text rounds to that integer too.
    const double nearest = std::round(scaled);
    // 1.00005 scales to about 10000.5, misses this test and is rounded from its text to 1.0001.
    if (std::fabs(scaled - nearest) < 1e-6)
        return fromUnits(qint64(nearest));
    // More decimals: round the decimal the double was written as, not its
    // binary neighbour.
    return parse(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        whole = whole * 10 + (text[i].unicode() - '0');
        // Checking at each digit keeps the accumulator small, so an endless row of digits cannot
        // overflow it.
        if (whole >= Limit)
            return std::nullopt;
        ++wholeDigits;
        ++i;
    }
    __int128 fraction = 0; // in units of 10^-5 to round the fifth digit
    int fractionDigits = 0;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            const int digit = text[i].unicode() - '0';
            // Digits after the fifth are skipped without harm: the fifth alone decides the
            // rounding.
            if (fractionDigits < 5)
                fraction = fraction * 10 + digit;
            ++fractionDigits;
            ++i;
        }
    }
    // Refuses leftovers such as "1e5" or "1,5", and a lone sign or point; "5." and ".5" pass.
    if (i != text.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    for (int d = fractionDigits; d < 5; ++d)
        fraction *= 10;
    // "1.25" is padded to 25000 and gives 12500 units; "0.99995" gives (99995 + 5) / 10 = 10000,
    // carrying into the whole part.
    __int128 units = whole * Scale + (fraction + 5) / 10;
    // Needed again after rounding, since a carry can reach Limit.
    if (units >= Limit)
        return std::nullopt;
    return fromUnits(qint64(negative ? -units : units));
}

Decimal Decimal::of(const char *text)
{
    const std::optional<Decimal> d = parse(QString::fromLatin1(text));
    Q_ASSERT(d);
    return d.value_or(Decimal());
}

// Writes to out only when it returns Number; callers rely on their initial value otherwise.
Decimal::Read Decimal::read(const QVariant &value, Decimal &out)
{
    if (!value.isValid() || value.isNull())
        return Read::Null;
    const auto fromNumber = [&out](std::optional<Decimal> d) {
        if (!d)
            return Read::OutOfRange;
        out = *d;
        return Read::Number;
    };
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromNumber(fromDouble(value.toDouble()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const qint64 whole = value.toLongLong();
        // Compared before scaling, so the multiplication below stays within 64 bits.
        if (whole >= Limit / Scale || whole <= -Limit / Scale)
            return Read::OutOfRange;
        out = fromUnits(whole * Scale);
        return Read::Number;
    }
    case QMetaType::QString: {
        // Exact from the text; a number in another form ("1e-05") through its double.
        if (const std::optional<Decimal> d = parse(value.toString())) {
            out = *d;
            return Read::Number;
        }
        // The double conversion below also separates a number too large for parse (OutOfRange)
        // from text that is no number.
        break;
    }
    default:
        // A carried Decimal is copied as it is, avoiding a detour through double.
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            out = value.value<Decimal>();
            return Read::Number;
        }
        break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return Read::NotNumber;
    return fromNumber(fromDouble(d));
}

// Null and non-numeric cells quietly yield the default Decimal; only a number out of range throws.
// Use fromStored where these cases must be told from a real value.
Decimal Decimal::fromVariant(const QVariant &value)
{
    Decimal d;
    if (read(value, d) == Read::OutOfRange)
        throw DbError(QStringLiteral("帐套中有无法读取的数值（%1），请运行数据检查。").arg(value.toString()));
    return d;
}

QString Decimal::toString() const
{
    // The sign is kept apart because -0.5 has a whole part of 0, which would lose it.
    const bool negative = m_units < 0;
    const qint64 magnitude = negative ? -m_units : m_units;
    QString text = QString::number(magnitude / Scale);
    qint64 fraction = magnitude % Scale;
    if (fraction != 0) {
        // Padding to four places keeps leading zeros: 500 units become "0500", then "05", giving
        // "0.05".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    qint64 step = 1;
    // Two decimals give a step of 100, so 12345 units become 123 * 100 = 12300. Negative decimals
    // count as 0.
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        step *= 10;
    return checked(divRound(m_units, step) * step);
}

Decimal Decimal::operator+(Decimal o) const { return checked(__int128(m_units) + o.m_units); }
Decimal Decimal::operator-(Decimal o) const { return checked(__int128(m_units) - o.m_units); }

Decimal Decimal::operator*(Decimal o) const
{
    // The raw product carries the scale twice, so one is divided out: 1.5 * 0.3333 is 15000 * 3333
    // / 10000 = 4999.5, rounded to 0.5.
    return checked(divRound(__int128(m_units) * o.m_units, Scale));
}

Decimal Decimal::quotient(Decimal a, Decimal b)
{
    // Callers must rule out a zero divisor beforehand; the assertion exists in debug builds only.
    Q_ASSERT(b.m_units != 0);
    // Exact: (a / b) in ten-thousandths is a.units * Scale / b.units.
    __int128 n = __int128(a.m_units) * Scale;
    __int128 d = b.m_units;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return checked(divRound(n, d));
}

// Rounds once, at the end: 100 * 1 / 3 gives 33.3333, while dividing first and then multiplying
// would give 33.33.
Decimal Decimal::mulDiv(Decimal a, Decimal b, Decimal c)
{
    Q_ASSERT(c.m_units != 0);
    // In ten-thousandths: a.units * b.units / c.units. Both factors are below
    // 10^15, so the product fits in 128 bits.
    __int128 n = __int128(a.m_units) * b.m_units;
    __int128 d = c.m_units;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return checked(divRound(n, d));
}

std::optional<Decimal> Decimal::fromStored(const QVariant &value)
{
    Decimal d;
    // Null, non-numeric and out-of-range cells all come back empty, without an exception.
    if (read(value, d) != Read::Number)
        return std::nullopt;
    return d;
}

QDebug operator<<(QDebug debug, Decimal value)
{
    // Restores the stream's spacing on return, which nospace would otherwise leave changed for the
    // caller.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Decimal(" << qUtf8Printable(value.toString()) << ')';
    return debug;
}
