#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>

// Money and quantities: an exact count of ten-thousandths, the precision of
// the stored columns. Sums and differences are exact; a product and a
// quotient are rounded back to four decimals (half away from zero). The range is what a stored column
// holds exactly (|value| < 100,000,000,000); anything beyond it, and any
// non-finite number, is refused where it enters.
class Decimal
{
public:
    static constexpr qint64 Scale = 10000;
    // Exclusive bound of |units|: 10^15 units, all exact in a double.
    static constexpr qint64 Limit = 1000000000000000LL;

    constexpr Decimal() = default;
    // Whole numbers (counts, signs, "1" of a discount rate).
    constexpr Decimal(int whole) : m_units(qint64(whole) * Scale) {}
    // A double would be cut to its whole part by the int constructor: say
    // fromDouble (and handle what it refuses) instead.
    Decimal(double) = delete;

    static constexpr Decimal fromUnits(qint64 units) { Decimal d; d.m_units = units; return d; }
    // The decimal the double was written as (its shortest round-trip text:
    // 1.00005 is stored as 1.0000499999…, 0.1 + 0.2 is 0.30000000000000004),
    // rounded to four decimals half away from zero; nothing for NaN,
    // infinities and values out of range.
    static std::optional<Decimal> fromDouble(double value);
    // A decimal text as a person types it: optional sign, digits, optional
    // point and digits, surrounding blanks allowed; no exponent, no
    // thousands separators. More than four decimals are rounded.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(const QString &text) { return parse(QStringView(text)); }
    // A constant written in the code or a test ("0.35"); invalid text is a programming error.
    static Decimal of(const char *text);
    // A stored column value or a cell: NULL and non-numbers read as 0, as the
    // windows show them; a value out of range throws DbError (a damaged file).
    // A Decimal is itself, a text is read exactly, a whole number is whole,
    // a double goes through fromDouble.
    static Decimal fromVariant(const QVariant &value);

    constexpr qint64 units() const { return m_units; }
    // The nearest double (units and Scale are exact doubles and the division
    // is correctly rounded): what a stored REAL column, a workbook's number
    // cell and a chart's drawing take. Never the way to a text or a sum.
    double toDouble() const { return double(m_units) / Scale; }
    // The value to bind to a stored column.
    QVariant toVariant() const { return QVariant(toDouble()); }
    // The value a view's row, a grid's cell, a report's data and a sheet's
    // cell carry: the Decimal itself (QVariant::toString gives toString,
    // QVariant::toDouble gives toDouble).
    QVariant variant() const;
    // Shortest text: "12.5", "0", "-0.3".
    QString toString() const;

    // Rounded to fewer decimals (0..4), half away from zero.
    Decimal rounded(int decimals) const;
    bool isZero() const { return m_units == 0; }
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    // These throw Refusal when the result leaves the range.
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    Decimal &operator-=(Decimal o) { return *this = *this - o; }
    // The product rounded to four decimals.
    Decimal operator*(Decimal o) const;
    // a / b rounded to four decimals (the moving average); b must not be zero.
    static Decimal quotient(Decimal a, Decimal b);
    // a × b / c rounded once to four decimals; c must not be zero. The
    // share of a value that a quantity carries at an exact average
    // (quantity × value / stock) without rounding the average first.
    static Decimal mulDiv(Decimal a, Decimal b, Decimal c);
    // A stored column value that may be NULL, non-finite or out of range
    // (a damaged or foreign file): nothing in those cases.
    static std::optional<Decimal> fromStored(const QVariant &value);

    constexpr auto operator<=>(const Decimal &) const = default;
    constexpr bool operator==(const Decimal &) const = default;

private:
    enum class Read { Null, NotNumber, OutOfRange, Number };
    // The one way from a QVariant to a Decimal (fromVariant, fromStored).
    static Read read(const QVariant &value, Decimal &out);
    static Decimal checked(__int128 units);
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)

inline QVariant Decimal::variant() const
{
    return QVariant::fromValue(*this);
}

// True for a QVariant that carries a Decimal.
inline bool isDecimal(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

QDebug operator<<(QDebug debug, Decimal value);

// The refusal text for a number that is not finite or out of range.
QString numberOutOfRangeText(const QString &what);
