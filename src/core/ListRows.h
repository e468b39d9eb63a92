#pragma once

// The rows a drop-down list offers, read from a table. Table and column
// names come from the calling code (never from input) and are checked to be
// plain identifiers (DbError otherwise); values in a condition are bound
// parameters.

#include "Database.h"

#include <QList>
#include <QString>

struct ListRow
{
    QString text; // the display column's value, trimmed
    QString code; // the code column's value; empty without a code column
};

// The rows of `table` ordered by `orderColumn`, restricted by `condition`
// ("where kh_forbid = ?" with its values in `params`) when given.
QList<ListRow> readListRows(Database &db, const QString &table, const QString &displayColumn,
                            const QString &codeColumn = QString(), const QString &orderColumn = QStringLiteral("id"),
                            const QString &condition = QString(), const SqlParams &params = {});

// The same on the account-set catalogue, which is opened for the read and
// closed again if it was closed.
QList<ListRow> readCatalogueListRows(Database &db, const QString &table, const QString &displayColumn,
                                     const QString &orderColumn, const QString &codeColumn);
