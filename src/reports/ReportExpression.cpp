/*
 * Replaces the bracketed expressions of a text with values from an ExpressionScope.
 * expandExpressions finds each bracket, splits off a trailing number or date format and hands the
 * rest to evaluate. An invalid QVariant from there means "not an expression" and leaves the
 * bracket text in place, while an empty string means a known form without a value and prints
 * nothing. The value is then turned into text by fixedDecimals, formattedDate or valueText.
 */
#include "reports/ReportExpression.h"

#include "core/Decimal.h"
#include "core/DisplayFormats.h"
#include "core/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString fixedDecimals(const QVariant &value, int decimals)
{
    // Money and quantities hold four decimals: round their exact decimal,
    // half away from zero, as the amounts in capitals are rounded.
    if (value.typeId() == QMetaType::Bool)
        return valueText(value);
    // The pattern for 2 decimals is "0.00"; 0 decimals gets a plain "0", so no decimal point is
    // left at the end.
    if (const std::optional<Decimal> exact = Decimal::fromStored(value))
        return formatNumber(*exact, decimals > 0 ? u"0."_s + QString(decimals, u'0') : u"0"_s);
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return valueText(value);
    // Not a money or quantity (beyond their range): the double as it is.
    return QString::number(number, 'f', decimals);
}

// A date, or a date with its time, as the books store them ("yyyy-MM-dd",
// the log's "yyyy-MM-dd HH:mm:ss"), in the given form; anything else as it stands.
QString formattedDate(const QVariant &value, const QString &format)
{
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (value.typeId() == QMetaType::QDate)
        return chinese.toString(value.toDate(), format);
    if (value.typeId() == QMetaType::QDateTime)
        return chinese.toString(value.toDateTime(), format);
    const QString text = valueText(value).trimmed();
    // The form must match the whole text, so "2024-03-05 10:20:30" fails here and is tried with
    // the time forms below.
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd");
    if (date.isValid())
        return chinese.toString(date, format);
    for (const QString &form : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-ddTHH:mm:ss"_s}) {
        const QDateTime stamp = QDateTime::fromString(text, form);
        if (stamp.isValid())
            return chinese.toString(stamp, format);
    }
    return valueText(value);
}

// The exact sum of a column over the scope's rows: a column of 0.1s sums
// to what the clerk would add up.
Decimal columnSum(const ExpressionScope &scope, const QString &column)
{
    if (!scope.data)
        return {};
    const int index = scope.data->columnIndex(column);
    if (index < 0)
        return {};
    Decimal sum;
    // Both ends are inclusive, so the range 0 to -1 adds nothing. A cell that gives no Decimal
    // adds a default one instead of stopping the sum.
    for (int row = scope.sumFirstRow; row <= scope.sumLastRow; ++row)
        sum += Decimal::fromStored(scope.data->value(row, index)).value_or(Decimal());
    return sum;
}

// The value of one expression (without brackets and format), or a null
// QVariant when the text is not an expression at all.
QVariant evaluate(const QString &expression, const ExpressionScope &scope)
{
    // The name before the dot is matched but not compared with the report's dataSetName. SUM is
    // accepted in any case, unlike PAGE# and the other # names below.
    static const QRegularExpression sumRe(
        QStringLiteral(R"re(^SUM\(\s*<?\s*\w+\s*\.\s*"([^"]*)"\s*>?\s*\)$)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression columnRe(QStringLiteral(R"re(^\w+\s*\.\s*"([^"]*)"$)re"));
    static const QRegularExpression nameRe(QStringLiteral(R"re(^\w+$)re"));

    const QString e = expression.trimmed();
    // The # names cannot clash with variables, because nameRe does not allow a '#'.
    if (e == QLatin1String("PAGE#"))
        return scope.page;
    if (e == QLatin1String("TOTALPAGES#"))
        return scope.totalPages;
    if (e == QLatin1String("LINE#"))
        return scope.row >= 0 ? QVariant(scope.row + 1) : QVariant(QString());
    if (e == QLatin1String("COUNT#"))
        return scope.data ? scope.data->rowCount() : 0;

    QRegularExpressionMatch m = sumRe.match(e);
    if (m.hasMatch())
        return columnSum(scope, m.captured(1)).variant();
    m = columnRe.match(e);
    if (m.hasMatch()) {
        if (!scope.data)
            return QString();
        // An unknown column, a row of -1 and a stored NULL all become an empty string here. An
        // invalid QVariant would make the caller print the bracket text instead.
        const QVariant v = scope.data->value(scope.row, m.captured(1));
        return v.isNull() ? QVariant(QString()) : v;
    }
    if (nameRe.match(e).hasMatch()) {
        if (!scope.variables)
            return QString();
        auto it = scope.variables->constFind(e);
        if (it != scope.variables->constEnd())
            return it.value();
        // The slower search ignores case. If several names differ only in case, the hash order
        // decides which one is found.
        for (auto i = scope.variables->constBegin(); i != scope.variables->constEnd(); ++i) {
            if (i.key().compare(e, Qt::CaseInsensitive) == 0)
                return i.value();
        }
        return QString();
    }
    // Reached by text such as "a b" that fits no form; the caller then prints it with its
    // brackets.
    return {};
}

} // namespace

QString expandExpressions(const QString &text, const ExpressionScope &scope)
{
    // The first group is greedy, so the last colon splits off the format: "a:b:2" gives "a:b" and
    // 2. This form ends in a digit and the date form in a quote, so one text cannot match both.
    static const QRegularExpression formatRe(QStringLiteral(R"re(^(.*\S)\s*:\s*(\d{1,2})$)re"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression dateFormatRe(QStringLiteral(R"re(^(.*\S)\s*:\s*"([^"]*)"$)re"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        // Without a closing bracket, the rest of the text is copied as it is and the loop ends.
        if (open < 0 || close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        QString inner = text.mid(open + 1, close - open - 1).trimmed();
        int decimals = -1;
        QString dateFormat;
        if (const QRegularExpressionMatch fm = formatRe.match(inner); fm.hasMatch()) {
            inner = fm.captured(1);
            decimals = fm.captured(2).toInt();
        } else if (const QRegularExpressionMatch dm = dateFormatRe.match(inner); dm.hasMatch()) {
            inner = dm.captured(1);
            dateFormat = dm.captured(2);
        }
        const QVariant value = evaluate(inner, scope);
        // Copied from the original text, so a format that was split off is printed as well.
        if (!value.isValid())
            out += text.mid(open, close - open + 1);
        else if (!dateFormat.isEmpty())
            out += formattedDate(value, dateFormat);
        else if (decimals >= 0)
            out += fixedDecimals(value, decimals);
        else
            out += valueText(value);
        // The search goes on behind the bracket in the source text, so brackets inside an inserted
        // value are not expanded again.
        pos = close + 1;
    }
    return out;
}
