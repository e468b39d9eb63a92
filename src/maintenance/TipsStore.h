#pragma once

#include <QDate>
#include <QString>

class Database;
struct Context;

// The daily tips of jxc_mryt. The tip last shown carries mr_state "1" and the
// day it was shown in mr_rq; every other tip carries "0".
struct DailyTip
{
    qint64 id = 0;
    QString text; // mr_ts
    bool isValid() const { return id > 0; }
};

// The tip the window opens on: of the two tips with the lowest mr_state (then
// the lowest id) the first when it has no day or today's day, else the second;
// with only one tip in the table, that one. Invalid when there is none.
DailyTip openingTip(Database &db, const QDate &today);
// The tip after `currentId` by id, wrapping to the first.
DailyTip nextTip(Database &db, qint64 currentId);
// The tip before `currentId` by id, wrapping to the last.
DailyTip previousTip(Database &db, qint64 currentId);
// Marks `id` as the tip shown today: every other tip goes back to "0".
void markTipShown(Context &ctx, qint64 id, const QDate &today);
// "启动时显示": stores cs_mryt in the parameter row and in ctx.settings.
void saveDailyTipSetting(Context &ctx, bool showAtStart);
