/*
 * Turns decimal text into capital numerals by treating the amount as a string of fen digits and
 * walking it from the left. Each digit's distance from the right end picks its unit, and two flags
 * decide where a zero or a group unit is written. No number type is involved, so the length of the
 * input cannot overflow anything.
 */
#include "MoneyCapitals.h"

namespace {

const QString kDigits[] = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖"),
};

// Unit of the digit at position p counted from the right (1 = fen).
QString unitOf(int p)
{
    if (p == 1)
        return QStringLiteral("分");
    if (p == 2)
        return QStringLiteral("角");
    // Position 3 is the yuan digit. Its 元 is added by the caller, since it is needed even when
    // that digit is zero.
    if (p == 3 || p > 30)
        return QString();
    // Tens, hundreds and thousands repeat in every group of four: p = 4, 8, 12 give 拾, p = 5, 9
    // give 佰, p = 6, 10 give 仟.
    switch (p % 4) {
    case 0:
        return QStringLiteral("拾");
    case 1:
        return QStringLiteral("佰");
    case 2:
        return QStringLiteral("仟");
    default:
        break;
    }
    // p = 7, 11, 15 ... 27: the group units.
    switch (p) {
    case 7:
        return QStringLiteral("万");
    case 11:
        return QStringLiteral("亿");
    case 15:
        return QStringLiteral("万亿");
    case 19:
        return QStringLiteral("亿亿");
    case 23:
        return QStringLiteral("万亿亿");
    case 27:
        return QStringLiteral("亿亿亿");
    default:
        return QString();
    }
}

// True at p = 7, 11, 15 and so on, where a group unit belongs. Position 3 also fits the modulo, so
// p > 4 keeps it out.
bool endsGroup(int p)
{
    return p > 4 && (p + 1) % 4 == 0;
}

} // namespace

QString moneyToCapitals(const QString &amount)
{
    QString text = amount;
    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("负");
        text.remove(0, 1);
    }

    QString whole;
    QString decimals;
    bool seenPoint = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (seenPoint)
                return QString();
            seenPoint = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (seenPoint ? decimals : whole).append(c);
        } else {
            return QString();
        }
    }

    // Whole fen, cut after the second decimal.
    QString fen = whole + (decimals + QStringLiteral("00")).left(2);
    // Leading zeros would shift no unit but would print as 零, so they go. An all-zero amount keeps
    // one "0", which writes nothing below.
    int firstNonZero = 0;
    while (firstNonZero < fen.size() && fen.at(firstNonZero) == QLatin1Char('0'))
        ++firstNonZero;
    const QString s = firstNonZero == fen.size() ? QStringLiteral("0") : fen.mid(firstNonZero);

    QString result;
    // zeroPending: zeros were passed and not yet written, so a run of them gives a single 零 before
    // the next digit. groupOpen: a digit was written since the last group unit, so that unit is
    // still owed.
    bool zeroPending = false;
    bool groupOpen = true;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const int p = n - i;
        const int digit = s.at(i).unicode() - u'0';
        if (digit != 0) {
            if (zeroPending)
                result += kDigits[0];
            result += kDigits[digit] + unitOf(p);
            zeroPending = false;
            groupOpen = !endsGroup(p);
        } else {
            zeroPending = true;
            // "100000.00" writes 壹拾 at p = 8, then the zero at p = 7 adds the owed 万, giving
            // 壹拾万元整. In "100000000.00" the 万 group is all zeros and stays closed, giving 壹亿元整.
            if (endsGroup(p) && groupOpen) {
                result += unitOf(p);
                zeroPending = false;
                groupOpen = false;
            }
        }
        // 元 absorbs zeros before it: "10.50" gives 壹拾元伍角, without 零.
        if (p == 3) {
            result += QStringLiteral("元");
            zeroPending = false;
        }
    }
    if (s.size() >= 2 && s.endsWith(QLatin1String("00")))
        result += QStringLiteral("整");

    // Zero fen has no capitals; a lone "负" would be a wrong amount.
    if (result.isEmpty())
        return QString();
    return sign + result;
}
