/*
 * Turns database values into the texts the program works with, and tests flag texts. valueText
 * sends doubles through decimalText and Decimals through their own toString, while bitText reduces
 * whatever it gets to "True" or "False". CellReader works one step earlier and turns numeric text
 * cells into Decimals.
 */
#include "ValueText.h"

#include "Decimal.h"

#include <QMetaType>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

QString decimalText(double value)
{
    // Infinity and NaN have no decimal text and become "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // 15 significant digits removes binary noise (0.1 + 0.2 → "0.3").
    QString text = QString::number(value, 'g', 15);
    // 0.00001 first reads "1e-05", then "0.0000100000" with ten decimals, and ends as "0.00001"
    // once the zeros are cut.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        text = QString::number(value, 'f', 10);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    // A tiny negative number such as -1e-12 loses all its digits above and would be left as "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (isDecimal(value))
            return value.value<Decimal>().toString();
        return value.toString();
    }
}

QString bitText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("False");
    const QString t = value.toString().trimmed();
    // A number other than 0 is on, but among texts only "1" and "true" are, so the text "2" is
    // off.
    const bool on = t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                    || (value.metaType().id() != QMetaType::QString && value.toLongLong() != 0);
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool isOn(const QString &text)
{
    const QString t = text.trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QVariant CellReader::value(int column) const
{
    QVariant v = m_query.value(column);
    if (v.typeId() != QMetaType::QString)
        return v;
    // Filled at the first text cell, so a result without text cells skips this work.
    if (m_numbers.isEmpty()) {
        const QSqlRecord record = m_query.record();
        m_numbers.resize(record.count());
        for (int i = 0; i < record.count(); ++i)
            m_numbers[i] = record.field(i).metaType().id() == QMetaType::Double;
    }
    // A text that does not parse as a Decimal is handed on unchanged.
    if (m_numbers.value(column))
        if (const std::optional<Decimal> d = Decimal::parse(v.toString()))
            return d->variant();
    return v;
}
