#pragma once

// An account set copied row for row from one database into another, on
// either engine: a file set onto a server, a server set into a file (its
// move, and the backup of a server set, which is an ordinary account-set
// file), with the check that the copy holds what the source holds.

#include <QString>
#include <QStringList>
#include <functional>

class Database;
struct InstallSettings;

// Told how far a long copy has come, 0 to 100.
using SetCopyProgress = std::function<void(int)>;

// What a copy was checked by.
struct SetCopyReport
{
    QStringList tables;     // the tables copied, in the order copied
    qint64 rows = 0;        // rows copied, all tables together
};

// Copies every table this program knows that `source` has into `target`,
// which must be open and hold no table of its own (an empty server database,
// a new empty file): the tables, their indexes and every row with its id
// and its exact numbers, the counters set to go on after the highest id. All
// in one transaction on the target and one reading transaction on the
// source, so other programs see the copy whole or not at all, and the source
// is read as one moment. Then the copy is checked before the target's
// transaction commits: the row count of every table, the sum of every money
// and quantity column of every table, and the replay of every stock and
// account ledger (the check command's, which must find nothing). Any
// difference or failure rolls the target back and throws DbError; the
// source is never written.
SetCopyReport copyAccountSet(Database &source, Database &target, const SetCopyProgress &progress = {});

// The open account set (either engine) written into the new, empty file at
// `path` as an account-set file: the engine's page-by-page online copy where
// it has one, else row for row (copyAccountSet). For backups and safety
// copies; the caller places the file.
void copyOpenSetIntoFile(Database &source, const QString &path, const std::function<void(int)> &progress = {});

// The open account set (either engine) copied into a new account-set file at
// `targetPath`: built beside it and renamed over it only when complete and
// checked, so a failure never leaves a half-written file under that name.
SetCopyReport copyAccountSetToFile(Database &source, const QString &targetPath,
                                   const SetCopyProgress &progress = {});

// Replaces the books of the open account set `target` by those of the
// account-set file at `sourcePath`, in one write transaction of `target`:
// its readers see the old books or the new ones, never a mix, and an
// interruption leaves the old. `locked` runs first, under the write lock and
// before anything changes (the safety copy of the books replaced). A file
// takes the source's pages (copyPagesInto); a server set its rows.
void replaceAccountSet(Database &target, const QString &sourcePath, const std::function<void(int)> &progress,
                       const std::function<void()> &locked);
