// report list, report NAME, export NAME FILE: the program's named lists.

#include "Cli.h"
#include "CliSheets.h"

#include "reports/ListExports.h"

namespace {

// Prints the program's named lists or writes them to a file. report and export share this check of
// the name, build the same SheetData through listSheet, and differ only in where it goes. report
// list shows which names exist.
QString listArgument(CliRun &run)
{
    const QString name = run.positional(QStringLiteral("NAME"));
    if (!isNamedList(name))
        throw UsageError{QStringLiteral("unknown list: %1 (pelora-cli report list names them)").arg(name)};
    return name;
}

int reportList(CliRun &run)
{
    run.finish();
    QList<QStringList> rows;
    for (const NamedList &list : namedLists())
        rows.append({list.name, list.title});
    // These names are supplied by other command files. The document views, for example, register
    // "report " plus the name as a command of its own, so such a name need not pass listArgument.
    for (const CliReportName &list : cliReportNames())
        rows.append({list.name, list.title});
    run.printTable({QStringLiteral("name"), QStringLiteral("title")}, rows);
    return ExitCode::Done;
}

int report(CliRun &run)
{
    const QString name = listArgument(run);
    run.finish();
    const SheetData sheet = listSheet(*run.ctx, name);
    printSheet(run, sheet);
    return ExitCode::Done;
}

int exportList(CliRun &run)
{
    const QString name = listArgument(run);
    const QString path = run.positional(QStringLiteral("FILE"));
    run.finish();
    const SheetData sheet = listSheet(*run.ctx, name);
    writeSheetFile(path, sheet);
    return ExitCode::Done;
}

CliRegistration reportListReg({QStringLiteral("report list"), QString(), true, &reportList, false});
CliRegistration reportReg({QStringLiteral("report"), QStringLiteral("NAME"), true, &report, false});
CliRegistration exportReg({QStringLiteral("export"), QStringLiteral("NAME FILE (.xls, .xlsx or .csv)"), true, &exportList, false});

} // namespace
