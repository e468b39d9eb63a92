// doc new, doc post, doc post-all, doc unpost, doc delete, doc show, doc list,
// ledger, account: the stock documents and the two ledgers they write.

#include "Cli.h"

#include "core/Comm.h"
#include "core/Errors.h"
#include "documents/DocumentEngine.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentQueries.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Turns the document commands into calls on the document engine, entry and query code. Each
// command takes its arguments from the CliRun, calls finish() after the last one, and then writes
// or queries and prints the result. Commands that create or list documents name the kind, which is
// resolved here; posting, unposting and deleting derive it from the document number instead. Wrong
// usage is thrown as UsageError, while ExitCode::Refused is returned when an entry yields no
// number or when some document of a batch was not posted.
const DocumentKind &kindArgument(CliRun &run)
{
    const QString name = run.positional(QStringLiteral("KIND"));
    const DocumentKind *k = findDocumentKind(name);
    // A kind that is found under a spelling other than its cliName is rejected too, so there is
    // just one accepted word for a kind. The null test must come first, since the second test
    // reads through k.
    if (!k || name != k->cliName)
        throw UsageError{QStringLiteral("unknown document kind: ") + name};
    return *k;
}

// Returns def when --mode is absent, so the caller decides what that means: doc new passes 0, doc
// post passes the mode already stored in the header. A kind without settlementChoice may not be
// given the option, whatever its value.
int modeArgument(CliRun &run, const DocumentKind &k, int def)
{
    const QString m = run.option(QStringLiteral("--mode"));
    if (m.isEmpty())
        return def;
    if (!k.settlementChoice)
        throw UsageError{QStringLiteral("--mode is only for cj and xs")};
    // Compared as text, so "01" or "+1" is refused and toInt() below can only yield 0 or 1.
    if (m != QLatin1String("0") && m != QLatin1String("1"))
        throw UsageError{QStringLiteral("--mode must be 0 or 1")};
    return m.toInt();
}

// GOODS:QTY[:PRICE[:RATE]] (stock counts: GOODS:COUNTED).
LineInput lineArgument(const QString &text, const DocumentPart &part)
{
    // Empty fields are kept by the split, so a price can be skipped and a rate still given:
    // "G1:5::0.9" yields "G1", "5", "" and "0.9".
    const QStringList parts = text.split(QLatin1Char(':'));
    const DocumentKind &k = part.kind();
    // The highest number of fields this kind accepts: 2 for a stock count, 4 where a rate is
    // entered, otherwise 3. The size test below relies on it to turn away a rate that the kind
    // does not use.
    const int most = k.countTotals ? 2 : (k.rateEntered ? 4 : 3);
    // The syntax shown in the message follows the same limit: 4 adds [:PRICE[:RATE]], 3 adds
    // [:PRICE] and 2 adds nothing.
    if (parts.size() < 2 || parts.size() > most || parts.first().isEmpty())
        throw UsageError{QStringLiteral("--line needs GOODS:QTY") + (most > 2 ? QStringLiteral("[:PRICE") : QString())
                         + (most > 3 ? QStringLiteral("[:RATE]]") : most > 2 ? QStringLiteral("]") : QString())
                         + QStringLiteral(": ") + text};
    LineInput line;
    line.goods = parts.at(0);
    line.quantity = numberArgument(QStringLiteral("--line quantity"), parts.at(1));
    // A missing or empty price leaves line.price as LineInput set it up, and the check for a fixed
    // price applies only when a price was really typed.
    if (parts.size() > 2 && !parts.at(2).isEmpty()) {
        if (!part.priceEditable())
            throw UsageError{QStringLiteral("the price of a ") + k.cliName + QStringLiteral(" line is fixed")};
        line.price = numberArgument(QStringLiteral("--line price"), parts.at(2));
    }
    if (parts.size() > 3 && !parts.at(3).isEmpty())
        line.rate = numberArgument(QStringLiteral("--line rate"), parts.at(3));
    return line;
}

// Collects all options, checks them against the kind, and fills a NewDocument that enterDocument
// saves as a whole. The kind has to be read first, because the mode and the checks on kit, partner
// and paid depend on it.
int docNew(CliRun &run)
{
    const DocumentKind &k = kindArgument(run);
    const std::optional<QString> partnerGiven = run.optionalOption(QStringLiteral("--partner"));
    const QString date = run.dateOption(QStringLiteral("--date"));
    const QString paidText = run.option(QStringLiteral("--paid"));
    const int mode = modeArgument(run, k, 0);
    const std::optional<QString> note = run.optionalOption(QStringLiteral("--note"));
    const QStringList lineTexts = run.options(QStringLiteral("--line"));
    const QString kitText = run.option(QStringLiteral("--kit"));
    run.finish();
    // A kit alone is enough for a document; --line is needed only when --kit is missing.
    if (lineTexts.isEmpty() && kitText.isEmpty())
        throw UsageError{QStringLiteral("give at least one --line GOODS:QTY or --kit GOODS:SETS")};
    if (!kitText.isEmpty() && !k.issuesKits())
        throw UsageError{QStringLiteral("--kit is only for xs and ly")};
    // An empty --partner passes this test even for a stock count, since it names nobody.
    if (partnerGiven && !partnerGiven->isEmpty() && k.partner == DocPartner::None)
        throw UsageError{QStringLiteral("a stock count has no partner")};
    // A paid amount can be entered only where the kind has a column for it and that column does
    // not simply follow the document amount.
    if (!paidText.isEmpty() && (k.paidColumn.isEmpty() || k.paidFollowsAmount))
        throw UsageError{QStringLiteral("--paid is only for cj, ct, xs and xt")};
    // Every number is checked before anything is written.
    std::optional<CliNumber> paid;
    if (!paidText.isEmpty())
        paid = numberArgument(QStringLiteral("--paid"), paidText);
    QString kitCode;
    std::optional<CliNumber> kitSets;
    if (!kitText.isEmpty()) {
        // Exactly two fields are wanted: "K1:3" gives kit code K1 and 3 sets, while "K1", "K1:3:2"
        // and ":3" are refused.
        const QStringList parts = kitText.split(QLatin1Char(':'));
        if (parts.size() != 2 || parts.first().isEmpty())
            throw UsageError{QStringLiteral("--kit needs GOODS:SETS")};
        kitCode = parts.first();
        kitSets = numberArgument(QStringLiteral("--kit sets"), parts.at(1));
    }

    Context &ctx = *run.ctx;
    // Left out, the partner is the one the entry window presets; given
    // empty, it is the cleared field, which the save refuses.
    NewDocument doc;
    doc.partner = partnerGiven ? *partnerGiven : DocumentHeaders(ctx, k).defaultPartner();
    doc.date = date;
    // The picker is the DocumentPart that tells lineArgument which kind the line is for and
    // whether its price may be typed.
    const GoodsPicker picker(ctx, k);
    for (const QString &t : lineTexts)
        doc.lines << lineArgument(t, picker);
    doc.kitCode = kitCode;
    // Without --kit or --paid the values NewDocument starts with are left alone, rather than
    // overwritten with a number nobody gave.
    if (kitSets)
        doc.kitSets = *kitSets;
    if (paid)
        doc.paid = *paid;
    doc.mode = mode;
    doc.note = note;

    // The whole entry is one action: a refusal or a No leaves nothing behind.
    const std::optional<QString> number =
        enterDocument(ctx, k, doc, [&run](const QString &question) { return run.confirm(question); });
    // No number means that no document was entered, so nothing is printed and the exit code alone
    // reports it.
    if (!number)
        return ExitCode::Refused;
    run.printResult(*number);
    return ExitCode::Done;
}

// Posts one document in one of two ways: without --paid through checkDj as it stands, with --paid
// through saveCheckedValueTab2, which also receives the amount, mode and note.
int docPost(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    const DocumentKind &k = kindOfNumber(number);
    DocumentPosting posting(*run.ctx, k);
    const QString paidText = run.option(QStringLiteral("--paid"));
    // The header is read before --mode because its stored mode is the default. With --paid alone
    // the document therefore keeps its own mode and note.
    const DocHeader h = posting.readHeader(number);
    const int mode = modeArgument(run, k, h.mode);
    const std::optional<QString> note = run.optionalOption(QStringLiteral("--note"));
    run.finish();
    if (paidText.isEmpty()) {
        if (note || mode != h.mode)
            throw UsageError{QStringLiteral("--mode and --note go with --paid")};
        posting.checkDj(number);
    } else {
        // Only kinds with a posting dialog take values at posting time; the others are posted
        // without --paid.
        if (!k.hasPostingDialog)
            throw UsageError{QStringLiteral("--paid is only for cj and xs")};
        CheckValues values;
        values.paid = numberArgument(QStringLiteral("--paid"), paidText);
        values.mode = mode;
        // An omitted --note keeps the stored note, while a --note given as empty text replaces it
        // with nothing.
        values.note = note.value_or(h.note);
        posting.saveCheckedValueTab2(number, values);
    }
    run.printResult(number);
    return ExitCode::Done;
}

// Posts the pending documents of one kind and reports on each result. One refusal does not hide
// the rest: with five results of which one is refused, the table has five rows, one error is
// printed and the exit code is Refused. With no results at all it is Done.
int docPostAll(CliRun &run)
{
    const DocumentKind &k = kindArgument(run);
    run.finish();
    const QList<PostResult> results =
        DocumentPosting(*run.ctx, k).checkDj(DocumentHeaders(*run.ctx, k).pendingNumbers());
    QList<QStringList> rows;
    int failed = 0;
    for (const PostResult &r : results) {
        // Line breaks inside a message become spaces here, because a table row has to stay on one
        // line; the error printed below keeps them.
        rows << QStringList{r.number, r.done ? QStringLiteral("posted") : QStringLiteral("refused"),
                            QString(r.message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed()};
        if (!r.done) {
            ++failed;
            run.printError(r.number + QStringLiteral(": ") + r.message.trimmed());
        }
    }
    run.printTable({QStringLiteral("number"), QStringLiteral("result"), QStringLiteral("message")}, rows);
    return failed ? ExitCode::Refused : ExitCode::Done;
}

// The kind comes from the number itself, so the user has no KIND to give and cannot name one that
// does not match.
int docUnpost(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    run.finish();
    DocumentPosting(*run.ctx, kindOfNumber(number)).unCheck(number);
    run.printResult(number);
    return ExitCode::Done;
}

int docDelete(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    run.finish();
    DocumentHeaders(*run.ctx, kindOfNumber(number)).deleteDocument(number);
    run.printResult(number);
    return ExitCode::Done;
}

// Makes one object per row, keyed by the column heading. A row shorter than the headings gets
// empty strings, because value(i) tolerates a missing index. Two columns with the same heading
// would collapse into one, with the later value kept.
QJsonArray jsonRows(const QueryRows &rows)
{
    QJsonArray a;
    for (const QStringList &r : rows.rows) {
        QJsonObject o;
        for (int i = 0; i < rows.headers.size(); ++i)
            o.insert(rows.headers.at(i), r.value(i));
        a.append(o);
    }
    return a;
}

// Prints the header as a record and the lines as a table, or both in a single JSON object.
int docShow(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    run.finish();
    const DocumentQueries::DocumentRows doc = DocumentQueries::documentRows(*run.ctx, number);
    // The lines may come without a header row. JSON then carries null for the header, and the text
    // form starts directly with the table; first() must not be called on the empty list.
    const bool hasHeader = !doc.header.rows.isEmpty();
    if (run.json) {
        QJsonObject o;
        o.insert(QStringLiteral("header"), hasHeader ? jsonRows(doc.header).first() : QJsonValue());
        o.insert(QStringLiteral("lines"), jsonRows(doc.lines));
        run.printJson(o, QString());
        return ExitCode::Done;
    }
    if (hasHeader) {
        QList<QPair<QString, QString>> fields;
        for (int i = 0; i < doc.header.headers.size(); ++i)
            fields << qMakePair(doc.header.headers.at(i), doc.header.rows.first().value(i));
        run.printRecord(fields);
        run.printLine(QString());
    }
    run.printTable(doc.lines.headers, doc.lines.rows);
    return ExitCode::Done;
}

int docList(CliRun &run)
{
    const DocumentKind &k = kindArgument(run);
    const bool pending = run.flag(QStringLiteral("--pending"));
    const bool posted = run.flag(QStringLiteral("--posted"));
    DocumentQueries::ListFilter filter;
    filter.from = run.dateOption(QStringLiteral("--from"));
    filter.to = run.dateOption(QStringLiteral("--to"));
    run.finish();
    // Both flags together are refused instead of letting one win; with neither, the status is Any
    // and the list is not narrowed by it.
    if (pending && posted)
        throw UsageError{QStringLiteral("--pending or --posted, not both")};
    filter.status = pending  ? DocumentQueries::Status::Pending
                  : posted ? DocumentQueries::Status::Posted
                           : DocumentQueries::Status::Any;
    const QueryRows rows = DocumentQueries::documentList(*run.ctx, k, filter);
    run.printTable(rows.headers, rows.rows);
    return ExitCode::Done;
}

int ledger(CliRun &run)
{
    const QString goods = run.positional(QStringLiteral("GOODS"));
    run.finish();
    const QueryRows rows = DocumentQueries::stockLedgerRows(*run.ctx, goods);
    run.printTable(rows.headers, rows.rows);
    return ExitCode::Done;
}

int account(CliRun &run)
{
    const QString side = run.positional(QStringLiteral("supplier|customer"));
    const QString code = run.positional(QStringLiteral("CODE"));
    run.finish();
    // kind gets its value in the chain below, whose last branch throws, so it is never read unset.
    // The words must match exactly, in lower case.
    PartnerKind kind;
    if (side == QLatin1String("supplier"))
        kind = PartnerKind::Supplier;
    else if (side == QLatin1String("customer"))
        kind = PartnerKind::Customer;
    else
        throw UsageError{QStringLiteral("supplier or customer, not ") + side};
    const QueryRows rows = DocumentQueries::accountLedgerRows(*run.ctx, kind, code);
    run.printTable(rows.headers, rows.rows);
    return ExitCode::Done;
}

// These objects register their commands as they are constructed, before main() runs. The usage
// text is written by hand, so an option added to a handler has to be added here as well.
CliRegistration newReg({QStringLiteral("doc new"),
                        QStringLiteral("KIND [--partner CODE] [--date D] [--paid X] [--mode 0|1] [--note T] "
                                       "--line GOODS:QTY[:PRICE[:RATE]] ... [--kit GOODS:SETS]"),
                        true, &docNew});
CliRegistration postReg({QStringLiteral("doc post"), QStringLiteral("NUMBER [--paid X [--mode 0|1] [--note T]]"),
                         true, &docPost});
CliRegistration postAllReg({QStringLiteral("doc post-all"), QStringLiteral("KIND"), true, &docPostAll});
CliRegistration unpostReg({QStringLiteral("doc unpost"), QStringLiteral("NUMBER"), true, &docUnpost});
CliRegistration deleteReg({QStringLiteral("doc delete"), QStringLiteral("NUMBER"), true, &docDelete});
CliRegistration showReg({QStringLiteral("doc show"), QStringLiteral("NUMBER"), true, &docShow, false});
CliRegistration listReg({QStringLiteral("doc list"), QStringLiteral("KIND [--pending|--posted] [--from D] [--to D]"),
                         true, &docList, false});
CliRegistration ledgerReg({QStringLiteral("ledger"), QStringLiteral("GOODS"), true, &ledger, false});
CliRegistration accountReg({QStringLiteral("account"), QStringLiteral("supplier|customer CODE"), true, &account, false});

} // namespace
