#pragma once

#include "reports/Report.h"
#include "reports/ReportData.h"

#include <QPrintPreviewDialog>
#include <memory>

class QPrinter;

// The print preview of a report: pages drawn by the report renderer on the
// preview's printer, from which the user prints. The window title is the
// report's name plus the built-in-layout note when the template was missing.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    ReportPreview(const Report &report, const ReportData &data, const ReportVariables &variables,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;

private:
    void paintPages(QPrinter *printer);

    std::unique_ptr<QPrinter> m_printer;
    Report m_report;
    ReportData m_data;
    ReportVariables m_variables;
};

// Shows the preview modally.
void showReportPreview(const Report &report, const ReportData &data, const ReportVariables &variables,
                       QWidget *parent = nullptr);
