#pragma once

// Putting a backup back over an account set. The file chosen must be an
// account set of this program, whole, with our schema and nothing else
// (no trigger, no view, no changed table). It is never changed: it is first
// copied, with the log beside it, into a private folder under data/, and
// only that copy is opened, checked and brought up to date. Anything wrong
// is refused before a byte of the account set changes.
//
// The account set is then replaced in one transaction of its own database:
// the restore waits for the write lock like any writer, makes a dated safety
// copy of what it replaces (in the home folder, "恢复前<name><time>.Dat"),
// and copies the checked pages in. At every instant the file under the set's
// name holds the old books or the new ones; an interruption leaves the old.

#include "maintenance/Backup.h"

#include <QString>

struct Context;

// Refuses (Refusal, with a text naming the file) a file that is not a whole
// account set of this program with our schema; never changes the file nor
// creates anything beside it.
void requireRestorableFile(const QString &path);

struct RestoreResult
{
    QString safetyCopy; // the copy of the replaced books; "" when there were none
};

// The backup window's restore of the account set in use: refuses an empty
// path ("恢复路径必须填写！") and a foreign file, replaces the books under the
// open connection and reloads the settings.
RestoreResult restoreCurrentAccountSet(Context &ctx, const QString &sourceFile, const CopyProgress &progress = {});

// The account-set window's restore of another account set's file. Refuses the
// set in use, which only the backup window restores.
RestoreResult restoreAccountSet(Context &ctx, const QString &number, const QString &sourceFile,
                                const CopyProgress &progress = {});
