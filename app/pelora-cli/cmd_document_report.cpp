// report purchase-docs | purchase-lines | purchase-by-goods and the same for
// every other kind (sales, sales-return, production, production-return,
// requisition, requisition-return; count-docs and count-lines), and export of
// the same rows: the query views of the document windows, for any kind that
// names its views.

#include "Cli.h"
#include "CliSheets.h"
#include "RegisterAllKinds.h"

#include "documents/DocumentKind.h"
#include "documents/DocumentViews.h"

#include <QDate>
#include <memory>
#include <vector>

namespace {

// The rows of a view as the query tab shows them: the window opens on the
// first day of this month to today.
SheetData viewSheet(CliRun &run, const DocumentViews::NamedView &v)
{
    ViewFilter f;
    const DateRange range = run.windowRangeOptions();
    f.from = range.from;
    f.to = range.to;
    f.partner = run.option(QStringLiteral("--partner"));
    // The window's keyword field: a number, or goods where the view says so;
    // the returns' one field for the partner or the number.
    const QString key = run.option(QStringLiteral("--key"));
    (DocumentViews::keyIsPartnerOrNumber(*v.kind) ? f.partnerOrNumber : f.keyword) = key;
    run.finish();
    const ViewTable t = DocumentViews::view(*run.ctx, *v.kind, v.view, f);
    SheetData sheet;
    sheet.name = t.title;
    sheet.headings = t.shownCaptions();
    sheet.rows = t.shownRows();
    return sheet;
}

const QString kOptions = QStringLiteral("[--from D] [--to D] [--partner TEXT] [--key TEXT]");

struct Registrations
{
    std::vector<std::unique_ptr<CliRegistration>> all;
    Registrations()
    {
        // The commands are named after the kinds' views and are made before
        // main() runs, so the kinds are put into their table here first.
        registerAllKinds();
        for (const DocumentViews::NamedView &v : DocumentViews::namedViews()) {
            all.push_back(std::make_unique<CliRegistration>(CliCommand{
                QStringLiteral("report ") + v.name, kOptions, true,
                [v](CliRun &run) {
                    printSheet(run, viewSheet(run, v));
                    return ExitCode::Done;
                },
                false}));
            all.push_back(std::make_unique<CliRegistration>(CliCommand{
                QStringLiteral("export ") + v.name, QStringLiteral("FILE (.xls, .xlsx or .csv) ") + kOptions, true,
                [v](CliRun &run) {
                    const QString path = run.positional(QStringLiteral("FILE"));
                    const SheetData sheet = viewSheet(run, v);
                    writeSheetFile(path, sheet);
                    return ExitCode::Done;
                },
                false}));
        }
    }
};

Registrations registrations;

CliReportNames names([] {
    QList<CliReportName> lists;
    for (const DocumentViews::NamedView &v : DocumentViews::namedViews())
        lists.append({v.name, v.title});
    return lists;
});

} // namespace
