#include "ClosedYears.h"

#include "Database.h"
#include "Errors.h"

QString lastClosedYear(Database &db)
{
    return db.queryValue(QStringLiteral("select max(nj_year) from jxc_nj"));
}

void refuseClosedYear(Database &db, const QString &date)
{
    const QString closed = lastClosedYear(db);
    // Years compare as their four-digit texts, as the closing selects them.
    if (!closed.isEmpty() && date.left(4) <= closed)
        throw Refusal(closed + QStringLiteral("年及之前已经年终结算，不能再办理日期为") + date
                      + QStringLiteral("的业务！"));
}
