#include "SchemaUpgrade.h"

#include "Database.h"
#include "Errors.h"
#include "FileSteps.h"
#include "Schema.h"
#include "SchemaConformance.h"
#include "SchemaData.h"
#include "SqlDialect.h"
#include "SqliteBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <iterator>

namespace {

// Layout 0 (sets from before the version record) to 1: the record table,
// the tables added since (jxc_djbl, the extra tables) and the hot-path
// indexes. Such a set's stock ledger was written by the old rule unless it
// says otherwise.
void upgradeFrom0(Database &db)
{
    if (!db.tableExists(QStringLiteral("jxc_bbxx")))
        setLedgerFormat(db, 1);
    upgradeSchema(db);
}

// Layout 1 to 2: a whole-number column that holds a quantity (the year-end
// record's sold quantity) becomes exact on the server, which rounded it. A
// file keeps its declarations: their affinity already kept the fractions.
void upgradeFrom1(Database &db)
{
    for (const TableDef &table : SchemaData::accountSetTables())
        for (const ColumnDef &column : table.columns)
            if (column.type == ColumnType::IntQuantity && db.tableExists(QLatin1String(table.name))) {
                const QString sql = SqlDialect::retypeColumnStatement(db.engine(), table, column);
                if (!sql.isEmpty())
                    db.runSql(sql);
            }
}

struct UpgradeStep
{
    std::function<void(Database &)> run;
    bool changesFiles; // whether an account-set file is written to, so that a safety copy is taken first
};

// One entry per layout before the current one: steps[v] brings layout v to
// v + 1. A new layout adds its step here and raises CurrentSchemaVersion.
const UpgradeStep kSteps[] = {{upgradeFrom0, true}, {upgradeFrom1, false}};
static_assert(std::size(kSteps) == CurrentSchemaVersion, "one upgrade step per older layout");

void removeCopyParts(const QString &part)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(part + QLatin1String(suffix));
}

QString takeSafetyCopy(Database &db, int fromVersion)
{
    const QString target = schemaUpgradeCopyPath(db.homeDir(), db.filePath(), fromVersion);
    const QString part = target + QStringLiteral(".part");
    removeCopyParts(part);
    try {
        if (!onlineBackup(db.connection(), part, {}))
            db.runSql(QStringLiteral("VACUUM INTO ?"), {part});
        FileSteps::placeDurably(part, target);
    } catch (...) {
        removeCopyParts(part);
        throw;
    }
    return target;
}

} // namespace

int storedSchemaVersion(Database &db)
{
    if (!db.tableExists(QStringLiteral("jxc_bbxx")))
        return 0;
    const QString v =
        db.queryValue(QStringLiteral("select bb_value from jxc_bbxx where bb_name = 'schema' order by id"));
    // A record that is not a layout number (edited by hand, damaged) counts
    // as the oldest layout: its steps only add what is missing.
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString schemaUpgradeCopyPath(const QString &home, const QString &setPath, int fromVersion)
{
    return QDir(home).filePath(QStringLiteral("%1-schema%2-%3.Dat")
                                   .arg(QFileInfo(setPath).completeBaseName())
                                   .arg(fromVersion)
                                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yy_MM_dd_hh_mm_ss"))));
}

QString upgradeOlderLayout(Database &db)
{
    requireKnownSchema(db);
    const int from = storedSchemaVersion(db);
    if (from >= CurrentSchemaVersion)
        return QString();
    bool changesFile = false;
    for (int v = from; v < CurrentSchemaVersion; ++v)
        changesFile = changesFile || kSteps[v].changesFiles;
    const QString copy = db.engine() == SqlEngine::Sqlite && changesFile ? takeSafetyCopy(db, from) : QString();
    Transaction tx(db);
    // Another program may have upgraded the set since it was read: the
    // version under the write lock decides.
    for (int v = storedSchemaVersion(db); v < CurrentSchemaVersion; ++v)
        kSteps[v].run(db);
    db.runSql(QStringLiteral("delete from jxc_bbxx where bb_name = 'schema'"));
    db.runSql(QStringLiteral("insert into jxc_bbxx (bb_name, bb_value) values ('schema', ?)"), {CurrentSchemaVersion});
    tx.commit();
    return copy;
}
