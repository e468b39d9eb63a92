#pragma once

#include "reports/Report.h"
#include "reports/ReportData.h"

#include <QPrintPreviewDialog>
#include <functional>
#include <memory>

class QPrinter;

// The print preview of a report: pages drawn by the report renderer on the
// preview's printer, from which the user prints or exports a PDF. The window title is the
// report's name plus the built-in-layout note when the template was missing.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    ReportPreview(const Report &report, const ReportData &data, const ReportVariables &variables,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;

    // The error that stopped the last drawing of the pages ("" when none);
    // it is shown in the error box once the preview is on screen.
    QString errorText() const { return m_error; }
    // "导出PDF": the pages written to a PDF file chosen in a file dialog.
    void exportPdf();

private:
    void paintPages(QPrinter *printer);
    void showError();

    std::unique_ptr<QPrinter> m_printer;
    Report m_report;
    ReportData m_data;
    ReportVariables m_variables;
    QString m_error;
    bool m_errorPending = false;
};

// Shows the preview modally.
void showReportPreview(const Report &report, const ReportData &data, const ReportVariables &variables,
                       QWidget *parent = nullptr);

// Loads the rows, then shows the preview modally. A database error while
// the rows load is shown in the error box and no preview opens: false then.
bool showReportPreview(const Report &report, const std::function<ReportData()> &loadRows,
                       const ReportVariables &variables, QWidget *parent = nullptr);
