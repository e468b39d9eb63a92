#pragma once

#include <QString>

// How an operator's password is kept in jxc_admin.a_pwd: the typed text is
// trimmed and normalised with the short form of cleanSqlText, then stored as
// a libsodium Argon2id string. Older rows (and the seeded admin) may still
// hold the normalised text itself; such a row is compared as text and
// upgraded to the hash by the next successful login.
class Database;

namespace Passwords {

// The text that is hashed and compared: trimmed, short-form cleanSqlText.
QString normalise(const QString &typed);

// The stored form of a typed password (a fresh salt each time).
QString hash(const QString &typed);

// True when the stored value is one of our hashes rather than plain text.
// A normalised password never holds "$" (cleanSqlText turns it into "￥"),
// so a stored value starting with "$argon2" cannot be a plain one.
bool isHashed(const QString &stored);

// Checks a typed password against a stored value of either form.
bool matches(const QString &typed, const QString &stored);

// Replaces every password stored as plain text by its hash: the seed rows
// carry the installation's initial password as written in pelora.ini. Runs
// in the caller's transaction.
void hashPlainPasswords(Database &db);

// Argon2id at its lowest cost, for test programs only: every hash made
// afterwards in this process is cheap. Verifying reads the cost from the
// stored string, so hashes of either cost verify alike.
void useMinimalCostForTests();

} // namespace Passwords
