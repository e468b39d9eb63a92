#pragma once

// The account-set catalogue (jxc_xtzt in data/codeinfo.db) as the account-set
// window keeps it: add a set as a copy of the built-in one, rename, delete,
// and keep one set marked as the default.

#include "maintenance/Backup.h"
#include "users/Login.h"

#include <QList>
#include <QString>

class Database;
struct Context;

// The catalogue's rows are read with accountSets(), findAccountSet() and
// accountSetFilePath() (users/Login.h).

// Adds an account set: the next number, the file "jxc_<number>.db" copied from
// the built-in account set's file, and its catalogue row. Refuses an empty
// name ("帐套名称必须填写！"), names and notes longer than 32 characters, and
// names holding control or path characters. The file is in place before the
// row is written; when the row cannot be written the file goes again.
// Returns the new number.
QString addAccountSet(Context &ctx, const QString &name, const QString &note, const CopyProgress &progress = {});
// Adds an account set on a PostgreSQL server database (ServerAddress form;
// the password comes from PostgreSQL's own sources or the one given at
// login). An empty database gets a new account set (every table and seed
// row); one that already holds an account set of this program (another
// workstation made it) is added as it is; one holding other tables, or an
// account set of a newer program, is refused. The name and note as
// addAccountSet checks them. Returns the new number.
QString addServerAccountSet(Context &ctx, const QString &name, const QString &note, const QString &address);
// Moves an account set's books: onto the empty server database `address`,
// or (empty address) from its server into a new file under data/. The copy
// is checked (copyAccountSet) before the catalogue row switches to it; on any
// failure the row still names the source, which is never written. The set
// in use cannot move. Returns where the set now lives (file name or address).
QString moveAccountSet(Context &ctx, const QString &number, const QString &address);

// Renames an account set; the built-in one keeps its name and note. Repairs
// the default afterwards.
void modifyAccountSet(Context &ctx, const QString &number, const QString &name, const QString &note);
// Deletes the row and its file. Refuses the default ("默认帐套不能删除！"),
// the built-in set ("系统内置帐套不能删除！") and the set in use. Repairs the
// default afterwards.
void deleteAccountSet(Context &ctx, const QString &number);
// The refusals of a delete alone, before the window asks its question.
void checkAccountSetDeletable(Context &ctx, const QString &number);
// The account-set window's backup of any set: its file copied into `folder`
// under the set's name and the time. Refuses a missing or unwritable folder.
QString backUpAccountSet(Context &ctx, const QString &number, const QString &folder,
                         const CopyProgress &progress = {}, const QDateTime &time = QDateTime::currentDateTime());
// Marks "100001" as the default when no row is marked.
void repairDefaultAccountSet(Database &db);

// True when `number` is the account set the session works in.
bool isAccountSetInUse(const Context &ctx, const QString &number);
