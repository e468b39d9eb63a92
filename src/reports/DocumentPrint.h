#pragma once

#include "reports/ListReport.h"
#include "reports/ReportData.h"

#include <QString>

struct Context;
struct DocumentKind;

// Printing a stored (pending or posted) document: its form, the print data
// set and the variables of a stored document, as "查看单据" fills them.

// The base name of the kind's printed form: CJ cgjh, CT cgth, XS spxs,
// XT xsth, SC scrkd, ST sctkd, LY bmlyd, LT bmthd, PD kcpdd.
QString documentFormName(const DocumentKind &kind);

// The data set "frxDBDataset1": every column of the document's lines joined
// with the goods (g_name, dw_name, gg_name, color_name, g_sptm), in line
// order. Sales add sj = ls_dj × ls_dzl and leave out lines without a positive
// discount rate; purchase receipts leave out lines without a goods code;
// stock counts list the newest line first.
ReportData documentPrintData(Context &ctx, const QString &number);

// The variables of the stored document: comName, comTele, comAddress; jhDate
// and Note from the header; the partner block (ghsName ghsLxr ghsTele
// ghsAddress, or khName khLxr khTele khAddress) and yf, sf in capitals for
// purchases and sales; deName for production and department documents.
// Returns show their amounts as the positive sums the clerk entered.
// Throws Refusal "单据…不存在！" when there is no such stored document.
ReportVariables documentPrintVariables(Context &ctx, const QString &number);

// The form (the home's template, or the built-in layout with its fallback
// note), the data set and the variables together; needs the right of the
// document's window. `problem` receives why a
// template file could not be used.
PrintJob documentPrintJob(Context &ctx, const QString &number, QString *problem = nullptr);

// Renders the stored document's form to a PDF file. Needs a QGuiApplication.
// Throws Refusal for an unknown document or a missing right, DbError when the
// file cannot be written (checked before anything is painted).
void printDocumentToPdf(Context &ctx, const QString &number, const QString &path,
                        QString *problem = nullptr);
