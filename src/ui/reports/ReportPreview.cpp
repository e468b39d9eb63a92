/*
 * Previews a report, draws its pages on request and can write them to a PDF. The preview keeps its
 * own copies of report, data and variables, because Qt may ask for the pages repeatedly. Drawing
 * errors are caught in paintPages() and shown later by showError().
 */
#include "ui/reports/ReportPreview.h"

#include "core/Errors.h"
#include "reports/ReportRenderer.h"
#include "ui/common/Prompter.h"

#include <QAction>
#include <QFileDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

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
    // QPrintPreviewDialog does not delete a printer passed to it, so ownership is taken here.
    m_printer.reset(printer());
    setWindowTitle(reportWindowTitle(m_report));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
    // Beside the print button, a PDF without going through the print dialog.
    if (auto *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"), this, &ReportPreview::exportPdf);
        pdf->setObjectName(QStringLiteral("act_ExportPdf"));
    }
}

void ReportPreview::exportPdf()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), m_report.name + QStringLiteral(".pdf"),
                                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // "list" becomes "list.pdf", while "LIST.PDF" stays as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        // Renders the report afresh into the file, independent of the preview's printer.
        renderToPdf(m_report, m_data, m_variables, path);
    } catch (const DbError &e) {
        Prompter::instance().error(this, e.message());
    } catch (const Refusal &e) {
        Prompter::instance().error(this, e.text());
    }
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the full
// type to delete it.
ReportPreview::~ReportPreview() = default;

void ReportPreview::paintPages(QPrinter *printer)
{
    m_error.clear();
    try {
        paintReport(m_report, m_data, m_variables, printer);
    } catch (const DbError &e) {
        m_error = e.message();
    } catch (const Refusal &e) {
        m_error = e.text();
    }
    // The pages are drawn inside the preview's own update: the box waits
    // until that is over.
    if (!m_error.isEmpty() && !m_errorPending) {
        // Several failed drawings before the timer fires lead to one box.
        m_errorPending = true;
        QTimer::singleShot(0, this, &ReportPreview::showError);
    }
}

void ReportPreview::showError()
{
    // Cleared before the box opens, so a drawing that fails meanwhile can queue its own. If a
    // later drawing succeeded, m_error is empty and no box appears.
    m_errorPending = false;
    if (!m_error.isEmpty())
        Prompter::instance().error(this, m_error);
}

void showReportPreview(const Report &report, const ReportData &data, const ReportVariables &variables,
                       QWidget *parent)
{
    ReportPreview preview(report, data, variables, parent);
    preview.exec();
}

bool showReportPreview(const Report &report, const std::function<ReportData()> &loadRows,
                       const ReportVariables &variables, QWidget *parent)
{
    ReportData data;
    try {
        data = loadRows();
    } catch (const DbError &e) {
        Prompter::instance().error(parent, e.message());
        return false;
    }
    showReportPreview(report, data, variables, parent);
    // True means the preview was opened, not that anything was printed.
    return true;
}
