#pragma once

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlError>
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

// "`expr` holds the text of one bound value" (case as stored), as one condition.
QString holdsText(SqlEngine engine, const QString &expr);

// A money or quantity column as whole ten-thousandths (a 64-bit integer),
// rounded half away from zero as Decimal rounds: on the embedded engine the
// stored REAL is whole ten-thousandths up to binary noise; on the server the
// exact value is scaled, never through a float.
QString unitsOf(SqlEngine engine, const QString &column);

// An ordering or condition term that no index may serve (`expr` read in
// storage order and sorted is faster for a whole-table walk): the embedded
// engine's unary plus; the server's planner chooses well by itself.
QString withoutIndex(SqlEngine engine, const QString &expr);

// Whether reads may stream their rows (forward-only). The server's driver
// streams a forward-only result row by row on the connection itself, and any
// other statement on that connection meanwhile (a lookup inside a walk)
// discards the rows not yet read; there each result is read whole first.
bool forwardOnlyReads(SqlEngine engine);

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

// The statement that gives an existing column the declared type it has now,
// or an empty text where the engine keeps the declaration it was made with (a
// file's column affinity already holds what the newer type holds).
QString retypeColumnStatement(SqlEngine engine, const TableDef &table, const ColumnDef &column);

// Whether a failed statement failed because the server's connection is gone
// (the server stopped, its process killed, the network cut): the server has
// rolled back what the connection's transaction wrote.
bool isConnectionLost(const QSqlError &error);

// How the engine would run a statement: its plan, one step after another
// joined by "; ", so that a figure names what serves the query.
QString queryPlan(Database &db, const QString &sql, const SqlParams &params = {});

// The column list of an index as the engine writes it: a column marked
// "collate nocase" (case-blind lookups of codes) is, on the server, an index
// on its folded value.
QString indexColumns(SqlEngine engine, const QString &columns);

// The statements that open the outermost writing transaction and take the
// write lock at once, so that every check a write depends on sees what the
// write will see while another program writes the same books. One lock per
// account set: writers take it in the same order, so they cannot deadlock.
QStringList beginWrite(SqlEngine engine);

// Every table and index of the account set: rows of (kind, name), kind
// "table" or "index", names in lower case.
QString schemaObjectsQuery(SqlEngine engine);

// Whether a table of that name (any case) exists: one bound value, the name.
QString tableExistsQuery(SqlEngine engine);

// The statements (selects) that make a table's counter go on after the
// highest key, once rows were inserted with their keys given (a copied set).
// The embedded engine's counter follows such inserts by itself.
QStringList counterContinues(SqlEngine engine, const QString &table, const QString &column);

// The key the last insert on this connection counted up (after an insert
// into a table whose key counts).
QString lastInsertIdQuery(SqlEngine engine);

} // namespace SqlDialect
