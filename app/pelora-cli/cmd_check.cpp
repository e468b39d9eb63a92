// check [--repair]: replays both ledgers in memory and lists every stored
// running value that disagrees; --repair writes the replayed values.

#include "Cli.h"

#include "core/LedgerCheck.h"
#include "core/SchemaConformance.h"
#include "core/ValueText.h"
#include "users/Rights.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QStringList differenceFields(const LedgerDifference &d)
{
    return {d.ledger, d.code, d.rowId ? QString::number(d.rowId) : QString(), d.column, valueText(d.stored),
            d.repairable ? d.replayed.toString() : QStringLiteral("?")};
}

int checkCommand(CliRun &run)
{
    const bool repair = run.flag(QStringLiteral("--repair"));
    run.finish();
    // No window replays the ledgers; it is maintenance over the whole account
    // set: reading needs a maintenance right (备份/恢复数据库 or 数据清理),
    // rewriting the stored values needs 数据清理.
    if (repair) {
        requireRight(*run.ctx, QStringLiteral("qtcz"), {11}, QStringLiteral("数据清理！"));
        run.requireWritable();
    } else
        requireRight(*run.ctx, QStringLiteral("qtcz"), {10, 11}, QStringLiteral("数据清理！"));

    const QStringList headers{QStringLiteral("ledger"), QStringLiteral("code"), QStringLiteral("id"),
                              QStringLiteral("column"), QStringLiteral("stored"), QStringLiteral("replayed")};
    // Plain text streams each difference as it is found: a damaged ledger can
    // have one per row, too many to hold as text.
    QJsonArray jsonRows;
    if (!run.json)
        run.printLine(headers.join(QLatin1Char('\t')));
    auto report = [&](const QStringList &fields) {
        if (run.json) {
            QJsonObject o;
            for (int i = 0; i < headers.size(); ++i)
                o.insert(headers.at(i), fields.at(i));
            jsonRows.append(o);
            return;
        }
        run.printLine(fields.join(QLatin1Char('\t')));
    };
    // A trigger or a changed table runs on every later write: named first.
    const QList<SchemaDifference> schema = schemaDifferences(run.ctx->db.connection());
    for (const SchemaDifference &d : schema)
        report({QStringLiteral("schema"), d.object, QString(), d.text, QString(), QString()});
    const LedgerCheckSummary summary =
        checkLedgers(run.ctx->db, repair, [&](const LedgerDifference &d) { report(differenceFields(d)); });

    if (run.json) {
        QJsonObject doc;
        doc.insert(QStringLiteral("goods"), double(summary.goods));
        doc.insert(QStringLiteral("partners"), double(summary.partners));
        doc.insert(QStringLiteral("stockRows"), double(summary.stockRows));
        doc.insert(QStringLiteral("accountRows"), double(summary.accountRows));
        doc.insert(QStringLiteral("differences"), jsonRows);
        doc.insert(QStringLiteral("repaired"), summary.repaired && summary.differences > summary.unrepairable);
        doc.insert(QStringLiteral("unrepairable"), double(summary.unrepairable));
        run.printJson(doc, QString());
    }

    if (!schema.isEmpty()) {
        // No repair rewrites a schema: what is foreign is for a person to judge.
        run.printError(QStringLiteral("%1 foreign schema objects found").arg(schema.size()));
        return ExitCode::Refused;
    }
    if (summary.differences == 0)
        return ExitCode::Done;
    if (repair && summary.unrepairable == 0) {
        run.printError(QStringLiteral("%1 differences repaired").arg(summary.differences));
        return ExitCode::Done;
    }
    if (repair) {
        // Never claim to have fixed what no replay can tell.
        run.printError(QStringLiteral("%1 differences repaired, %2 cannot be repaired (the row's own values are "
                                      "not usable numbers)")
                           .arg(summary.differences - summary.unrepairable)
                           .arg(summary.unrepairable));
        return ExitCode::Refused;
    }
    run.printError(QStringLiteral("%1 differences found").arg(summary.differences));
    return ExitCode::Refused;
}

CliRegistration reg({QStringLiteral("check"), QStringLiteral("[--repair]"), true, &checkCommand, false});

} // namespace
