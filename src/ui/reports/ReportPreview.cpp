#include "ui/reports/ReportPreview.h"

#include "core/Errors.h"
#include "reports/ReportRenderer.h"

#include <QPrinter>

namespace {

// The printer must exist before the dialog that shows it.
QPrinter *newPrinter(const Report &report)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    setupPrinter(report, printer);
    return printer;
}

} // namespace

ReportPreview::ReportPreview(const Report &report, const ReportData &data,
                             const ReportVariables &variables, QWidget *parent)
    : QPrintPreviewDialog(newPrinter(report), parent),
      m_report(report),
      m_data(data),
      m_variables(variables)
{
    m_printer.reset(printer());
    setWindowTitle(reportWindowTitle(m_report));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::paintPages(QPrinter *printer)
{
    try {
        paintReport(m_report, m_data, m_variables, printer);
    } catch (const DbError &e) {
        qWarning("%s", qPrintable(e.message()));   // the preview stays empty
    }
}

void showReportPreview(const Report &report, const ReportData &data, const ReportVariables &variables,
                       QWidget *parent)
{
    ReportPreview preview(report, data, variables, parent);
    preview.exec();
}
