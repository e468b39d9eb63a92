#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>

// Money and quantities: an exact count of ten-thousandths, the precision of
// the stored columns. Sums and differences are exact; a product is rounded
// back to four decimals (half away from zero); a division goes through
// double and is rounded back at once. The range is what a stored column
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
    // Rounds to four decimals; nothing for NaN, infinities and values out of range.
    static std::optional<Decimal> fromDouble(double value);
    // A decimal text as a person types it: optional sign, digits, optional
    // point and digits, surrounding blanks allowed; no exponent, no
    // thousands separators. More than four decimals are rounded.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(const QString &text) { return parse(QStringView(text)); }
    // A constant written in the code or a test ("0.35"); invalid text is a programming error.
    static Decimal of(const char *text);
    // A stored column value: NULL and non-numbers read as 0, as the windows
    // show them; a value out of range throws DbError (a damaged file).
    static Decimal fromVariant(const QVariant &value);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    // The value to bind to a stored column.
    QVariant toVariant() const { return QVariant(toDouble()); }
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
    static Decimal checked(__int128 units);
    qint64 m_units = 0;
};

// The refusal text for a number that is not finite or out of range.
QString numberOutOfRangeText(const QString &what);
