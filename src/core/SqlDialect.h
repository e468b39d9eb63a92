#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>

// What the SQL engines do differently, written once: every other statement
// stays portable and takes its engine-specific pieces from here.
namespace SqlDialect {

// "Any of `columns` contains `key`" without regard to case, as one
// parenthesised condition; one bound copy of the key per column goes into
// `params`. A NULL column contains nothing. Letters fold as the engine folds
// them: SQLite's lower() folds A-Z only, which covers goods codes and pinyin
// initials (Chinese has no case). The key is taken as given: callers trim
// and clean it, and leave the condition out for an empty key.
QString containsAny(const QStringList &columns, const QString &key, SqlParams &params);

} // namespace SqlDialect
