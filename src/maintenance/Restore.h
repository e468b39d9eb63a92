#pragma once

// Putting a backup back over an account set's file. The file chosen must be
// an account set of this program, whole: an SQLite database holding every
// table of the schema that passes the engine's integrity check. Anything else
// is refused before a byte of the account set changes. The copy is built and
// checked beside the account set, the current file is moved aside, the copy
// renamed into place, and only then is the old file removed: a failure at
// any step puts the old file back.

#include "maintenance/Backup.h"

#include <QString>

struct Context;

// Refuses (Refusal, with a text naming the file) a file that is not a whole
// account set of this program; reads only.
void requireRestorableFile(const QString &path);

// The backup window's restore of the account set in use: refuses an empty
// path ("恢复路径必须填写！") and a foreign file, closes the connection, puts
// the file in place, reopens it and reloads the settings.
void restoreCurrentAccountSet(Context &ctx, const QString &sourceFile, const CopyProgress &progress = {});

// The account-set window's restore of another account set's file. Refuses the
// set in use, which only the backup window restores.
void restoreAccountSet(Context &ctx, const QString &number, const QString &sourceFile,
                       const CopyProgress &progress = {});
