#pragma once

#include <QString>

struct Context;
enum class DocPartner;

// Records that unposted documents still name. Such a document carries only
// the code, so deleting the record would let it post against whatever record
// later receives that code. Posted documents count as business elsewhere
// (the ledgers); these look at what has not reached a ledger yet.
namespace PendingUse {

// A line of a pending document, or of one still being entered (lines whose
// number has no posted header), or a parked sales line lists the goods; or a
// kit other than the goods itself has it as a component.
bool goodsInUse(Context &ctx, const QString &goodsCode);

// The header of a pending document of any kind names the supplier / customer.
bool partnerInUse(Context &ctx, DocPartner partner, const QString &code);

} // namespace PendingUse
