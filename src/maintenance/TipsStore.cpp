/*
 * Chooses which tip of jxc_mryt to show and records the choice. openingTip picks the tip to start
 * on, nextTip and previousTip walk by id from there, and markTipShown writes the state and day
 * that the next openingTip call sorts and tests. A lookup that finds no row returns a default
 * DailyTip with id 0, which isValid() rejects.
 */
#include "TipsStore.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/ValueText.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

DailyTip firstTip(Database &db, const QString &sql, const SqlParams &params = {})
{
    QSqlQuery q = db.openSelect(sql, params);
    if (!q.next())
        return {};
    return {q.value(0).toLongLong(), valueText(q.value(1))};
}

QString dayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

} // namespace

DailyTip openingTip(Database &db, const QDate &today)
{
    QSqlQuery q = db.openSelect(u"select id, mr_ts, mr_rq from jxc_mryt order by mr_state, id limit 2"_s);
    QList<QPair<DailyTip, QString>> tips;
    while (q.next())
        tips.append({DailyTip{q.value(0).toLongLong(), valueText(q.value(1))}, valueText(q.value(2)).trimmed()});
    if (tips.isEmpty())
        return {};
    const QString firstDay = tips.first().second;
    // markTipShown resets mr_state but leaves mr_rq, so a tip shown on an earlier day still
    // carries that day and is passed over for the second row.
    if (firstDay.isEmpty() || firstDay == dayText(today))
        return tips.first().first;
    if (tips.size() > 1)
        return tips.at(1).first;
    return firstTip(db, u"select id, mr_ts from jxc_mryt order by id limit 1"_s);
}

DailyTip nextTip(Database &db, qint64 currentId)
{
    // The comparison does not need `currentId` to exist: with ids 1, 2 and 5, both 2 and a deleted
    // 3 lead to 5, and 5 wraps to 1.
    DailyTip tip = firstTip(db, u"select id, mr_ts from jxc_mryt where id > ? order by id limit 1"_s, {currentId});
    if (!tip.isValid())
        tip = firstTip(db, u"select id, mr_ts from jxc_mryt order by id limit 1"_s);
    return tip;
}

DailyTip previousTip(Database &db, qint64 currentId)
{
    DailyTip tip = firstTip(db, u"select id, mr_ts from jxc_mryt where id < ? order by id desc limit 1"_s, {currentId});
    if (!tip.isValid())
        tip = firstTip(db, u"select id, mr_ts from jxc_mryt order by id desc limit 1"_s);
    return tip;
}

void markTipShown(Context &ctx, qint64 id, const QDate &today)
{
    Transaction tx(ctx.db);
    // The reset has to run first; after the second update it would clear the new mark as well.
    ctx.db.runSql(u"update jxc_mryt set mr_state = '0'"_s);
    ctx.db.runSql(u"update jxc_mryt set mr_state = '1', mr_rq = ? where id = ?"_s, {dayText(today), id});
    tx.commit();
}

void saveDailyTipSetting(Context &ctx, bool showAtStart)
{
    Transaction tx(ctx.db);
    ctx.db.runSql(u"update jxc_xtcs set cs_mryt = ?"_s, {int(showAtStart)});
    tx.commit();
    // Set after the commit, so a write that throws leaves the value in memory as it was. The row
    // holds 1 or 0, the settings hold "True" or "False".
    ctx.settings.params.insert(u"cs_mryt"_s, showAtStart ? u"True"_s : u"False"_s);
}
