// import goods, import doc: goods and document lines from a spreadsheet.

#include "Cli.h"

#include "core/Errors.h"
#include "documents/DocumentKind.h"
#include "imports/DocumentImport.h"
#include "imports/GoodsImport.h"
#include "masterdata/GoodsAccess.h"
#include "masterdata/GoodsClassTree.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// rows read, imported, refused with row number and reason.
void printSummary(CliRun &run, const ImportSummary &s, bool goods)
{
    // Both forms carry the same counts and problems. With JSON everything goes into one object,
    // where goods add their codes and a document adds its number, and the text lines below are not
    // printed.
    if (run.json) {
        QJsonArray refused;
        for (const ImportProblem &p : s.problems)
            refused.append(QJsonObject{{QStringLiteral("row"), p.row},
                                       {QStringLiteral("column"), p.column},
                                       {QStringLiteral("reason"), p.reason}});
        QJsonObject o{{QStringLiteral("rows"), s.rows},
                      {QStringLiteral("imported"), s.imported},
                      {QStringLiteral("failed"), s.failed},
                      {QStringLiteral("refused"), refused}};
        if (goods)
            o.insert(QStringLiteral("codes"), QJsonArray::fromStringList(s.codes));
        else
            o.insert(QStringLiteral("number"), s.number);
        run.printJson(o, QString());
        return;
    }
    // For a document the number comes first, alone on its line; the counts follow as tab-separated
    // pairs.
    if (!goods)
        run.printLine(s.number);
    run.printLine(QStringLiteral("rows\t%1").arg(s.rows));
    run.printLine(QStringLiteral("imported\t%1").arg(s.imported));
    run.printLine(QStringLiteral("failed\t%1").arg(s.failed));
    if (s.problems.isEmpty())
        return;
    run.printLine(QStringLiteral("row\tcolumn\treason"));
    // Column and reason are filled in by one arg() call, so a "%" sequence inside the column text
    // is not mistaken for a placeholder.
    for (const ImportProblem &p : s.problems)
        run.printLine(QStringLiteral("%1\t%2\t%3").arg(p.row).arg(p.column, p.reason));
}

// Imports every accepted row into the one class given by --class. The class is looked up before
// the file is opened, so a wrong code is refused without touching the sheet.
int importGoods(CliRun &run)
{
    const QString classCode = run.option(QStringLiteral("--class"));
    const bool autoCode = run.flag(QStringLiteral("--auto-code"));
    const bool uniqueNames = run.flag(QStringLiteral("--unique-names"));
    const QString path = run.positional(QStringLiteral("FILE"));
    run.finish();
    if (classCode.isEmpty())
        throw UsageError{QStringLiteral("--class CLASSCODE is required")};
    Context &ctx = *run.ctx;
    requireGoodsManagement(ctx);
    const GoodsClass c = GoodsClassTree::byCode(ctx, classCode);
    if (c.cid == 0)
        throw Refusal(QStringLiteral("商品类别“%1”不存在！").arg(classCode));
    // A sheet that gives 0 imported and 0 failed still ends as Done; 0 imported with 3 failed ends
    // as Refused, and 1 imported with 3 failed as Done.
    const ImportSummary s = GoodsImport::importFile(ctx, path, c.cid, autoCode, uniqueNames);
    printSummary(run, s, true);
    // Every listed row refused: nothing came of the command.
    return s.imported == 0 && s.failed > 0 ? ExitCode::Refused : ExitCode::Done;
}

// Reads the first sheet, judges its rows and enters them as one new document. Kind and partner are
// checked before the file is read.
int importDoc(CliRun &run)
{
    const QString kindName = run.positional(QStringLiteral("KIND"));
    const QString path = run.positional(QStringLiteral("FILE"));
    const QString partner = run.option(QStringLiteral("--partner"));
    run.finish();
    const DocumentKind *k = findDocumentKind(kindName);
    // The null test must stay first, as the other two read through k. Besides the exact cliName,
    // the kind has to offer an import at all.
    if (!k || kindName != k->cliName || !DocumentImport::offersImport(*k))
        throw UsageError{QStringLiteral("KIND must be cj, xs or pd: ") + kindName};
    if (!partner.isEmpty() && k->partner == DocPartner::None)
        throw UsageError{QStringLiteral("a stock count has no partner")};
    DocumentImport import(*run.ctx, *k);
    const SheetTable sheet = readImportSheet(path, SheetChoice::First);
    const DocumentImportRows rows = import.judge(sheet);
    // Only when every row failed are the reasons printed here; the test for total() > 0 keeps an
    // empty sheet out. The function does not return at this point, so importAsNewDocument still
    // decides the outcome.
    if (rows.total() > 0 && rows.failed == rows.total()) {
        // The reasons first: the refusal alone would not say which rows.
        for (const ImportProblem &p : problemsOf(rows))
            run.printError(QStringLiteral("%1\t%2\t%3").arg(p.row).arg(p.column, p.reason));
    }
    const ImportSummary s = import.importAsNewDocument(rows, partner, QString());
    printSummary(run, s, false);
    return ExitCode::Done;
}

// FILE is positional in both commands, but in import doc it follows KIND, the order in which
// importDoc takes them.
CliRegistration goodsReg({QStringLiteral("import goods"),
                          QStringLiteral("FILE --class CLASSCODE [--auto-code] [--unique-names]"), true, &importGoods});
CliRegistration docReg({QStringLiteral("import doc"), QStringLiteral("KIND FILE [--partner CODE]"), true, &importDoc});

} // namespace
