// label print: barcode labels into a PDF file, laid out by the label template.

#include "Cli.h"

#include "core/Errors.h"
#include "masterdata/GoodsAccess.h"
#include "reports/BarcodeLabels.h"

namespace {

// Builds one PDF of barcode labels from goods arguments, each with an optional count. The
// arguments are split and checked in full first, so a bad one stops the command before the context
// is used. After that comes the goods-management right, and only then is the file rendered.
int labelPrint(CliRun &run)
{
    QStringList items;
    // Takes the positionals until none are left; the last becomes the file, hence the minimum of
    // two.
    while (!run.args.isEmpty())
        items << run.positional(QStringLiteral("GOODS[:COUNT]"));
    if (items.size() < 2)
        throw UsageError{QStringLiteral("GOODS[:COUNT]... FILE.pdf expected")};
    const QString file = items.takeLast();
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        throw UsageError{QStringLiteral("FILE: a .pdf file expected: %1").arg(file)};
    QList<BarcodeLabels::Request> requests;
    for (const QString &item : items) {
        // The last colon splits, so "A:B:3" means goods "A:B" with count 3, while "A:B" is refused
        // because "B" is no number. Without a colon r.count keeps its default.
        const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
        BarcodeLabels::Request r;
        r.goods = colon < 0 ? item : item.left(colon);
        if (colon >= 0) {
            bool ok = false;
            const int count = item.mid(colon + 1).toInt(&ok);
            if (!ok || count < 0 || count > 9999)
                throw UsageError{QStringLiteral("COUNT: a whole number from 0 to 9999 expected: %1").arg(item)};
            r.count = count;
        }
        requests << r;
    }
    run.finish();
    Context &ctx = *run.ctx;
    requireGoodsManagement(ctx);
    // Laid out by the home's label template, as the price-tag window prints them.
    BarcodeLabels::renderToPdf(BarcodeLabels::labelsFor(ctx, requests), file,
                               BarcodeLabels::labelTemplate(ctx.db.homeDir()));
    return ExitCode::Done;
}

CliRegistration labelPrintReg({QStringLiteral("label print"), QStringLiteral("GOODS[:COUNT]... FILE.pdf"), true,
                               &labelPrint, false});

} // namespace
