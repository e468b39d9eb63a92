/*
 * Turns a decimals setting into a format string and lays a Decimal out by such a string. The
 * builders of formats take their digit count from displayDecimals, so edits, columns and footers
 * agree on it. formatNumber splits the format at ";", chooses a section by the sign of the rounded
 * value, has parseSection reduce it to literals and digit counts, and passes the magnitude to
 * layOut. The arithmetic stays in whole ten-thousandths, and no state is kept between calls.
 */
#include "DisplayFormats.h"

#include "Decimal.h"

#include <QStringList>

namespace {

constexpr int kDefaultDecimals = 2;

QString zeros(int n)
{
    return QString(n, QLatin1Char('0'));
}

// "#.000;-#.000" and its like.
QString hashFormat(int setting)
{
    const QString z = zeros(displayDecimals(setting));
    return QStringLiteral("#.%1;-#.%1").arg(z);
}

struct Section
{
    QString prefix;      // literal text before the first digit placeholder
    QString suffix;      // literal text after the last digit placeholder
    int minIntDigits = 0;
    // Fraction digits kept even when they are trailing zeros; maxDecimals is where the value is
    // rounded.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasPoint = false;
};

// The first pass finds the outermost placeholders, the second counts what lies between them.
// "￥,0.00" gives prefix "￥", thousands on, one integer digit and two decimals. Other characters
// between the outermost placeholders are dropped.
Section parseSection(const QString &text)
{
    Section s;
    int first = -1;
    int last = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        s.prefix = text;
        return s;
    }
    s.prefix = text.left(first);
    s.suffix = text.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            afterPoint = true;
            s.hasPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                s.thousands = true;
        } else if (c == QLatin1Char('0')) {
            if (afterPoint) {
                ++s.maxDecimals;
                // A "0" also fixes the places before it: "0.0##" keeps at least one decimal and
                // shows up to three, while "0.##0" keeps all three.
                s.minDecimals = s.maxDecimals;
            } else {
                ++s.minIntDigits;
            }
        } else if (c == QLatin1Char('#')) {
            if (afterPoint)
                ++s.maxDecimals;
        }
    }
    return s;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 is split before
        // the 2 and the 5. The input must be bare digits, as a sign would be counted too.
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char(','));
        out.append(digits.at(i));
    }
    return out;
}

// The value's units rounded to `decimals` (half away from zero), without a
// range check: 99,999,999,999.9999 shown with two decimals is
// 100,000,000,000.00, not a refusal.
qint64 roundedUnits(Decimal value, int decimals)
{
    qint64 step = 1;
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        step *= 10;
    const qint64 u = value.units();
    // Two decimals give a step of 100: 1.2350 is 12350 units, plus 50 is 12400, shown as 1.24.
    // Working on the magnitude makes -1.2350 come out as -1.24.
    const qint64 magnitude = (u < 0 ? -u : u) + step / 2;
    const qint64 r = magnitude - magnitude % step;
    return u < 0 ? -r : r;
}

// The digits of a non-negative value rounded to `decimals`: the whole part
// and exactly `decimals` fraction digits. A Decimal holds four; a fifth and
// further are zeros.
void fixedDigits(Decimal magnitude, int decimals, QString &whole, QString &fraction)
{
    const qint64 units = roundedUnits(magnitude, decimals);
    whole = QString::number(units / Decimal::Scale);
    // Padded to four places before cutting: 1.05 leaves 500 units, which must read "0500" to be
    // cut to "05".
    fraction = QStringLiteral("%1").arg(units % Decimal::Scale, 4, 10, QLatin1Char('0'));
    if (decimals < 4)
        fraction.truncate(decimals < 0 ? 0 : decimals);
    else
        fraction += zeros(decimals - 4);
}

// The magnitude of `value` laid out by a section (no sign).
QString layOut(Decimal magnitude, const Section &s)
{
    QString intPart, decPart;
    fixedDigits(magnitude, s.maxDecimals, intPart, decPart);
    while (decPart.size() > s.minDecimals && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // A lone zero counts as no digit, and only minIntDigits brings it back: 0.5 is ".50" by "#.00"
    // but "0.50" by "0.00". Padding comes before grouping, so added zeros are grouped as well.
    if (intPart == QLatin1String("0"))
        intPart.clear();
    if (intPart.size() < s.minIntDigits)
        intPart = zeros(s.minIntDigits - intPart.size()) + intPart;
    if (s.thousands)
        intPart = groupThousands(intPart);
    QString body = intPart;
    if (s.hasPoint && !decPart.isEmpty())
        body += QLatin1Char('.') + decPart;
    return s.prefix + body + s.suffix;
}

EditFormat editFormat(int setting, const QString &displayFormat)
{
    EditFormat f;
    f.decimals = displayDecimals(setting);
    f.maxLength = decimalsSettingApplies(setting) ? setting + 8 : 0;
    f.displayFormat = displayFormat;
    return f;
}

} // namespace

bool decimalsSettingApplies(int setting)
{
    return setting >= 3 && setting <= 5;
}

int displayDecimals(int setting)
{
    return decimalsSettingApplies(setting) ? setting : kDefaultDecimals;
}

QString moneyDisplayFormat(int setting)
{
    const QString z = zeros(displayDecimals(setting));
    // The comma is the first placeholder, so "￥" or "-￥" before it becomes the prefix: -1234.5
    // shows as "-￥1,234.50" with two decimals.
    return QStringLiteral("￥,0.%1;-￥,0.%1").arg(z);
}

EditFormat moneyEditFormat(int setting)
{
    return editFormat(setting, moneyDisplayFormat(setting));
}

QString moneySummaryFormat(int setting)
{
    return hashFormat(setting);
}

QString qtyDisplayFormat(int setting)
{
    return hashFormat(setting);
}

EditFormat qtyEditFormat(int setting)
{
    return editFormat(setting, qtyDisplayFormat(setting));
}

QString qtySummaryFormat(int setting)
{
    return hashFormat(setting);
}

QString formatNumber(Decimal value, const QString &format)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    const Section positive = parseSection(sections.value(0));
    // The section is chosen after rounding, so -0.004 at two decimals counts as zero and shows no
    // minus sign. The positive section's decimals decide this, even when the negative section has
    // a different number.
    const qint64 rounded = roundedUnits(value, positive.maxDecimals);
    if (rounded == 0 && sections.size() >= 3)
        return layOut(Decimal(), parseSection(sections.at(2)));
    if (rounded < 0) {
        // A negative section brings its own sign as literal text, so only the magnitude is laid
        // out. An empty one falls back to the positive section, with "-" put before its prefix.
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return layOut(value.abs(), parseSection(sections.at(1)));
        return QLatin1Char('-') + layOut(value.abs(), positive);
    }
    return layOut(value.abs(), positive);
}

QString formatMoney(Decimal value, int moneySetting)
{
    return formatNumber(value, moneyDisplayFormat(moneySetting));
}

QString formatQty(Decimal value, int qtySetting)
{
    return formatNumber(value, qtyDisplayFormat(qtySetting));
}
