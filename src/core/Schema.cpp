/*
 * Turns the table definitions of SchemaData into SQL and runs it, for new account sets, for resets
 * and for older sets opened for writing. Building goes through buildTable, which destroys the rows
 * a table has; the public routines differ in which tables they hand to it and put a Transaction
 * around the work. ensureIndexes and ensureFormatRecord first look at what the database holds and
 * write just what is absent. The version readers supply a default when there is no record, so an
 * old set still gets an answer.
 */
#include "Schema.h"

#include "CleanText.h"
#include "Database.h"
#include "Errors.h"
#include "InstallSettings.h"
#include "SchemaData.h"
#include "SqlDialect.h"

namespace {

QString createStatement(SqlEngine engine, const TableDef &table)
{
    QStringList columns;
    for (const ColumnDef &c : table.columns)
        columns << QLatin1String(c.name) + QLatin1Char(' ') + SqlDialect::columnType(engine, table, c);
    return QStringLiteral("create table %1 (%2)").arg(QLatin1String(table.name), columns.join(QStringLiteral(", ")));
}

} // namespace

// SchemaConformance compares these words with the upper-cased type SQLite reports, so another
// spelling here, such as INT for INTEGER, would make existing files count as foreign.
const char *columnKind(ColumnType type)
{
    switch (type) {
    case ColumnType::Counter:
    case ColumnType::Int:
    case ColumnType::IntQuantity:
    case ColumnType::Bit:
        return "INTEGER";
    case ColumnType::Text:
    case ColumnType::Memo:
        return "TEXT";
    case ColumnType::Money:
        return "REAL";
    }
    return "TEXT";
}

// For jxc_goodslist and "g_sn,gl_kdrq,id" the result is ix_jxc_goodslist_g_sn_gl_kdrq_id; a space
// becomes an underscore too. ensureIndexes and the server check find an index by this name, so
// changing the pattern makes existing indexes look absent or foreign.
QString schemaIndexName(const TableDef &table, const char *columns)
{
    return QStringLiteral("ix_%1_%2").arg(QLatin1String(table.name),
                                         QString(QLatin1String(columns))
                                             .replace(QLatin1Char(','), QLatin1Char('_'))
                                             .replace(QLatin1Char(' '), QLatin1Char('_')));
}

// compareTable checks the stored statement of an index against this text, so its wording is part
// of what makes an existing SQLite file acceptable.
QString schemaIndexStatement(const TableDef &table, const char *columns)
{
    return schemaIndexStatement(SqlEngine::Sqlite, table, columns);
}

QString schemaIndexStatement(SqlEngine engine, const TableDef &table, const char *columns)
{
    return QStringLiteral("create index %1 on %2 (%3)")
        .arg(schemaIndexName(table, columns), QLatin1String(table.name),
             SqlDialect::indexColumns(engine, QLatin1String(columns)));
}

namespace {

void insertSeeds(Database &db, const SeedRows &seed)
{
    // seedRowsFor answers a table without seeds with a null name and no columns, from which no
    // valid insert could be built.
    if (seed.rows.empty())
        return;
    QStringList columns, marks;
    for (const char *c : seed.columns) {
        columns << QLatin1String(c);
        marks << QStringLiteral("?");
    }
    // One prepared insert serves all the rows, with a mark per column: two columns a and b give
    // "(a,b) values (?,?)". Each row must therefore hold its values in the order of the column
    // list, and as many of them.
    QSqlQuery insert = db.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(QLatin1String(seed.table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const auto &row : seed.rows)
        Database::exec(insert, SqlParams(row.begin(), row.end()));
}

// Drop if exists, create, index, seed. The caller holds the transaction.
void buildTable(Database &db, const TableDef &table, const InstallSettings &install)
{
    // Dropping the table takes its indexes along, which frees their names for the create index
    // statements below. The rows are lost, so a caller that wants to keep them must test
    // tableExists first.
    db.dropTableIfExists(QLatin1String(table.name));
    db.runSql(createStatement(db.engine(), table));
    for (const char *index : table.indexes)
        db.runSql(schemaIndexStatement(db.engine(), table, index));
    // The definition's own spelling is passed on, not the caller's: findTableDef ignores case but
    // seedRowsFor does not, so a request for JXC_ADMIN still gets its administrator row.
    insertSeeds(db, seedRowsFor(QLatin1String(table.name), install));
}

const TableDef &requireTableDef(const QString &table)
{
    const TableDef *def = findTableDef(table);
    if (!def)
        throw DbError(QStringLiteral("unknown table: %1").arg(table));
    return *def;
}

// An unknown name throws in mid-list, after earlier tables were already rebuilt, so the caller
// must hold a transaction.
void recreateTables(Database &db, const QStringList &tables, const InstallSettings &install)
{
    for (const QString &t : tables)
        buildTable(db, requireTableDef(t), install);
}

// An empty setting is stored as an empty text, never as NULL.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

} // namespace

QStringList accountSetTableNames()
{
    QStringList names;
    for (const TableDef &t : SchemaData::accountSetTables())
        names << QLatin1String(t.name);
    return names;
}

// The pointer leads into the lists SchemaData holds and is not owned by the caller. The catalogue
// table is found here as well, so code that deals with account sets alone has to exclude it, as
// ourTable does.
const TableDef *findTableDef(const QString &table)
{
    for (const auto *list : {&SchemaData::accountSetTables(), &SchemaData::extraTables()}) {
        for (const TableDef &t : *list) {
            if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                return &t;
        }
    }
    const TableDef &catalogue = SchemaData::catalogueTable();
    if (table.compare(QLatin1String(catalogue.name), Qt::CaseInsensitive) == 0)
        return &catalogue;
    return nullptr;
}

QStringList schemaColumns(const QString &table)
{
    QStringList names;
    if (const TableDef *def = findTableDef(table)) {
        for (const ColumnDef &c : def->columns)
            names << QLatin1String(c.name);
    }
    return names;
}

int columnMaxLength(const QString &table, const QString &column)
{
    if (const TableDef *def = findTableDef(table)) {
        for (const ColumnDef &c : def->columns) {
            if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return c.maxLength;
        }
    }
    return 0;
}

SeedRows seedRowsFor(const QString &table, const InstallSettings &install)
{
    // The rows that carry installation data.
    if (table == QLatin1String("jxc_admin")) {
        return {"jxc_admin",
                {"a_sn", "a_name", "r_sn", "a_zreoje", "a_pwd"},
                {{QStringLiteral("100001"), QStringLiteral("admin"), QStringLiteral("100001"), QVariant(0.0),
                  // Stored in the form the login compares plain values in (trimmed,
                  // short-form cleaned); the first login replaces it by its hash.
                  textValue(cleanSqlText(install.adminPassword.trimmed(), CleanForm::Short))}}};
    }
    if (table == QLatin1String("jxc_company")) {
        return {"jxc_company",
                {"c_sn", "c_name", "c_jc", "c_tele", "c_address"},
                {{QStringLiteral("100001"), textValue(install.publisherName), QStringLiteral("Pelora软件"),
                  textValue(install.publisherTele),
                  QStringLiteral("")}}};
    }
    if (table == QLatin1String("jxc_xtzt")) {
        return {"jxc_xtzt",
                {"zt_sn", "zt_name", "zt_default", "zt_forbid", "zt_note", "zt_dbname", "zt_dbpwd"},
                {{QLatin1String(BuiltInAccountSet::number), QStringLiteral("默认帐套"), QVariant(1), QVariant(0),
                  QStringLiteral(""), QLatin1String(BuiltInAccountSet::fileName), QStringLiteral("")}}};
    }
    for (const SeedRows &seed : SchemaData::fixedSeeds()) {
        if (table == QLatin1String(seed.table))
            return seed;
    }
    return {nullptr, {}, {}};
}

void createTable(Database &db, const QString &table)
{
    createTable(db, table, InstallSettings::load(db.homeDir()));
}

void createTable(Database &db, const QString &table, const InstallSettings &install)
{
    // The name is looked up before the transaction begins, so an unknown table throws without
    // touching the database.
    const TableDef &def = requireTableDef(table);
    Transaction tx(db);
    buildTable(db, def, install);
    tx.commit();
}

void createAllTables(Database &db)
{
    createAllTables(db, InstallSettings::load(db.homeDir()));
}

void createAllTables(Database &db, const InstallSettings &install)
{
    Transaction tx(db);
    for (const TableDef &t : SchemaData::accountSetTables())
        buildTable(db, t, install);
    // These tables may already hold rows when createAllTables runs on an existing set, so
    // buildTable, which would drop them, is called only for those that are absent.
    for (const TableDef &t : SchemaData::extraTables()) {
        if (!db.tableExists(QLatin1String(t.name)))
            buildTable(db, t, install);
    }
    tx.commit();
}

void resetBusinessTables(Database &db)
{
    static const QStringList tables = {
        QStringLiteral("jxc_importchk"), QStringLiteral("jxc_importdata"), QStringLiteral("jxc_goodslist"),
        QStringLiteral("jxc_jhsp"),      QStringLiteral("jxc_jhd"),        QStringLiteral("jxc_tempspxf"),
        QStringLiteral("jxc_thd"),       QStringLiteral("jxc_thsp"),       QStringLiteral("jxc_log"),
        QStringLiteral("jxc_lsxssp"),    QStringLiteral("jxc_lsxsd"),      QStringLiteral("jxc_xsthsp"),
        QStringLiteral("jxc_xsthd"),     QStringLiteral("jxc_dept"),       QStringLiteral("jxc_ysyfk"),
        QStringLiteral("jxc_plxx"),      QStringLiteral("jxc_hjxx"),       QStringLiteral("jxc_scrkd"),
        QStringLiteral("jxc_scrksp"),    QStringLiteral("jxc_bmlyd"),      QStringLiteral("jxc_bmlysp"),
        QStringLiteral("jxc_kcpd"),      QStringLiteral("jxc_kcpdsp"),     QStringLiteral("jxc_jxchz"),
    };
    Transaction tx(db);
    // None of these tables carries installation data.
    recreateTables(db, tables, InstallSettings());
    tx.commit();
}

void resetBusinessAndPartners(Database &db)
{
    static const QStringList partners = {
        QStringLiteral("jxc_ghsxx"), QStringLiteral("jxc_ghstype"), QStringLiteral("jxc_zone"),
        QStringLiteral("jxc_khxx"),  QStringLiteral("jxc_khtype"),
    };
    // resetBusinessTables opens a Transaction of its own inside this one, so stock, documents and
    // partners change together only as long as the inner commit leaves the outer one open.
    Transaction tx(db);
    db.runSql(QStringLiteral("update jxc_goods set g_kc=0"));
    resetBusinessTables(db);
    recreateTables(db, partners, InstallSettings());
    tx.commit();
}

void createCatalogueTables(Database &db)
{
    Transaction tx(db);
    buildTable(db, SchemaData::catalogueTable(), InstallSettings());
    tx.commit();
}

void ensureIndexes(Database &db)
{
    QStringList tables, indexes;
    {
        QSqlQuery q = db.openSelect(SqlDialect::schemaObjectsQuery(db.engine()));
        while (q.next())
            (q.value(0).toString() == QLatin1String("table") ? tables : indexes) << q.value(1).toString();
    }
    // Tables a newer version added to every account set: an older one gets
    // them when it is opened for writing.
    QStringList newTables;
    for (const char *table : {"jxc_djbl"})
        if (!tables.contains(QLatin1String(table)))
            newTables << QLatin1String(table);
    QStringList missing;
    for (const QString &table : accountSetTableNames()) {
        const TableDef *def = findTableDef(table);
        // An index on an absent table could not be created, so the table is skipped. When it is
        // one of newTables, buildTable creates its indexes along with it.
        if (!def || !tables.contains(table))
            continue;
        // An index counts as present by its lower-cased name alone; its columns are not compared.
        for (const char *columns : def->indexes)
            if (!indexes.contains(schemaIndexName(*def, columns).toLower()))
                missing << schemaIndexStatement(db.engine(), *def, columns);
    }
    if (missing.isEmpty() && newTables.isEmpty())
        return;
    Transaction tx(db);
    for (const QString &statement : missing)
        db.runSql(statement);
    for (const QString &table : newTables)
        buildTable(db, requireTableDef(table), InstallSettings());
    tx.commit();
}

namespace {

// With several rows of the name, the one with the lowest id counts. A missing table, a missing row
// and an empty text give `missing`, while text that is no number gives 0.
int recordedValue(Database &db, const QString &name, int missing)
{
    if (!db.tableExists(QStringLiteral("jxc_bbxx")))
        return missing;
    const QString v =
        db.queryValue(QStringLiteral("select bb_value from jxc_bbxx where bb_name = ? order by id limit 1"), {name});
    return v.isEmpty() ? missing : v.toInt();
}

} // namespace

int ledgerFormat(Database &db)
{
    return recordedValue(db, QStringLiteral("ledger"), 1);
}

void setLedgerFormat(Database &db, int format)
{
    Transaction tx(db);
    if (!db.tableExists(QStringLiteral("jxc_bbxx")))
        buildTable(db, requireTableDef(QStringLiteral("jxc_bbxx")), InstallSettings());
    // Removing the rows of that name first covers both an older value and one seeded by buildTable
    // just above, so a single ledger row remains.
    db.runSql(QStringLiteral("delete from jxc_bbxx where bb_name = 'ledger'"));
    db.runSql(QStringLiteral("insert into jxc_bbxx (bb_name, bb_value) values ('ledger', ?)"), {format});
    tx.commit();
}


void ensureFormatRecord(Database &db)
{
    const bool table = db.tableExists(QStringLiteral("jxc_bbxx"));
    if (table && !db.queryValue(QStringLiteral("select 1 from jxc_bbxx where bb_name = 'schema'")).isEmpty())
        return;
    Transaction tx(db);
    // Without the table nothing says how the running values were written, so the old rule 1 is
    // recorded; a table that lacks only the schema row keeps its ledger row.
    if (!table)
        setLedgerFormat(db, 1);
    db.runSql(QStringLiteral("insert into jxc_bbxx (bb_name, bb_value) values ('schema', ?)"), {CurrentSchemaVersion});
    tx.commit();
}

int schemaVersion(Database &db)
{
    return recordedValue(db, QStringLiteral("schema"), CurrentSchemaVersion);
}

void requireKnownSchema(Database &db)
{
    const int version = schemaVersion(db);
    // Equal and older versions pass: with CurrentSchemaVersion 2, a recorded 1 or 2 is accepted
    // and 3 is refused.
    if (version > CurrentSchemaVersion)
        throw DbError(QStringLiteral("帐套“%1”由较新版本的Pelora建立（数据结构版本%2，本程序为版本%3），"
                                     "本程序不能打开它，请先升级Pelora。")
                          .arg(db.fileName())
                          .arg(version)
                          .arg(CurrentSchemaVersion));
}
