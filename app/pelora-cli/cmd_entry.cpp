// entry add, entry delete, entry list: receivables, collections, payables and
// payments entered by hand.

#include "Cli.h"

#include "accounts/AccountEntries.h"
#include "core/Errors.h"

namespace {

// Adds, deletes and lists the account entries that are typed in by hand, through AccountEntries. A
// kind is given as a short word that is resolved here and turned back into a word by kindWord for
// the list. Adding needs the kind, deleting finds the entry by its number, and listing gathers one
// or several kinds into a single table. An unknown kind or a missing amount is wrong usage, while
// a number that is not found is a Refusal.
EntryKind kindArgument(const QString &text)
{
    const std::optional<EntryKind> kind = entryKindOf(text);
    if (!kind)
        throw UsageError{QStringLiteral("unknown entry kind: %1 (ys, yf, sk or fk)").arg(text)};
    return *kind;
}

// The reverse of kindArgument for output: the kind's prefix in lower case, so a prefix "YS" is
// listed as "ys".
QString kindWord(EntryKind kind)
{
    return entryKindTraits(kind).prefix.toLower();
}

int entryAdd(CliRun &run)
{
    const EntryKind kind = kindArgument(run.positional(QStringLiteral("ys|yf|sk|fk")));
    EntryInput in;
    in.partnerCode = run.option(QStringLiteral("--partner"));
    // Optional, so that a missing --amount gets its own message; an amount given as empty text
    // goes on to numberArgument.
    const std::optional<QString> amount = run.optionalOption(QStringLiteral("--amount"));
    in.date = run.option(QStringLiteral("--date"));
    in.note = run.option(QStringLiteral("--note"));
    run.finish();
    if (!amount)
        throw UsageError{QStringLiteral("missing --amount")};
    in.amount = numberArgument(QStringLiteral("--amount"), *amount);
    run.printResult(AccountEntries::add(*run.ctx, kind, in));
    return ExitCode::Done;
}

int entryDelete(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    run.finish();
    // The user knows the number, but remove() works by id, so the row is looked up first.
    const std::optional<EntryRow> row = AccountEntries::findByNumber(*run.ctx, number);
    if (!row)
        throw Refusal(QStringLiteral("单据") + number + QStringLiteral("不存在！"));
    AccountEntries::remove(*run.ctx, row->id);
    return ExitCode::Done;
}

int entryList(CliRun &run)
{
    std::optional<EntryKind> only;
    // The kind is an optional first word, so it is taken only if it does not look like an option:
    // "entry list sk --from D" lists one kind, "entry list --from D" leaves it open. This must
    // happen before the options are read.
    if (!run.args.isEmpty() && !run.args.first().startsWith(QLatin1String("--")))
        only = kindArgument(run.args.takeFirst());
    AccountEntries::ListFilter filter;
    filter.partnerCode = run.option(QStringLiteral("--partner"));
    filter.from = run.dateOption(QStringLiteral("--from"));
    filter.to = run.dateOption(QStringLiteral("--to"));
    // Only what `entry add` wrote and `entry delete` can take back.
    filter.handEntriesOnly = true;
    run.finish();

    // Without a kind the list holds every kind the operator's role may open;
    // with none of them the first window's refusal stands.
    QList<EntryKind> kinds;
    // A kind named by the user is checked outright and refused if not allowed, whereas without one
    // the forbidden kinds are silently left out.
    if (only) {
        requireEntryRight(*run.ctx, *only);
        kinds << *only;
    } else {
        for (EntryKind kind : allEntryKinds())
            if (mayOpenEntries(*run.ctx, kind))
                kinds << kind;
        if (kinds.isEmpty())
            requireEntryRight(*run.ctx, allEntryKinds().first());
    }
    QList<EntryRow> all;
    for (EntryKind kind : kinds)
        all << AccountEntries::list(*run.ctx, kind, filter);
    // The rows arrive grouped by kind, so they are merged here by descending id. Entries of
    // different kinds with the same id stay in the order of kinds.
    std::stable_sort(all.begin(), all.end(), [](const EntryRow &a, const EntryRow &b) { return a.id > b.id; });

    QList<QStringList> rows;
    for (const EntryRow &r : all)
        rows << QStringList{r.number, kindWord(r.kind), r.date, r.partnerCode, r.partnerName, r.amount.toString(),
                            r.payMark, r.operatorName, r.note};
    run.printTable({QStringLiteral("number"), QStringLiteral("kind"), QStringLiteral("date"),
                    QStringLiteral("partner"), QStringLiteral("name"), QStringLiteral("amount"),
                    QStringLiteral("mode"), QStringLiteral("operator"), QStringLiteral("note")},
                   rows);
    return ExitCode::Done;
}

CliRegistration entryAddReg({QStringLiteral("entry add"),
                             QStringLiteral("ys|yf|sk|fk --partner CODE --amount X [--date D] [--note T]"), true,
                             &entryAdd});
CliRegistration entryDeleteReg({QStringLiteral("entry delete"), QStringLiteral("NUMBER"), true, &entryDelete});
CliRegistration entryListReg({QStringLiteral("entry list"),
                              QStringLiteral("[ys|yf|sk|fk] [--partner CODE] [--from D] [--to D]"), true, &entryList,
                              false});

} // namespace
