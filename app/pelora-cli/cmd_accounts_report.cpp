// report payables|receivables|payables-detail|receivables-detail and their
// export: the account overviews for a period.

#include "Cli.h"
#include "CliSheets.h"

#include "accounts/AccountOverview.h"

namespace {

OverviewFilter filterArguments(CliRun &run)
{
    // Takes these options out of args, so the callers' finish() refuses just what remains. The
    // texts go into the filter as typed, and an option left out gives an empty one.
    OverviewFilter filter;
    filter.from = run.option(QStringLiteral("--from"));
    filter.to = run.option(QStringLiteral("--to"));
    filter.partnerCode = run.option(QStringLiteral("--partner"));
    return filter;
}

template<int index>
int overviewReport(CliRun &run)
{
    const AccountOverview::OverviewList &list = AccountOverview::overviewLists().at(index);
    const OverviewFilter filter = filterArguments(run);
    run.finish();
    run.printTable(AccountOverview::headings(list), AccountOverview::textRows(*run.ctx, list, filter));
    return ExitCode::Done;
}

template<int index>
int overviewExport(CliRun &run)
{
    const AccountOverview::OverviewList &list = AccountOverview::overviewLists().at(index);
    // Taken before the options are removed, so FILE has to be the first word after the command
    // name; an option there counts as a missing FILE.
    const QString path = run.positional(QStringLiteral("FILE"));
    const OverviewFilter filter = filterArguments(run);
    run.finish();
    SheetData sheet;
    sheet.name = list.title();
    sheet.headings = AccountOverview::headings(list);
    // The amount columns stay numbers in the workbook.
    const QList<ViewColumn> columns = AccountOverview::columns(list);
    for (const QStringList &row : AccountOverview::textRows(*run.ctx, list, filter)) {
        QList<QVariant> cells;
        for (qsizetype i = 0; i < row.size(); ++i) {
            // The rows arrive as text, so amounts are parsed back; a text that is no number
            // becomes a default Decimal.
            if (columns.value(i).isNumber())
                cells << Decimal::parse(row.at(i)).value_or(Decimal()).variant();
            else
                cells << row.at(i);
        }
        sheet.rows << cells;
    }
    writeSheetFile(path, sheet);
    return ExitCode::Done;
}

const QString kUsage = QStringLiteral("[--from D] [--to D] [--partner CODE]");
const QString kExportUsage = QStringLiteral("FILE (.xls, .xlsx or .csv) [--from D] [--to D] [--partner CODE]");

template<int index>
struct Registration
{
    // Registering reads overviewLists() during static initialisation. The last false marks a
    // command that does not write to the account set: the export's workbook is a separate file, so
    // both also run on a read-only set.
    CliRegistration report{{QStringLiteral("report ") + AccountOverview::overviewLists().at(index).name, kUsage,
                            true, &overviewReport<index>, false}};
    CliRegistration exportFile{{QStringLiteral("export ") + AccountOverview::overviewLists().at(index).name,
                                kExportUsage, true, &overviewExport<index>, false}};
};

// A list added to overviewLists() appears in the names below by itself, but needs its own line
// here to become a command.
Registration<0> payablesReg;
Registration<1> receivablesReg;
Registration<2> payablesDetailReg;
Registration<3> receivablesDetailReg;

CliReportNames names([] {
    QList<CliReportName> lists;
    for (const AccountOverview::OverviewList &list : AccountOverview::overviewLists())
        lists.append({list.name, list.title()});
    return lists;
});

} // namespace
