#pragma once

#include <QString>

class Database;

// A year-end closing folds its year and every year before it into one record
// and deletes their business; nothing dated in that span may be written
// afterwards, or it would sit beside the totals that already count the year.

// The latest closed year ("yyyy"); empty when no year has been closed.
QString lastClosedYear(Database &db);

// Throws Refusal when the date ("yyyy-MM-dd") falls in or before a closed
// year. Every writer of documents and account entries calls it.
void refuseClosedYear(Database &db, const QString &date);
