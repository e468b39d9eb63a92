/*
 * Finds the stored spelling of a typed code or name without regard to letter case.
 * spellingStatement builds the query, the overloads on a prepared query run it, and the Context
 * overloads prepare it for a single use. listedName adds the rule that a value which is not empty
 * must exist.
 */
#include "MasterText.h"

#include "core/SqlDialect.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlQuery>

namespace MasterText {

// Both places take the same value, one for the match and one for the order. With "ABC" (id 3) and
// "abc" (id 7) stored, "abc" finds "abc", while "Abc" matches neither exactly and finds "ABC" by
// the lower id.
QString spellingStatement(SqlEngine engine, const QString &table, const QString &column)
{
    // The case-blind index on goods codes serves the case-blind match; the
    // exact spelling only orders the few rows it finds.
    return QStringLiteral("select %2 from %1 where %3 order by (%2 = ?) desc, id limit 1")
        .arg(table, column, SqlDialect::caseBlind(engine, column));
}

QString storedSpelling(QSqlQuery &prepared, const QString &value)
{
    Database::exec(prepared, {value, value});
    const QString found = prepared.next() ? prepared.value(0).toString() : QString();
    // Releases the result so that the statement can be run again with the next value.
    prepared.finish();
    return found;
}

QString storedSpelling(Context &ctx, const QString &table, const QString &column, const QString &value)
{
    QSqlQuery q = ctx.db.prepare(spellingStatement(ctx.db.engine(), table, column));
    return storedSpelling(q, value);
}

QString listedName(QSqlQuery &prepared, const QString &value, const QString &label)
{
    if (value.isEmpty())
        return QStringLiteral("");
    const QString name = storedSpelling(prepared, value);
    if (name.isNull())
        throw Refusal(QStringLiteral("%1“%2”不存在！").arg(label, value));
    return name;
}

QString listedName(Context &ctx, const QString &table, const QString &column, const QString &value,
                   const QString &label)
{
    // Tested here too, so that an empty value costs no prepared statement.
    if (value.isEmpty())
        return QStringLiteral("");
    QSqlQuery q = ctx.db.prepare(spellingStatement(ctx.db.engine(), table, column));
    return listedName(q, value, label);
}

} // namespace MasterText
