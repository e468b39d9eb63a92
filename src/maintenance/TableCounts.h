#pragma once

// The row count of every table of the open account set: what a support call
// or a script asks first about a home ("is anything there?").

#include <QList>
#include <QString>

class Database;

struct TableCount
{
    QString table;
    qint64 rows = 0;
};

// Every table of the open account set by name, with its row count; the
// engine's own tables are left out. Reads only.
QList<TableCount> tableCounts(Database &db);
