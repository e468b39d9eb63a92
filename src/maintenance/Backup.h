#pragma once

#include "core/SqliteBackup.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class Database;
struct Context;

// Backups are copies of an account set's database file named after the
// account set and the time: "<name>yy_MM_dd_hh_mm_ss.DAT" in the backup folder.

// Told how far a long copy has come, 0 to 100; the bars of the backup and
// restore windows follow it.

// The account-set name made safe as a file name: path separators, characters
// that file systems refuse and control characters become "_", leading dots
// and spaces go, and an empty result becomes "帐套". The result can never
// name a file outside the folder it is put in.
QString safeFileName(const QString &name);

// "<safe name>yy_MM_dd_hh_mm_ss.DAT".
QString backupFileName(const QString &accountSetName, const QDateTime &time);
// The backup file's full path inside `folder`.
QString backupTargetPath(const QString &folder, const QString &accountSetName, const QDateTime &time);

// Copies the open account set to `targetPath` through SQLite's online backup,
// so the copy is consistent even while the program uses the file. The copy
// is built beside the target and renamed over it when complete, so a failed
// copy never leaves a half-written file under the backup's name. Refuses
// while a transaction is open on the connection (its uncommitted writes
// would be copied). Throws DbError on failure.
void copyDatabaseTo(Database &db, const QString &targetPath, const CopyProgress &progress = {});
// The same for an SQLite file that need not be the open account set (another
// account set, the built-in one as the model of a new one). The source may be
// in use by any connection; it is never written.
void copyDatabaseFile(const QString &sourcePath, const QString &targetPath, const CopyProgress &progress = {});


// A folder typed for a backup: refuses one that does not exist or cannot be
// written, before anything is saved or copied.
void requireBackupFolder(const QString &folder);

// The backup settings row (jxc_backup) as the backup windows show it.
struct BackupSettings
{
    QString folder;          // back_path
    bool autoBackup = false; // back_auto
    int hours = 1;           // back_sj, 1 to 24
    bool onExit = false;     // back_exit
};
BackupSettings readBackupSettings(Database &db);

// The backup window's confirm: refuses an empty folder ("备份路径必须填写！"),
// a missing or unwritable one and an interval outside 1 to 24; then saves the
// settings (a folder longer than 128 characters is used but not stored),
// updates the settings in memory (the main window's timer follows them) and
// copies the open account set into the folder. Returns the path written.
QString backupWithSettings(Context &ctx, const BackupSettings &settings, const CopyProgress &progress = {},
                           const QDateTime &time = QDateTime::currentDateTime());
// The reduced backup window of the setup guide: stores only the folder and
// the backup on exit (the automatic backup becomes empty), then copies.
QString backupWithExitSetting(Context &ctx, const QString &folder, bool onExit, const CopyProgress &progress = {},
                              const QDateTime &time = QDateTime::currentDateTime());
// A backup of the open account set into `folder` without touching the
// settings (the command line's backup --to).
QString backupToFolder(Context &ctx, const QString &folder, const CopyProgress &progress = {},
                       const QDateTime &time = QDateTime::currentDateTime());

// The automatic backup and the backup on exit: reads the backup folder of
// jxc_backup; with no folder does nothing and returns "". Otherwise copies
// the current account set into it (creating the folder if needed) and
// returns the path written. Throws DbError when the copy fails.
QString backupDatabase(Context &ctx, const QDateTime &time = QDateTime::currentDateTime());

// A copy of the open account set in the home folder before a cleanup or a
// year-end closing: "<home>/<stem>yy_MM_dd_hh_mm_ss.Dat". Returns its path.
// Every copy is synced before it takes its name and the folder after, and
// the parts that killed copies of the same kind left in the folder go first.
QString safetyCopy(Context &ctx, const QString &stem, const CopyProgress &progress = {},
                   const QDateTime &time = QDateTime::currentDateTime());
// That copy's path: "<home>/<stem>yy_MM_dd_hh_mm_ss.Dat".
QString safetyCopyTarget(const QString &home, const QString &stem,
                         const QDateTime &time = QDateTime::currentDateTime());
