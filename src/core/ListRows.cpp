/*
 * Builds one "select * ... order by" statement from table and column names, runs it and turns the
 * result into text and code pairs. Names cannot be bound as SQL parameters, so each one passes
 * checkedName before it is used; a condition is pasted in as given and only its values are bound.
 * Both readers share selectAll and rowsOf and differ in the database they read.
 */
#include "ListRows.h"

#include "Errors.h"
#include "ValueText.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Hands back its own argument, so the check can sit inside an expression. The pattern is compiled
// once and reused.
const QString &checkedName(const QString &name)
{
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!identifier.match(name).hasMatch())
        throw DbError(u"invalid identifier: %1"_s.arg(name));
    return name;
}

QString selectAll(const QString &table, const QString &condition, const QString &orderColumn)
{
    QString sql = u"select * from "_s + checkedName(table);
    // The condition brings its own "where"; a blank one leaves the whole table.
    if (!condition.trimmed().isEmpty())
        sql += u' ' + condition.trimmed();
    sql += u" order by "_s + checkedName(orderColumn);
    return sql;
}

QList<ListRow> rowsOf(QSqlQuery &q, const QString &displayColumn, const QString &codeColumn)
{
    QList<ListRow> rows;
    while (q.next())
        rows.append({valueText(q.value(displayColumn)).trimmed(),
                     codeColumn.isEmpty() ? QString() : valueText(q.value(codeColumn))});
    return rows;
}

} // namespace

QList<ListRow> readListRows(Database &db, const QString &table, const QString &displayColumn,
                            const QString &codeColumn, const QString &orderColumn, const QString &condition,
                            const SqlParams &params)
{
    // These two names never enter the SQL, which selects every column, so selectAll would not
    // check them.
    checkedName(displayColumn);
    if (!codeColumn.isEmpty())
        checkedName(codeColumn);
    QSqlQuery q = db.openSelect(selectAll(table, condition, orderColumn), params);
    return rowsOf(q, displayColumn, codeColumn);
}

QList<ListRow> readCatalogueListRows(Database &db, const QString &table, const QString &displayColumn,
                                     const QString &orderColumn, const QString &codeColumn)
{
    checkedName(displayColumn);
    checkedName(codeColumn);
    // Must live until rowsOf has copied the rows, because the query reads from the catalogue it
    // keeps open.
    const CatalogueScope catalogue(db, OpenMode::ReadOnlyIfUnwritable);
    QSqlQuery q = db.openSelectZT(selectAll(table, QString(), orderColumn));
    return rowsOf(q, displayColumn, codeColumn);
}
