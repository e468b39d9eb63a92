#pragma once

#include <QString>
#include <QStringList>

class Database;
struct Context;

// The skins the skin window offers, in its order. Each one is a Qt style
// sheet in <home>/skinfiles/<name>.skinres.
const QStringList &skinNames();

// jxc_skin.skin_name of the first row ("" when the table is empty).
QString storedSkinName(Database &db);
// "确定更换": stores `name` in every row of jxc_skin (a row is added when the
// table is empty). Names outside skinNames() are refused.
void storeSkinName(Context &ctx, const QString &name);

// <home>/skinfiles/<name>.skinres
QString skinFilePath(const QString &home, const QString &name);
// The style sheet of a skin. Throws DbError with the file error when the
// file cannot be read.
QString readSkinStyleSheet(const QString &home, const QString &name);
