#pragma once

// The tables of an account set and of the account-set catalogue, their seed
// rows, and the routines that (re)create them.
//
// The layout is data (SchemaData.cpp): one TableDef per table, columns in
// their order with their declared maximum lengths, the indexes of the hot
// paths, and the seed rows. Creating a table always means: drop it if it
// exists, create it, create its indexes, insert its seed rows.
//
// Type mapping to SQLite: Counter → INTEGER PRIMARY KEY AUTOINCREMENT,
// varchar/nvarchar/text → TEXT, money → REAL, int → INTEGER, bit → INTEGER 0/1.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Database;
enum class SqlEngine;
struct InstallSettings;

// IntQuantity: a quantity in a column the file layout declares whole-number;
// the file's integer affinity keeps its fractions, and the server keeps it
// exact as it keeps money.
enum class ColumnType { Counter, Text, Memo, Money, Int, Bit, IntQuantity };

// Whether the column holds money or a quantity to the ten-thousandth.
inline bool isExactNumber(ColumnType type)
{
    return type == ColumnType::Money || type == ColumnType::IntQuantity;
}

struct ColumnDef
{
    const char *name;
    ColumnType type;
    int maxLength; // declared size of a Text column; 0 = no limit (Memo and non-text types)
};

struct TableDef
{
    const char *name;
    std::vector<ColumnDef> columns;
    // Each entry is one index: its columns, comma-separated ("g_sn,gl_kdrq,id").
    std::vector<const char *> indexes;
    // False only for jxc_skin, which has no key (see SchemaData.cpp).
    bool primaryKey = true;
};

struct SeedRows
{
    const char *table;
    std::vector<const char *> columns;
    std::vector<std::vector<QVariant>> rows;
};

// The storage class a column of this kind is declared with: "INTEGER",
// "TEXT" or "REAL".
const char *columnKind(ColumnType type);
// The name our index on those columns ("g_sn,gl_kdrq,id") of the table has.
QString schemaIndexName(const TableDef &table, const char *columns);
// The statement that creates that index on the embedded engine, or on the
// given one (a case-blind column becomes an index on its folded value).
QString schemaIndexStatement(const TableDef &table, const char *columns);
QString schemaIndexStatement(SqlEngine engine, const TableDef &table, const char *columns);

// The 43 account-set tables in the order createAllTables creates them.
QStringList accountSetTableNames();
// Every table this program knows: the 43, the two extra account-set tables
// (jxc_lsxssptemp, jxc_shdj) and the catalogue table jxc_xtzt. nullptr if unknown.
const TableDef *findTableDef(const QString &table);
// The declared columns of a known table, in order (empty when unknown).
QStringList schemaColumns(const QString &table);
// The declared maximum length of a text column; 0 when the column has no limit
// or is not known. Input longer than this is refused by the logic, never cut.
int columnMaxLength(const QString &table, const QString &column);
// The seed rows of a table for the given installation (empty list: no seed).
SeedRows seedRowsFor(const QString &table, const InstallSettings &install);

// Drop if exists, create, index, seed — one table, in one transaction.
// The install settings (administrator password, publisher) are read from the
// database's home folder when not given.
void createTable(Database &db, const QString &table);
void createTable(Database &db, const QString &table, const InstallSettings &install);

// Every account-set table with its seed rows, then the two extra tables when
// missing (their rows are left alone). One transaction: a failure leaves the
// file as it was.
void createAllTables(Database &db);
void createAllTables(Database &db, const InstallSettings &install);
// Recreates the document, ledger, log and scratch tables plus departments and
// shelves; goods, partners, operators, settings stay.
void resetBusinessTables(Database &db);
// Sets every goods' stock to 0, resetBusinessTables, then recreates the
// suppliers, customers and their types and areas.
void resetBusinessAndPartners(Database &db);

// Creates the hot-path indexes an older account set lacks (a posting of many
// goods needs the ledger's document-and-goods index), and the tables a newer
// version added (jxc_djbl). Writes only when one is missing.
void ensureIndexes(Database &db);

// The catalogue table jxc_xtzt with the built-in account set's row, on the
// connection that `db` has open as its account set (the installation opens the
// catalogue file that way while building it).
void createCatalogueTables(Database &db);

namespace BuiltInAccountSet {
inline constexpr const char *number = "100001";
inline constexpr const char *fileName = "jxc.db";
}

// The rule the stock ledger's running values were written by: 1 recomputed
// the value from the rounded average, 2 carries stock and value exactly.
constexpr int CurrentLedgerFormat = 2;
int ledgerFormat(Database &db);
void setLedgerFormat(Database &db, int format);
// An account set from before the record gets it, marked with the old rule;
// a new set is seeded with the current one. Writes only when it is missing.
// The same table records the version of the layout the set was written by.
void ensureFormatRecord(Database &db);

// The layout of the tables this program writes. A set without the record was
// written before it existed, by this layout.
constexpr int CurrentSchemaVersion = 2;
int schemaVersion(Database &db);
// Refuses, with a text for the clerk, an account set written by a newer
// program: its tables may mean more than this program knows. Reads only.
void requireKnownSchema(Database &db);
