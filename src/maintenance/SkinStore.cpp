/*
 * Remembers the chosen skin's name in jxc_skin and loads its style sheet from the home folder.
 * Storing and loading both accept only names in skinNames, while storedSkinName returns whatever
 * the table holds, so an unlisted stored name is refused only when its sheet is read.
 */
#include "SkinStore.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

const QStringList &skinNames()
{
    // Built once on the first call, so the returned reference stays valid.
    static const QStringList names = {
        u"Black"_s,          u"Blue"_s,            u"Caramel"_s,          u"Coffee"_s,
        u"DarkRoom"_s,       u"DarkSide"_s,        u"Foggy"_s,            u"GlassOceans"_s,
        u"iMaginary"_s,      u"Lilian"_s,          u"LiquidSky"_s,        u"LondonLiquidSky"_s,
        u"McSkin"_s,         u"MoneyTwins"_s,      u"Office2007Black"_s,  u"Office2007Blue"_s,
        u"Office2007Green"_s, u"Office2007Pink"_s, u"Office2007Silver"_s, u"Office2010Black"_s,
        u"Office2010Blue"_s, u"Office2010Silver"_s, u"Pumpkin"_s,         u"Seven"_s,
        u"Sharp"_s,          u"Silver"_s,          u"SpringTime"_s,       u"Stardust"_s,
        u"Summer2008"_s,
    };
    return names;
}

QString storedSkinName(Database &db)
{
    return db.queryValue(u"select skin_name from jxc_skin order by id limit 1"_s);
}

void storeSkinName(Context &ctx, const QString &name)
{
    // The name becomes part of a file path: only the shipped names are taken.
    if (!skinNames().contains(name))
        throw Refusal(u"请选择皮肤！"_s);
    Transaction tx(ctx.db);
    // The update has no condition and sets every row; a count of 0 means the table is empty, and
    // then the first row is inserted.
    if (ctx.db.runSql(u"update jxc_skin set skin_name = ?"_s, {name}) == 0)
        ctx.db.runSql(u"insert into jxc_skin (id, skin_name) values (1, ?)"_s, {name});
    tx.commit();
}

QString skinFilePath(const QString &home, const QString &name)
{
    // "Blue" gives "<home>/skinfiles/Blue.skinres"; the name is not checked here.
    return QDir(home).filePath(u"skinfiles/"_s + name + u".skinres"_s);
}

QString readSkinStyleSheet(const QString &home, const QString &name)
{
    if (!skinNames().contains(name))
        throw DbError(u"无法读取皮肤文件：%1"_s.arg(name));
    QFile file(skinFilePath(home, name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(u"无法读取文件：%1（%2）"_s.arg(file.fileName(), file.errorString()));
    return QString::fromUtf8(file.readAll());
}
