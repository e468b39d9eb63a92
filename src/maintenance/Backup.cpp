/*
 * Makes backups and safety copies of account set databases and keeps the backup settings. The
 * copying methods meet in copyInto, which has the data written to a .part file and only then moved
 * to its final name, so an interrupted copy does not pass for a finished one. The open set is
 * copied over its own connection, other files over a short-lived one. The methods that save
 * settings commit them before copying, since an open transaction makes the copy refuse.
 */
#include "Backup.h"

#include "core/SetCopy.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/FileSteps.h"
#include "core/SqliteBackup.h"
#include "core/SqliteLink.h"
#include "users/Rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void removeFile(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Backups and safety copies are named "<prefix>yy_MM_dd_hh_mm_ss<.ext>". A
// killed copy of the same kind left "<prefix><another time><.ext>.part" (and
// the engine's journal beside it) in the same folder.
std::function<bool(const QString &)> partsOfTheSameKind(const QString &target)
{
    static const QRegularExpression timed(u"^(.*)\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d(\\.[^.]+)$"_s);
    const QRegularExpressionMatch m = timed.match(QFileInfo(target).fileName());
    // A name without the time pattern, such as jxc_100002.db, yields an empty function, and
    // copyInto then skips the search for stale parts.
    if (!m.hasMatch())
        return {};
    // The prefix and extension are escaped because a set name may hold characters with a meaning
    // in a pattern, such as brackets. For Set01_02_03_04_05_06.DAT this matches Set, six other
    // pairs of digits, then .DAT.part or .DAT.part-journal.
    const QRegularExpression re(u"^"_s + QRegularExpression::escape(m.captured(1))
                                + u"\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d"_s
                                + QRegularExpression::escape(m.captured(2)) + u"\\.part(-journal)?$"_s);
    return [re](const QString &name) { return re.match(name).hasMatch(); };
}

// Builds the copy under "<target>.part", syncs it and renames it into place.
void copyInto(const QString &targetPath, const std::function<void(const QString &part)> &write)
{
    const QString target = QFileInfo(targetPath).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw DbError(u"无法创建文件夹：%1"_s.arg(QDir::toNativeSeparators(folder)));
    if (const auto stale = partsOfTheSameKind(target))
        FileSteps::removeStaleParts(folder, stale);
    const QString part = target + u".part"_s;
    // A leftover of this very target has to go first: VACUUM INTO fails on a file that already has
    // content.
    removeFile(part);
    // Whether the writing or the final placing fails, the part file is removed and the caller gets
    // the original exception.
    try {
        write(part);
        FileSteps::placeDurably(part, target);
    } catch (...) {
        removeFile(part);
        throw;
    }
}

void copyOpenSet(Database &db, const QString &targetPath, const CopyProgress &progress)
{
    if (!db.isOpen())
        throw DbError(u"没有打开的帐套"_s);
    // Changes in an open transaction may still be rolled back, so a copy is refused until the
    // outermost one has ended.
    if (db.transactionDepth() > 0)
        throw DbError(u"帐套正在写入，请在当前操作结束后再备份。"_s);
    copyInto(targetPath, [&](const QString &part) { copyOpenSetIntoFile(db, part, progress); });
}

QString backupInto(Context &ctx, const QString &folder, const CopyProgress &progress, const QDateTime &time)
{
    requireBackupFolder(folder);
    const QString target = backupTargetPath(folder, ctx.session.accountSetName, time);
    copyOpenSet(ctx.db, target, progress);
    return target;
}

void requireBackupRight(Context &ctx)
{
    requireRight(ctx, u"qtcz"_s, {10}, u"备份/恢复数据库！"_s);
}

} // namespace

// Forbidden characters are replaced before the ends are stripped, so a tab at the front becomes an
// underscore and stays, while a leading space or dot is dropped. "..A/B:1" becomes "A_B_1". The
// result is cut to 100 characters, and a name with nothing left gets a fixed one.
QString safeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c))
            out += u'_';
        else
            out += c;
    }
    while (!out.isEmpty() && (out.front() == u'.' || out.front().isSpace()))
        out.remove(0, 1);
    out = out.trimmed().left(100);
    return out.isEmpty() ? u"帐套"_s : out;
}

QString backupFileName(const QString &accountSetName, const QDateTime &time)
{
    // The time follows the name directly, in two-digit fields, for example A01_02_03_04_05_06.DAT.
    // partsOfTheSameKind depends on this shape, so the two must change together.
    return safeFileName(accountSetName) + time.toString(u"yy_MM_dd_hh_mm_ss"_s) + u".DAT"_s;
}

QString backupTargetPath(const QString &folder, const QString &accountSetName, const QDateTime &time)
{
    // A folder typed with the other platform's separator still means a folder.
    QString dir = folder.trimmed();
    dir.replace(u'\\', u'/');
    return QDir(dir).filePath(backupFileName(accountSetName, time));
}

void copyDatabaseTo(Database &db, const QString &targetPath, const CopyProgress &progress)
{
    copyOpenSet(db, targetPath, progress);
}


// Copies a database that is not the open one, over a connection of its own that is gone again when
// the method ends, by return or by exception.
void copyDatabaseFile(const QString &sourcePath, const QString &targetPath, const CopyProgress &progress)
{
    // Opening a missing file would create an empty one.
    if (!QFileInfo(sourcePath).isFile())
        throw DbError(u"数据库文件不存在：%1"_s.arg(QDir::toNativeSeparators(sourcePath)));
    static int counter = 0;
    // Qt replaces a connection when its name is added again, so the counter gives each call a new
    // name: pelora_copy_1, then pelora_copy_2.
    const QString name = u"pelora_copy_%1"_s.arg(++counter);
    {
        // removeDatabase expects that no QSqlDatabase object still uses the connection. The block
        // ends the handle's life on the normal path, and the catch clears it by hand.
        QSqlDatabase source = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        source.setDatabaseName(sourcePath);
        // Waits up to 30 seconds for a lock held by another program before the copy fails as busy.
        source.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=30000"_s);
        try {
            if (!source.open())
                throw DbError(source.lastError().text());
            copyInto(targetPath, [&](const QString &part) {
                // When the online backup reports false, SQLite writes the copy in a single
                // statement instead, and `progress` is not called during it.
                if (!onlineBackup(source, part, progress)) {
                    QSqlQuery q(source);
                    q.prepare(u"VACUUM INTO ?"_s);
                    q.addBindValue(part);
                    if (!q.exec())
                        throw DbError(q.lastError().text());
                }
            });
        } catch (...) {
            source.close();
            source = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        source.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Tests the folder by creating a file in it, which QTemporaryFile deletes when the method returns.
// Messages show the path as typed, not the form with replaced separators.
void requireBackupFolder(const QString &folder)
{
    const QString typed = folder.trimmed();
    if (typed.isEmpty())
        throw Refusal(u"备份路径必须填写！"_s);
    QString dir = typed;
    dir.replace(u'\\', u'/');
    const QFileInfo info(dir);
    if (!info.isDir())
        throw Refusal(u"备份路径不存在：%1"_s.arg(typed));
    // Permission bits do not tell everything (read-only mounts, ownership):
    // trying is the one sure test.
    QTemporaryFile probe(QDir(dir).filePath(u".pelora-probe-XXXXXX"_s));
    if (!probe.open())
        throw Refusal(u"备份路径不能写入：%1"_s.arg(typed));
}

BackupSettings readBackupSettings(Database &db)
{
    BackupSettings s;
    QSqlQuery q = db.openSelect(u"select back_path, back_auto, back_sj, back_exit from jxc_backup order by id limit 1"_s);
    if (q.next()) {
        s.folder = q.value(0).toString();
        s.autoBackup = q.value(1).toInt() != 0;
        // Stored hours are forced into 1 to 24: 0 or an empty value becomes 1, and 30 becomes 24.
        // Without a row, the defaults of BackupSettings stand.
        s.hours = std::clamp(q.value(2).toInt(), 1, 24);
        s.onExit = q.value(3).toInt() != 0;
    }
    return s;
}

// All refusals over right, folder and hours come before anything is saved. The settings are
// committed ahead of the copy, so they remain saved if the copy then fails, and the backup already
// contains them.
QString backupWithSettings(Context &ctx, const BackupSettings &settings, const CopyProgress &progress,
                           const QDateTime &time)
{
    requireBackupRight(ctx);
    const QString folder = settings.folder.trimmed();
    if (folder.isEmpty())
        throw Refusal(u"备份路径必须填写！"_s);
    if (settings.hours < 1 || settings.hours > 24)
        throw Refusal(u"备份间隔必须在1到24小时之间！"_s);
    requireBackupFolder(folder);
    {
        // Delete and insert share one transaction, which leaves a single settings row or, on
        // failure, the old one. The block must close before backupInto, which refuses to copy
        // during a transaction.
        Transaction tx(ctx.db);
        ctx.db.runSql(u"delete from jxc_backup"_s);
        // A folder of more than 128 characters is not stored as typed, but the backup made by this
        // call still goes to the full path.
        ctx.db.runSql(u"insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (?, ?, ?, ?)"_s,
                      {settings.autoBackup ? 1 : 0, settings.hours,
                       folder.size() <= 128 ? folder : QString(u""_s), settings.onExit ? 1 : 0});
        tx.commit();
    }
    // The running session's settings follow only after the commit, so they do not get ahead of
    // what the database holds.
    ctx.settings.backupAuto = settings.autoBackup ? u"1"_s : u"0"_s;
    ctx.settings.backupOnExit = settings.onExit ? u"1"_s : u"0"_s;
    ctx.settings.backupHours = settings.hours;
    return backupInto(ctx, folder, progress, time);
}

QString backupWithExitSetting(Context &ctx, const QString &folder, bool onExit, const CopyProgress &progress,
                              const QDateTime &time)
{
    // Reached from the setup guide, which the data cleanup opens.
    requireRight(ctx, u"qtcz"_s, {10, 11}, u"备份/恢复数据库！"_s);
    const QString typed = folder.trimmed();
    requireBackupFolder(typed);
    {
        Transaction tx(ctx.db);
        ctx.db.runSql(u"delete from jxc_backup"_s);
        // Only the folder and the exit choice are written; the remaining columns of the new row
        // take the table's own defaults.
        ctx.db.runSql(u"insert into jxc_backup (back_path, back_exit) values (?, ?)"_s,
                      {typed.size() <= 128 ? typed : QString(u""_s), onExit ? 1 : 0});
        tx.commit();
    }
    return backupInto(ctx, typed, progress, time);
}

// Makes a single backup into the given folder and leaves the stored settings alone.
QString backupToFolder(Context &ctx, const QString &folder, const CopyProgress &progress, const QDateTime &time)
{
    requireBackupRight(ctx);
    return backupInto(ctx, folder, progress, time);
}

// Backs up to the stored folder without asking for anything. An empty folder means no backup and
// returns an empty string, which callers must not take for a path. A folder that no longer exists
// is created by copyInto instead of being refused.
QString backupDatabase(Context &ctx, const QDateTime &time)
{
    const QString folder = ctx.db.queryValue(u"select back_path from jxc_backup order by id limit 1"_s).trimmed();
    if (folder.isEmpty())
        return QString();
    const QString target = backupTargetPath(folder, ctx.session.accountSetName, time);
    copyOpenSet(ctx.db, target, {});
    return target;
}

QString safetyCopy(Context &ctx, const QString &stem, const CopyProgress &progress, const QDateTime &time)
{
    const QString target = safetyCopyTarget(ctx.db.homeDir(), stem, time);
    copyOpenSet(ctx.db, target, progress);
    return target;
}

QString safetyCopyTarget(const QString &home, const QString &stem, const QDateTime &time)
{
    // The extension differs from a backup's .DAT in case, and the stale-part pattern is case
    // sensitive, so clearing up after one kind leaves the other's part files alone.
    return QDir(home).filePath(stem + time.toString(u"yy_MM_dd_hh_mm_ss"_s) + u".Dat"_s);
}
