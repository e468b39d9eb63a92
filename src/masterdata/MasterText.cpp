#include "MasterText.h"

#include "core/Context.h"
#include "core/Errors.h"

#include <QSqlQuery>

namespace MasterText {

QString storedSpelling(Context &ctx, const QString &table, const QString &column, const QString &value)
{
    QSqlQuery q = ctx.db.openSelect(QStringLiteral("select %2 from %1 where %2 = ? collate nocase "
                                                   "order by (%2 = ?) desc, id limit 1")
                                        .arg(table, column),
                                    {value, value});
    return q.next() ? q.value(0).toString() : QString();
}

QString listedName(Context &ctx, const QString &table, const QString &column, const QString &value,
                   const QString &label)
{
    if (value.isEmpty())
        return QStringLiteral("");
    const QString name = storedSpelling(ctx, table, column, value);
    if (name.isNull())
        throw Refusal(QStringLiteral("%1“%2”不存在！").arg(label, value));
    return name;
}

} // namespace MasterText
