#pragma once

#include "reports/Report.h"

#include <QStringList>

// The built-in layouts of the nine printed document forms. They stand in when
// a template file is missing or unreadable, and they are what the shipped
// template files under resources/report/ contain.
//
// Base names and what prints them:
//   cgjh  purchase receipt     cgth  purchase return
//   scrkd production receipt   sctkd rework return
//   spxs  sale                 xsth  sales return
//   bmlyd requisition          bmthd department return
//   kcpdd stock count
//
// Each form reads the document's lines from the data set "frxDBDataset1"
// (the lines joined with the goods: g_name, g_sn, dw_name, gg_name,
// color_name, the line's price/quantity/amount columns, gl_djh, a_name) and
// these variables:
//   all          comName comTele comAddress jhDate Note
//   cgjh cgth    ghsName ghsLxr ghsTele ghsAddress yf sf
//   spxs xsth    khName khLxr khTele khAddress yf sf   (spxs also uses column sj)
//   scrkd sctkd bmlyd bmthd   deName
// yf and sf arrive as finished texts (the amounts in capitals).

QStringList documentFormNames();
bool isDocumentFormName(const QString &baseName);
// Every form the report designer edits: the document forms, then the
// barcode label sheet ("barcode", BarcodeLabels).
QStringList designerFormNames();

// The built-in layout of a designer form; throws std::invalid_argument for
// an unknown base name.
Report builtinDocumentReport(const QString &baseName);
