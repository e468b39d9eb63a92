#pragma once

// An account set is ours only when its schema is ours: exactly our tables,
// each with at least our columns declared as we declare them, only our
// indexes, and no trigger or view. A trigger or a changed table runs on
// every later write, so a set that carries one is refused before it
// replaces or joins anything, and `check` names what a set in use carries.
//
// What an older version of this program wrote is not a difference: a
// missing index of ours or a missing table that the program creates on its
// own is added by upgradeSchema.

#include <QList>
#include <QSqlDatabase>
#include <QString>

class Database;

struct SchemaDifference
{
    QString object; // the table, index, trigger or view concerned
    QString text;   // what differs, in the program's words
};

// Every difference of the schema on `connection` from ours, tables first in
// our order, then foreign objects by name. Reads only.
QList<SchemaDifference> schemaDifferences(const QSqlDatabase &connection);

// Refuses (Refusal) an account set at `path` whose schema is not ours, with a
// text naming the file and the first difference.
void requireOurSchema(const QSqlDatabase &connection, const QString &path);

// The same for the account-set file at `path`, opened read-only; the text
// names `shownAs`.
void requireOurSchemaOf(const QString &path, const QString &shownAs);

// Adds what an older version did not create: the tables the program makes
// when missing and the indexes of the hot paths. Writes only when needed.
void upgradeSchema(Database &db);
