/*
 * Turns a complete new document into one saved header with its lines, inside a single transaction.
 * The number comes first, because the kit issue and the goods lines are both written under it; the
 * header is saved last, then the commit. A No at any question returns before the commit.
 */
#include "DocumentEntry.h"

#include "DocumentHeaders.h"
#include "EntryLines.h"
#include "GoodsPicker.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"

#include <stdexcept>

namespace {

KitIssuer &kitIssuer()
{
    // Built on first call, so registration works whatever the static initialization order; empty
    // until then.
    static KitIssuer issuer;
    return issuer;
}

} // namespace

void registerKitIssuer(KitIssuer issuer)
{
    kitIssuer() = std::move(issuer);
}

bool runConfirmed(const std::function<QStringList(bool confirmed)> &step, const AskUser &ask)
{
    const QStringList questions = step(false);
    for (const QString &q : questions)
        if (!ask(q))
            return false;
    // Without questions the first run already did the work, so a second would do it twice.
    if (!questions.isEmpty())
        step(true);
    return true;
}

std::optional<QString> enterDocument(Context &ctx, const DocumentKind &kind, const NewDocument &doc,
                                     const AskUser &ask)
{
    Transaction tx(ctx.db);
    const QString number = EntryLines(ctx, kind).reserveNumber(doc.date);
    QString kitNote;
    if (doc.kitSets) {
        if (!kitIssuer())
            throw std::logic_error("no kit issue registered");
        KitIssueResult r;
        const bool yes = runConfirmed(
            [&](bool confirmed) {
                // A confirmed run overwrites r, so the note comes from the run that wrote.
                r = kitIssuer()(ctx, kind, number, doc.kitCode, *doc.kitSets, confirmed);
                return r.questions;
            },
            ask);
        if (!yes)
            return std::nullopt;
        kitNote = r.note;
    }
    // The goods picker: each line through the line dialog into the scratch
    // rows, then all of them into the document.
    GoodsPicker picker(ctx, kind);
    // Leftover scratch rows would otherwise be copied into this document.
    clearTempGoods(ctx);
    for (const LineInput &line : doc.lines) {
        if (!runConfirmed([&](bool confirmed) { return picker.addScratchLine(line, confirmed, doc.partner); }, ask))
            return std::nullopt;
    }
    picker.copyScratchToDocument(number);

    SaveInput in;
    in.number = number;
    in.partnerCode = doc.partner;
    in.date = doc.date;
    in.paid = doc.paid;
    in.mode = doc.mode;
    // A given note wins even when empty.
    in.note = doc.note.value_or(kitNote);
    DocumentHeaders(ctx, kind).save(in);
    tx.commit();
    return number;
}
