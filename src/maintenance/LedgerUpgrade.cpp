/*
 * Decides whether the stored ledger values are due for a replay, runs it behind a safety copy, or
 * marks the set as current unchanged. The ledger format number is the shared state: at
 * CurrentLedgerFormat the offer stops.
 */
#include "LedgerUpgrade.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "core/LedgerCheck.h"
#include "core/Schema.h"
#include "users/Rights.h"

using namespace Qt::StringLiterals;

namespace {

void requireRepairRight(Context &ctx)
{
    requireRight(ctx, u"qtcz"_s, {11}, u"数据清理！"_s);
}

} // namespace

bool ledgerRepairDue(Context &ctx)
{
    if (ctx.db.isReadOnly() || ledgerFormat(ctx.db) >= CurrentLedgerFormat)
        return false;
    try {
        requireRepairRight(ctx);
    } catch (const Refusal &) {
        return false;
    }
    return true;
}

LedgerRepairResult repairOldLedger(Context &ctx, const CopyProgress &progress)
{
    requireRepairRight(ctx);
    LedgerRepairResult result;
    result.safetyCopy = safetyCopy(ctx, u"系统数据库"_s, progress);
    const LedgerCheckSummary summary = checkLedgers(ctx.db, true);
    // The differences include the unrepairable ones: 12 found with 2 unrepairable gives 10
    // repaired.
    result.repaired = summary.differences - summary.unrepairable;
    result.unrepairable = summary.unrepairable;
    return result;
}

void declineLedgerRepair(Context &ctx)
{
    setLedgerFormat(ctx.db, CurrentLedgerFormat);
}
