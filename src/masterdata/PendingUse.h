#pragma once

#include "PartnerKind.h"

#include <QString>
#include <optional>

struct Context;

// Records that unposted documents still name. Such a document carries only
// the code, so deleting the record would let it post against whatever record
// later receives that code. Posted documents count as business elsewhere
// (the ledgers); these look at what has not reached a ledger yet.
namespace PendingUse {

// Where a document kind keeps its documents, as these checks read them. The
// kind table of the documents layer hands each kind's tables in as the kind
// registers; the records here know no document kind.
struct DocumentTables
{
    QString headerTable;   // empty: the kind has no header table
    QString lineTable;     // empty: the kind has no line table
    QString statusColumn;  // the header's posted mark (1 once posted)
    QString partnerColumn; // the header's partner code
    std::optional<PartnerKind> partner; // whose code that is, when a supplier's or customer's
};
void registerDocumentTables(const DocumentTables &tables);

// A line of a pending document, or of one still being entered (lines whose
// number has no posted header), or a parked sales line lists the goods; or a
// kit other than the goods itself has it as a component.
bool goodsInUse(Context &ctx, const QString &goodsCode);

// The header of a pending document of any kind names the supplier / customer.
bool partnerInUse(Context &ctx, PartnerKind partner, const QString &code);

} // namespace PendingUse
