#include "SqlDialect.h"

namespace SqlDialect {

QString containsAny(const QStringList &columns, const QString &key, SqlParams &params)
{
    // Both sides folded by the engine, so a column and the key fold alike
    // (folding the key in C++ would also fold letters the engine leaves).
    QStringList parts;
    for (const QString &c : columns) {
        parts << QStringLiteral("instr(lower(coalesce(%1, '')), lower(?)) > 0").arg(c);
        params << key;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace SqlDialect
