#pragma once

#include <QString>
#include <QStringList>

// The home folder holds everything the program writes: data/ (the catalogue
// codeinfo.db and one SQLite file per account set), report/, picture/,
// skinfiles/, the template workbooks, note.rtf, readme.htm and pelora.ini.

// --home DIR when given, else $PELORA_HOME, else $XDG_DATA_HOME/pelora
// (~/.local/share/pelora). Always an absolute path.
QString resolveHome(const QString &optionValue);

// The shipped resources: <exe dir>/../share/pelora, for an installed program
// (/usr/share/pelora) and for one run from the build tree alike (build/share/
// pelora links to the source tree's resources/). Empty when it does not exist.
QString resourceDir();

// True when the catalogue and the built-in account set exist and are not empty.
bool isHomeInstalled(const QString &home);

// Finishes what a restore of an earlier version left half done: an account
// set whose file is missing while the books moved aside before the swap are
// still there gets them back under its name. Returns the file names put
// back. Runs before anything opens an account set.
QStringList recoverInterruptedRestore(const QString &home);

struct InstallReport
{
    QString home;
    QStringList created; // paths relative to the home, in the order created
};

// Installs what is missing: the shipped resources, the catalogue with the
// built-in account set's row, and data/jxc.db with every table and seed row.
// Never overwrites an existing file. Every file is built under a ".part" name
// and renamed into place when complete, so an interrupted installation is
// never mistaken for a finished one; the next run rebuilds it. An empty
// (0-byte) catalogue or built-in account set is rebuilt the same way; one that
// holds anything but ours (another program's database, a damaged or truncated
// file, any other file) is refused with a DbError naming it, and then nothing
// in the home is changed. A missing or empty database file whose log still
// holds pages is refused the same way: books are never built over.
// pelora.ini is readable by its owner only.
// Throws DbError when a file cannot be written.
InstallReport installHome(const QString &home);
