#pragma once

// Brings an account set written by an older program up to the layout this
// program writes (CurrentSchemaVersion), once, when it is opened for writing.
//
// A set of an older layout is first copied whole (file sets only: a server's
// database is copied with the server's own tools), then every step from its
// version up to the current one runs in one transaction together with the new
// version record: a failure leaves the set exactly as it was, beside its copy.
// A set of a newer layout is refused and not changed.

#include <QString>

class Database;

// The layout version the set open on `db` records; 0 for a set written before
// the record existed (no jxc_bbxx row "schema", or no jxc_bbxx at all).
int storedSchemaVersion(Database &db);

// Where the safety copy of the file set at `setPath` taken before upgrading
// from layout `fromVersion` goes: the home folder, as
// "<file name without extension>-schema<from>-yy_MM_dd_hh_mm_ss.Dat" (the
// same place and kind of file as the other safety copies).
QString schemaUpgradeCopyPath(const QString &home, const QString &setPath, int fromVersion);

// Upgrades the set open on `db` (opened for writing, no transaction running).
// Returns the path of the safety copy made, or an empty string when the set
// was already current (nothing is written then). Throws DbError when the set
// is newer than this program or when the copy or an upgrade step fails.
QString upgradeOlderLayout(Database &db);
