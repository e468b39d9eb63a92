#pragma once

#include "Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TableDef;
struct ColumnDef;

// The engines an account set can live on: a file of the embedded engine, or
// a database on a PostgreSQL server.
enum class SqlEngine { Sqlite, Postgres };

// What the SQL engines do differently, written once: every other statement
// stays portable and takes its engine-specific pieces from here.
namespace SqlDialect {

// "Any of `columns` contains `key`" without regard to case, as one
// parenthesised condition; one bound copy of the key per column goes into
// `params`. A NULL column contains nothing. Letters fold as the engine folds
// them: SQLite's lower() folds A-Z only, which covers goods codes and pinyin
// initials (Chinese has no case). The key is taken as given: callers trim
// and clean it, and leave the condition out for an empty key.
QString containsAny(const QStringList &columns, const QString &key, SqlParams &params);

// `expr op ?` without regard to case (op "=" or "<>"), one bound value: the
// embedded engine compares with its case-blind collation, which the codes'
// case-blind indexes serve; the server compares folded values, which its
// indexes on the folded codes serve.
QString caseBlind(SqlEngine engine, const QString &expr, const char *op = "=");

// The names of the account set's own tables, in name order.
QString tableNamesQuery(SqlEngine engine);

// The engine behind a connection.
SqlEngine engineOf(const QSqlDatabase &db);
// The Qt driver that speaks to the engine.
QString driverName(SqlEngine engine);

// A column's declared type. Money and quantities are exact on the server
// (NUMERIC(19,4), read as text); on the embedded engine they stay REAL as the
// files written so far have them. A table's counter is its key and counts up
// by itself; an insert that names the id (a copied row) keeps it.
QString columnType(SqlEngine engine, const TableDef &table, const ColumnDef &column);

// The column list of an index as the engine writes it: a column marked
// "collate nocase" (case-blind lookups of codes) is, on the server, an index
// on its folded value.
QString indexColumns(SqlEngine engine, const QString &columns);

// The statements that open the outermost writing transaction and take the
// write lock at once, so that every check a write depends on sees what the
// write will see while another program writes the same books. One lock per
// account set: writers take it in the same order, so they cannot deadlock.
QStringList beginWrite(SqlEngine engine);

// Whether a table of that name (any case) exists: one bound value, the name.
QString tableExistsQuery(SqlEngine engine);

// The key the last insert on this connection counted up (after an insert
// into a table whose key counts).
QString lastInsertIdQuery(SqlEngine engine);

} // namespace SqlDialect
