#include "HeldLines.h"

#include "core/Context.h"
#include "core/Database.h"

int clearHeldLines(Context &ctx, const QString &flag)
{
    const QString table = QStringLiteral("jxc_lsxssptemp");
    // Older account sets may lack the table; then there is nothing held.
    if (!ctx.db.tableExists(table))
        return 0;
    Transaction tx(ctx.db);
    const int held = ctx.db.runSql(QStringLiteral("delete from jxc_lsxssptemp where ls_flag = ?"), {flag});
    tx.commit();
    return held;
}
