#pragma once

// The engine's online backup: page copies between account-set files, kept
// here with the other engine-specific calls.

#include <QString>
#include <functional>

class Database;
class QSqlDatabase;

using CopyProgress = std::function<void(int percent)>;

// Copies the database open on `connection` into a new file at `part`, page by
// page, telling the progress. False when the engine offers no online backup.
// Throws DbError when the copy fails.
bool onlineBackup(const QSqlDatabase &connection, const QString &part, const CopyProgress &progress);

// Puts every page of the SQLite file at `sourcePath` into the database open
// on `target`, in one write transaction of `target`: its readers see the old
// books or the new ones, never a mix, and an interruption leaves the old. The
// copy first takes the write lock, waiting for other writers as long as the
// target's busy timeout allows, then runs `locked` (while no other program
// can write and nothing has changed yet), then copies. The page sizes must
// agree when the target keeps a write-ahead log. Throws DbError on failure.
void copyPagesInto(const QSqlDatabase &target, const QString &sourcePath, const CopyProgress &progress,
                   const std::function<void()> &locked);

// The checks and settings of an account-set file that restoring a copy needs.
// True when the engine's own check finds the file open on `db` intact.
bool fileIsIntact(Database &db);
// The page size of the file open on `db`.
int filePageSize(Database &db);
// Leaves the file open on `db` as one file, no log beside it, with pages of
// `pageSize` bytes (0: as they are).
void settleAsOneFile(Database &db, int pageSize);
