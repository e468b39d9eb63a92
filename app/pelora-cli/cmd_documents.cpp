// doc new, doc post, doc post-all, doc unpost, doc delete, doc show, doc list,
// ledger, account: the stock documents and the two ledgers they write.

#include "Cli.h"

#include "core/Comm.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "documents/DocumentEngine.h"
#include "sales/KitIssue.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const DocumentKind &kindArgument(CliRun &run)
{
    const QString name = run.positional(QStringLiteral("KIND"));
    const DocumentKind *k = findDocumentKind(name);
    if (!k || name != k->cliName)
        throw UsageError{QStringLiteral("unknown document kind: ") + name};
    return *k;
}

double amountArgument(const QString &text, const QString &what)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        throw UsageError{what + QStringLiteral(" is not a number: ") + text};
    return v;
}

QString dateArgument(CliRun &run, const QString &option)
{
    const QString d = run.option(option);
    if (!d.isEmpty() && !QDate::fromString(d, QStringLiteral("yyyy-MM-dd")).isValid())
        throw UsageError{option + QStringLiteral(" is not a date yyyy-MM-dd: ") + d};
    return d;
}

int modeArgument(CliRun &run, const DocumentKind &k, int def)
{
    const QString m = run.option(QStringLiteral("--mode"));
    if (m.isEmpty())
        return def;
    if (!k.settlementChoice)
        throw UsageError{QStringLiteral("--mode is only for cj and xs")};
    if (m != QLatin1String("0") && m != QLatin1String("1"))
        throw UsageError{QStringLiteral("--mode must be 0 or 1")};
    return m.toInt();
}

// GOODS:QTY[:PRICE[:RATE]] (stock counts: GOODS:COUNTED).
LineInput lineArgument(const QString &text, const DocumentEngine &engine)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    const DocumentKind &k = engine.kind();
    const int most = k.countTotals ? 2 : (k.rateEntered ? 4 : 3);
    if (parts.size() < 2 || parts.size() > most || parts.first().isEmpty())
        throw UsageError{QStringLiteral("--line needs GOODS:QTY") + (most > 2 ? QStringLiteral("[:PRICE") : QString())
                         + (most > 3 ? QStringLiteral("[:RATE]]") : most > 2 ? QStringLiteral("]") : QString())
                         + QStringLiteral(": ") + text};
    LineInput line;
    line.goods = parts.at(0);
    line.quantity = amountArgument(parts.at(1), QStringLiteral("quantity"));
    if (parts.size() > 2 && !parts.at(2).isEmpty()) {
        if (!engine.priceEditable())
            throw UsageError{QStringLiteral("the price of a ") + k.cliName + QStringLiteral(" line is fixed")};
        line.price = amountArgument(parts.at(2), QStringLiteral("price"));
    }
    if (parts.size() > 3 && !parts.at(3).isEmpty())
        line.rate = amountArgument(parts.at(3), QStringLiteral("rate"));
    return line;
}

// Asks every question; false when one was answered No (the caller stops with 1).
bool confirmAll(CliRun &run, const QStringList &questions)
{
    for (const QString &q : questions)
        if (!run.confirm(q))
            return false;
    return true;
}

int docNew(CliRun &run)
{
    const DocumentKind &k = kindArgument(run);
    const QString partner = run.option(QStringLiteral("--partner"));
    const QString date = dateArgument(run, QStringLiteral("--date"));
    const QString paidText = run.option(QStringLiteral("--paid"));
    const int mode = modeArgument(run, k, 0);
    const bool hasNote = run.args.contains(QStringLiteral("--note"));
    const QString note = run.option(QStringLiteral("--note"));
    const QStringList lineTexts = run.options(QStringLiteral("--line"));
    const QString kitText = run.option(QStringLiteral("--kit"));
    run.finish();
    if (lineTexts.isEmpty() && kitText.isEmpty())
        throw UsageError{QStringLiteral("give at least one --line GOODS:QTY or --kit GOODS:SETS")};
    if (!kitText.isEmpty() && k.code != QLatin1String("XS") && k.code != QLatin1String("LY"))
        throw UsageError{QStringLiteral("--kit is only for xs and ly")};
    if (!partner.isEmpty() && k.partner == DocPartner::None)
        throw UsageError{QStringLiteral("a stock count has no partner")};
    if (!paidText.isEmpty() && (k.paidColumn.isEmpty() || k.paidFollowsAmount))
        throw UsageError{QStringLiteral("--paid is only for cj, ct, xs and xt")};

    Context &ctx = *run.ctx;
    DocumentEngine engine(ctx, k);
    QList<LineInput> lines;
    for (const QString &t : lineTexts)
        lines << lineArgument(t, engine);

    // The whole entry is one action: a refusal or a No leaves nothing behind.
    Transaction tx(ctx.db);
    const QString number = engine.reserveNumber(date);
    QString kitNote;
    if (!kitText.isEmpty()) {
        const QStringList parts = kitText.split(QLatin1Char(':'));
        if (parts.size() != 2 || parts.first().isEmpty())
            throw UsageError{QStringLiteral("--kit needs GOODS:SETS")};
        const double sets = amountArgument(parts.at(1), QStringLiteral("sets"));
        KitIssueResult r = issueKit(ctx, k, number, parts.first(), sets, false);
        if (!r.questions.isEmpty()) {
            if (!confirmAll(run, r.questions))
                return ExitCode::Refused;
            r = issueKit(ctx, k, number, parts.first(), sets, true);
        }
        kitNote = r.note;
    }
    // The goods picker: each line through the line dialog into the scratch
    // rows, then all of them into the document.
    clearTempGoods(ctx);
    for (const LineInput &line : lines) {
        const QStringList questions = engine.addScratchLine(line, false, partner);
        if (!questions.isEmpty()) {
            if (!confirmAll(run, questions))
                return ExitCode::Refused;
            engine.addScratchLine(line, true, partner);
        }
    }
    engine.copyScratchToDocument(number);

    SaveInput in;
    in.number = number;
    in.partnerCode = partner;
    in.date = date;
    if (!paidText.isEmpty())
        in.paid = amountArgument(paidText, QStringLiteral("--paid"));
    in.mode = mode;
    in.note = hasNote ? note : kitNote;
    engine.save(in);
    tx.commit();
    run.printResult(number);
    return ExitCode::Done;
}

int docPost(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    const DocumentKind &k = kindOfNumber(number);
    DocumentEngine engine(*run.ctx, k);
    const QString paidText = run.option(QStringLiteral("--paid"));
    const DocHeader h = engine.readHeader(number);
    const int mode = modeArgument(run, k, h.mode);
    const bool hasNote = run.args.contains(QStringLiteral("--note"));
    const QString note = run.option(QStringLiteral("--note"));
    run.finish();
    if (paidText.isEmpty()) {
        if (hasNote || mode != h.mode)
            throw UsageError{QStringLiteral("--mode and --note go with --paid")};
        engine.checkDj(number);
    } else {
        if (!k.hasPostingDialog)
            throw UsageError{QStringLiteral("--paid is only for cj and xs")};
        engine.saveCheckedValueTab2(number, {amountArgument(paidText, QStringLiteral("--paid")), mode,
                                             hasNote ? note : h.note});
    }
    run.printResult(number);
    return ExitCode::Done;
}

int docPostAll(CliRun &run)
{
    const DocumentKind &k = kindArgument(run);
    run.finish();
    DocumentEngine engine(*run.ctx, k);
    const QList<PostResult> results = engine.checkDj(engine.pendingNumbers());
    QList<QStringList> rows;
    int failed = 0;
    for (const PostResult &r : results) {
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

int docUnpost(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    run.finish();
    DocumentEngine(*run.ctx, kindOfNumber(number)).unCheck(number);
    run.printResult(number);
    return ExitCode::Done;
}

int docDelete(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    run.finish();
    DocumentEngine(*run.ctx, kindOfNumber(number)).deleteDocument(number);
    run.printResult(number);
    return ExitCode::Done;
}

// Every column of the rows a select returns, as texts.
void readRows(Database &db, const QString &sql, const SqlParams &params, QStringList &headers,
              QList<QStringList> &rows)
{
    QSqlQuery q = db.openSelect(sql, params);
    const QSqlRecord rec = q.record();
    headers.clear();
    for (int i = 0; i < rec.count(); ++i)
        headers << rec.fieldName(i);
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < rec.count(); ++i)
            r << valueText(q.value(i));
        rows << r;
    }
}

QJsonArray jsonRows(const QStringList &headers, const QList<QStringList> &rows)
{
    QJsonArray a;
    for (const QStringList &r : rows) {
        QJsonObject o;
        for (int i = 0; i < headers.size(); ++i)
            o.insert(headers.at(i), r.at(i));
        a.append(o);
    }
    return a;
}

int docShow(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    run.finish();
    const DocumentKind &k = kindOfNumber(number);
    Database &db = run.ctx->db;
    QStringList headerCols, lineCols;
    QList<QStringList> header, lines;
    readRows(db, QStringLiteral("select * from %1 where gl_djh = ? order by id limit 1").arg(k.headerTable), {number},
             headerCols, header);
    readRows(db, QStringLiteral("select * from %1 where gl_djh = ? order by id").arg(k.lineTable), {number}, lineCols,
             lines);
    if (header.isEmpty() && lines.isEmpty())
        throw Refusal(QStringLiteral("单据") + number + QStringLiteral("不存在！"));
    if (run.json) {
        QJsonObject doc;
        doc.insert(QStringLiteral("header"), header.isEmpty() ? QJsonValue() : jsonRows(headerCols, header).first());
        doc.insert(QStringLiteral("lines"), jsonRows(lineCols, lines));
        run.printJson(doc, QString());
        return ExitCode::Done;
    }
    if (!header.isEmpty()) {
        QList<QPair<QString, QString>> fields;
        for (int i = 0; i < headerCols.size(); ++i)
            fields << qMakePair(headerCols.at(i), header.first().at(i));
        run.printRecord(fields);
        run.printLine(QString());
    }
    run.printTable(lineCols, lines);
    return ExitCode::Done;
}

int docList(CliRun &run)
{
    const DocumentKind &k = kindArgument(run);
    const bool pending = run.flag(QStringLiteral("--pending"));
    const bool posted = run.flag(QStringLiteral("--posted"));
    const QString from = dateArgument(run, QStringLiteral("--from"));
    const QString to = dateArgument(run, QStringLiteral("--to"));
    run.finish();
    if (pending && posted)
        throw UsageError{QStringLiteral("--pending or --posted, not both")};

    auto col = [](const QString &c) { return c.isEmpty() ? QStringLiteral("''") : c; };
    QString sql = QStringLiteral("select gl_djh as number, %1 as date, %2 as partner, %3 as amount, %4 as paid, "
                                 "%5 as status, a_name as operator, %6 as checker, %7 as note from %8 "
                                 "where substr(gl_djh, 1, 2) = ?")
                      .arg(k.dateColumn, col(k.partnerColumn), col(k.payableColumn), col(k.paidColumn),
                           k.statusColumn, k.checkerColumn, k.noteColumn, k.headerTable);
    SqlParams params{k.code};
    if (pending || posted) {
        sql += QStringLiteral(" and %1 = ?").arg(k.statusColumn);
        params << (posted ? 1 : 0);
    }
    if (!from.isEmpty()) {
        sql += QStringLiteral(" and %1 >= ?").arg(k.dateColumn);
        params << from;
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" and %1 <= ?").arg(k.dateColumn);
        params << to + QStringLiteral(" 23:59:59");
    }
    sql += QStringLiteral(" order by id");
    QStringList headers;
    QList<QStringList> rows;
    readRows(run.ctx->db, sql, params, headers, rows);
    run.printTable(headers, rows);
    return ExitCode::Done;
}

int ledger(CliRun &run)
{
    const QString goods = run.positional(QStringLiteral("GOODS"));
    run.finish();
    QStringList headers;
    QList<QStringList> rows;
    readRows(run.ctx->db,
             QStringLiteral("select id, gl_kdrq as date, gl_flag as flag, gl_djh as number, gl_dj as price, "
                            "gl_sl as quantity, gl_zje as amount, gl_lr as profit, gl_kc as stock, "
                            "gl_pjjj as average, gl_kczje as value, ghs_name as partner from jxc_goodslist "
                            "where g_sn = ? order by gl_kdrq, id"),
             {goods}, headers, rows);
    run.printTable(headers, rows);
    return ExitCode::Done;
}

int account(CliRun &run)
{
    const QString side = run.positional(QStringLiteral("supplier|customer"));
    const QString code = run.positional(QStringLiteral("CODE"));
    run.finish();
    QString type;
    if (side == QLatin1String("supplier"))
        type = QStringLiteral("ghs");
    else if (side == QLatin1String("customer"))
        type = QStringLiteral("kh");
    else
        throw UsageError{QStringLiteral("supplier or customer, not ") + side};
    QStringList headers;
    QList<QStringList> rows;
    readRows(run.ctx->db,
             QStringLiteral("select id, k_rq as date, k_djlx as kind, k_djtxt as text, gl_djh as number, "
                            "k_qcje as opening, k_yfje as owed, k_sfje as paid, k_ljje as balance, k_note as note "
                            "from jxc_ysyfk where k_type = ? and k_ghskh = ? order by k_rq, id"),
             {type, code}, headers, rows);
    run.printTable(headers, rows);
    return ExitCode::Done;
}

CliRegistration newReg({QStringLiteral("doc new"),
                        QStringLiteral("KIND [--partner CODE] [--date D] [--paid X] [--mode 0|1] [--note T] "
                                       "--line GOODS:QTY[:PRICE[:RATE]] ... [--kit GOODS:SETS]"),
                        true, &docNew});
CliRegistration postReg({QStringLiteral("doc post"), QStringLiteral("NUMBER [--paid X [--mode 0|1] [--note T]]"),
                         true, &docPost});
CliRegistration postAllReg({QStringLiteral("doc post-all"), QStringLiteral("KIND"), true, &docPostAll});
CliRegistration unpostReg({QStringLiteral("doc unpost"), QStringLiteral("NUMBER"), true, &docUnpost});
CliRegistration deleteReg({QStringLiteral("doc delete"), QStringLiteral("NUMBER"), true, &docDelete});
CliRegistration showReg({QStringLiteral("doc show"), QStringLiteral("NUMBER"), true, &docShow});
CliRegistration listReg({QStringLiteral("doc list"), QStringLiteral("KIND [--pending|--posted] [--from D] [--to D]"),
                         true, &docList});
CliRegistration ledgerReg({QStringLiteral("ledger"), QStringLiteral("GOODS"), true, &ledger});
CliRegistration accountReg({QStringLiteral("account"), QStringLiteral("supplier|customer CODE"), true, &account});

} // namespace
