#include "Settings.h"

bool Settings::paramOn(const QString &column) const
{
    const QString v = params.value(column).trimmed();
    return !(v == QLatin1String("0") || v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
}

QHash<QString, QString> Settings::companyPrintVariables() const
{
    return {{QStringLiteral("comName"), companyName},
            {QStringLiteral("comTele"), companyTele},
            {QStringLiteral("comAddress"), companyAddress}};
}
