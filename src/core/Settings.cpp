#include "Settings.h"

bool Settings::paramOn(const QString &column) const
{
    const QString v = params.value(column).trimmed();
    return !(v == QLatin1String("0") || v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
}
