#pragma once

#include <QDateTime>
#include <QString>

class Database;
struct Context;

// Backups are copies of an account set's database file named after the
// account set and the time: "<name>yy_MM_dd_hh_mm_ss.DAT" in the backup folder.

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
void copyDatabaseTo(Database &db, const QString &targetPath);

// The automatic backup and the backup on exit: reads the backup folder of
// jxc_backup; with no folder does nothing and returns "". Otherwise copies
// the current account set into it (creating the folder if needed) and
// returns the path written. Throws DbError when the copy fails.
QString backupDatabase(Context &ctx, const QDateTime &time = QDateTime::currentDateTime());
