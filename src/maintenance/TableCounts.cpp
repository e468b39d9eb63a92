#include "maintenance/TableCounts.h"

#include "core/SqlDialect.h"
#include "core/Database.h"

#include <QSqlQuery>

QList<TableCount> tableCounts(Database &db)
{
    QStringList names;
    {
        QSqlQuery tables = db.openSelect(SqlDialect::tableNamesQuery(db.engine()));
        while (tables.next())
            names << tables.value(0).toString();
    }
    QList<TableCount> counts;
    for (const QString &name : names) {
        // A table name cannot be bound; it comes from the file's own
        // catalogue and is quoted as an identifier.
        const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
                             + QLatin1Char('"');
        counts.append({name, db.queryValue(QStringLiteral("select count(*) from ") + quoted).toLongLong()});
    }
    return counts;
}
