#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

enum class SqlEngine;

struct Context;

// How the master-data writers store and look up typed text.
namespace MasterText {

// A field left empty is stored as empty text, never NULL: readers and other
// programs compare with ''.
inline QVariant stored(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Codes and names are the same whatever their letter case, so "abc" finds
// "ABC". The stored spelling of `value` in `column` of `table` (an exact
// match first, else the first by id that differs only in case); a null
// string when there is none. `table` and `column` come from our code.
QString storedSpelling(Context &ctx, const QString &table, const QString &column, const QString &value);

// The same look-up for callers that check many values: prepare the statement
// of `spellingStatement` once and pass it to the overload.
QString spellingStatement(SqlEngine engine, const QString &table, const QString &column);
QString storedSpelling(QSqlQuery &prepared, const QString &value);

// A name the user picks from a list (unit, colour, shelf, type, region): its
// stored spelling; "" for an empty value; refused with "<label>“value”不存在！"
// when the list does not hold it.
QString listedName(Context &ctx, const QString &table, const QString &column, const QString &value,
                   const QString &label);
QString listedName(QSqlQuery &prepared, const QString &value, const QString &label);

} // namespace MasterText
