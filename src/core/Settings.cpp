/*
 * Derives yes/no answers, print variables and a decimal count from the values already in memory,
 * without querying the database.
 */
#include "Settings.h"

#include "DisplayFormats.h"

#include <algorithm>

bool Settings::paramOn(const QString &column) const
{
    // A missing or empty column matches neither off value, so it counts as on.
    const QString v = params.value(column).trimmed();
    return !(v == QLatin1String("0") || v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
}

QHash<QString, QString> Settings::companyPrintVariables() const
{
    return {{QStringLiteral("comName"), companyName},
            {QStringLiteral("comTele"), companyTele},
            {QStringLiteral("comAddress"), companyAddress}};
}

bool Settings::zeroStockPickable() const
{
    // An absent cs_cbjs does not block picking, while " 1 " does once trimmed.
    return allowZeroStock() && param(QStringLiteral("cs_cbjs")).trimmed() != QLatin1String("1");
}

int Settings::quantityDecimalPlaces() const
{
    // Stored quantities hold four decimals; a setting of 5 cannot keep more.
    return std::min(displayDecimals(quantityDecimals), 4);
}
