#pragma once

// Held sales lines (jxc_lsxssptemp): no window writes them, but their numbers
// count when a sales number is reserved. The sales window clears the ones
// marked "XS" when it closes.

#include <QString>

struct Context;

// Deletes every held line whose ls_flag is `flag`, in one transaction;
// returns how many went. An account set without the table has none.
int clearHeldLines(Context &ctx, const QString &flag = QStringLiteral("XS"));
