#include "SetCopy.h"

#include "Database.h"
#include "Decimal.h"
#include "Errors.h"
#include "FileSteps.h"
#include "InstallSettings.h"
#include "LedgerCheck.h"
#include "Schema.h"
#include "SqlDialect.h"
#include "SqliteBackup.h"
#include "SqliteLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// One table as both sides have it: the columns this program declares that
// the source holds, in declared order.
struct CopiedTable
{
    const TableDef *def = nullptr;
    QStringList columns;
    QList<bool> money;  // per column: a money or quantity column
    QString counter;    // the key column that counts up; empty: none
};

QStringList tablesOf(Database &db)
{
    QStringList names;
    QSqlQuery q = db.openSelect(SqlDialect::tableNamesQuery(db.engine()));
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

QList<CopiedTable> tablesToCopy(Database &source)
{
    QList<CopiedTable> out;
    const QStringList present = tablesOf(source);
    QStringList known = accountSetTableNames();
    for (const char *extra : {"jxc_lsxssptemp", "jxc_shdj", "jxc_bbxx", "jxc_djbl"})
        if (!known.contains(QLatin1String(extra)))
            known << QLatin1String(extra);
    for (const QString &name : known) {
        if (!present.contains(name))
            continue;
        CopiedTable t;
        t.def = findTableDef(name);
        if (!t.def)
            continue;
        const QStringList stored = source.columnNames(name);
        for (const ColumnDef &c : t.def->columns) {
            bool found = false;
            for (const QString &s : stored)
                found = found || s.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
            if (!found)
                continue;
            t.columns << QLatin1String(c.name);
            t.money << isExactNumber(c.type);
            if (c.type == ColumnType::Counter && t.def->primaryKey)
                t.counter = QLatin1String(c.name);
        }
        out << t;
    }
    return out;
}

// A value as the target stores it: money and quantities as their exact
// decimal text (the embedded engine's REAL column takes the text as its
// number, the server's NUMERIC exactly), anything else as read.
QVariant copiedValue(const QVariant &value, bool money)
{
    if (!money || value.isNull())
        return value;
    return Decimal::fromVariant(value).toString();
}

// What is checked on both sides after the copy: rows per table, and the
// sum of every money and quantity column of every table, in units.
struct TableFigures
{
    qint64 rows = 0;
    QList<__int128> sums;
    bool operator==(const TableFigures &o) const { return rows == o.rows && sums == o.sums; }
};

TableFigures figuresOf(Database &db, const CopiedTable &t)
{
    TableFigures f;
    f.rows = db.queryValue(u"select count(*) from "_s + QLatin1String(t.def->name)).toLongLong();
    QStringList money;
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.money.at(i))
            money << t.columns.at(i);
    f.sums = QList<__int128>(money.size(), 0);
    if (money.isEmpty())
        return f;
    QSqlQuery q = db.openSelect(u"select %1 from %2"_s.arg(money.join(u", "_s), QLatin1String(t.def->name)));
    while (q.next())
        for (int i = 0; i < money.size(); ++i)
            f.sums[i] += Decimal::fromVariant(q.value(i)).units();
    return f;
}

QString figureText(const TableFigures &f)
{
    QStringList parts{QString::number(f.rows)};
    for (__int128 s : f.sums)
        parts << QString::number(qint64(s));
    return parts.join(u'/');
}

} // namespace

SetCopyReport copyAccountSet(Database &source, Database &target, const SetCopyProgress &progress)
{
    if (!source.isOpen() || !target.isOpen())
        throw DbError(u"帐套数据库没有打开"_s);
    if (!tablesOf(target).isEmpty())
        throw DbError(u"数据库 %1 不是空的，没有把帐套复制过去。"_s.arg(target.fileName()));
    const QList<CopiedTable> tables = tablesToCopy(source);
    SetCopyReport report;
    // The source as one moment: no other program writes it while it is read.
    Transaction reading(source);
    Transaction tx(target);
    const InstallSettings install = InstallSettings::load(source.homeDir());
    createAllTables(target, install);
    int done = 0;
    for (const CopiedTable &t : tables) {
        const QString table = QLatin1String(t.def->name);
        if (!target.tableExists(table))
            createTable(target, table, install);
        // The seed rows of a new set give way to the source's own rows.
        target.runSql(u"delete from "_s + table);
        QStringList marks;
        for (int i = 0; i < t.columns.size(); ++i)
            marks << u"?"_s;
        const QString columns = t.columns.join(u", "_s);
        QSqlQuery insert = target.prepare(
            u"insert into %1 (%2) values (%3)"_s.arg(table, columns, marks.join(u", "_s)));
        const QString order = t.counter.isEmpty() ? QString() : u" order by "_s + t.counter;
        QSqlQuery rows = source.openSelect(u"select %1 from %2%3"_s.arg(columns, table, order));
        while (rows.next()) {
            SqlParams values;
            values.reserve(t.columns.size());
            for (int i = 0; i < t.columns.size(); ++i)
                values << copiedValue(rows.value(i), t.money.at(i));
            Database::exec(insert, values);
            ++report.rows;
        }
        if (!t.counter.isEmpty())
            for (const QString &statement : SqlDialect::counterContinues(target.engine(), table, t.counter))
                target.queryValue(statement);
        report.tables << table;
        if (progress)
            progress(++done * 90 / qMax<qsizetype>(1, tables.size()));
    }
    ensureFormatRecord(target);

    // The copy holds what the source holds, or it is not kept.
    for (const CopiedTable &t : tables) {
        const TableFigures from = figuresOf(source, t);
        const TableFigures to = figuresOf(target, t);
        if (!(from == to))
            throw DbError(u"帐套复制后核对不符：表 %1（原 %2，复制 %3），没有使用复制的帐套。"_s.arg(
                QLatin1String(t.def->name), figureText(from), figureText(to)));
    }
    const LedgerCheckSummary check = checkLedgers(target, false);
    if (check.differences > 0)
        throw DbError(u"帐套复制后数据检查发现 %1 处不符，没有使用复制的帐套。请先在原帐套运行数据检查。"_s.arg(
            check.differences));
    tx.commit();
    if (progress)
        progress(100);
    return report;
}

void copyOpenSetIntoFile(Database &source, const QString &path, const std::function<void(int)> &progress)
{
    if (onlineBackup(source.connection(), path, progress))
        return;
    if (source.engine() == SqlEngine::Sqlite) {
        source.runSql(u"VACUUM INTO ?"_s, {path});
        if (progress)
            progress(100);
        return;
    }
    {
        QFile empty(path);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(u"无法写入文件：%1（%2）"_s.arg(QDir::toNativeSeparators(path), empty.errorString()));
    }
    Database target(source.homeDir());
    target.openFile(path);
    copyAccountSet(source, target, progress);
    // Complete on its own: no log beside it.
    target.runSql(u"PRAGMA journal_mode=DELETE"_s);
    target.closeDatabase();
}

SetCopyReport copyAccountSetToFile(Database &source, const QString &targetPath, const SetCopyProgress &progress)
{
    const QString part = targetPath + u".part"_s;
    auto removePart = [&] {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(part + QLatin1String(suffix));
    };
    removePart();
    SetCopyReport report;
    try {
        {
            QFile empty(part);
            if (!empty.open(QIODevice::WriteOnly))
                throw DbError(u"无法写入文件：%1（%2）"_s.arg(QDir::toNativeSeparators(part), empty.errorString()));
        }
        Database target(source.homeDir());
        target.openFile(part);
        report = copyAccountSet(source, target, progress);
        // Complete on its own: no log beside it.
        target.runSql(u"PRAGMA journal_mode=DELETE"_s);
        target.closeDatabase();
        FileSteps::placeDurably(part, targetPath);
    } catch (...) {
        removePart();
        throw;
    }
    return report;
}

void replaceAccountSet(Database &target, const QString &sourcePath, const std::function<void(int)> &progress,
                       const std::function<void()> &locked)
{
    if (SqliteLink::handle(target.connection())) {
        copyPagesInto(target.connection(), sourcePath, progress, locked);
        return;
    }
    Database source(target.homeDir());
    source.openFile(sourcePath);
    Transaction tx(target);
    if (locked)
        locked();
    // The server drops and builds tables inside the transaction as well.
    for (const QString &table : tablesOf(target))
        target.runSql(u"drop table "_s + table);
    copyAccountSet(source, target, progress);
    tx.commit();
}
