#pragma once

#include "reports/Report.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Template files: one report per file, UTF-8 JSON, extension ".report.json",
// under <home>/report/ (cgjh, cgth, scrkd, sctkd, spxs, xsth, bmthd, kcpdd, bmlyd,
// and barcode: the barcode labels).
//
// {
//   "format": "pelora-report", "version": 1,
//   "name": "采购入库单",                 window title of the preview
//   "dataSet": "frxDBDataset1",          name used in column expressions
//   "font": "Noto Sans CJK SC",          default font family
//   "page": { "width": 210, "height": 297, "landscape": false,        paper in mm
//             "margins": { "left": 10, "top": 10, "right": 10, "bottom": 10 } },
//   "bands": [                           at most one band of each kind
//     { "band": "reportTitle" | "pageHeader" | "columnHeader" | "masterData" | "reportSummary"
//               | "pageFooter",
//       "height": 45, "stretch": false, "columns": 1, "columnWidth": 0,
//       "items": [
//         { "type": "text", "x": 0, "y": 0, "w": 190, "h": 10, "text": "[comName]",
//           "font": "", "size": 10, "bold": false,
//           "align": "left" | "center" | "right", "valign": "top" | "middle" | "bottom",
//           "wrap": false, "frame": "ltrb" (any of the letters l t r b), "lineWidth": 0.2 },
//         { "type": "line", "x1": 0, "y1": 10, "x2": 190, "y2": 10, "lineWidth": 0.3 },
//         { "type": "rect", "x": 0, "y": 0, "w": 95, "h": 24, "lineWidth": 0.2 },
//         { "type": "picture", "x": 0, "y": 0, "w": 30, "h": 20,
//           "file": "picture/logo.png" (relative to the program folder)
//           or "png": "<base64 of a PNG>" },
//         { "type": "barcode", "x": 0, "y": 0, "w": 64, "h": 20,
//           "text": "[frxDBDataset1.\"g_sptm\"]" (the value to encode) } ] } ] }
//
// Every position and size is in millimetres from the band's top-left corner;
// font sizes are points. Keys left out take the values shown (the writer
// leaves defaults out). The expressions allowed in texts are listed in Report.h.
// A picture's file that is absolute or climbs out with ".." makes the whole
// template unreadable, like any other impossible value.

QString templateFileName(const QString &baseName);                      // "cgjh.report.json"
QString templatePath(const QString &homeDir, const QString &baseName);  // <home>/report/…

QByteArray reportToJson(const Report &report);
// The report in a template text; nullopt and a reason in *error when the
// text is not a valid template.
std::optional<Report> reportFromJson(const QByteArray &json, QString *error = nullptr);

// One object or band name alone (the designer's clipboard uses them); the
// item is checked as strictly as in a template file.
QJsonObject reportItemToJson(const ReportItem &item);
std::optional<ReportItem> reportItemFromJson(const QJsonObject &object, QString *error = nullptr);
QString bandKindName(BandKind kind);
std::optional<BandKind> bandKindFromName(const QString &name);

bool saveReport(const Report &report, const QString &path, QString *error = nullptr);
std::optional<Report> loadReport(const QString &path, QString *error = nullptr);

// The notes the preview's title carries when the built-in layout stands in.
QString missingTemplateNote();      // "（模板文件缺失，使用内置格式）"
QString unreadableTemplateNote();   // "（模板文件无法读取，使用内置格式）"

// The printed form of a document kind: the template file of the home folder,
// or, when it is missing or unreadable, the built-in layout of the same name
// with Report::fallbackNote set (and the reason in *problem).
// An unknown base name throws std::invalid_argument.
Report loadDocumentTemplate(const QString &homeDir, const QString &baseName,
                            QString *problem = nullptr);

// Writes a form's template file in place of the old one (the old file stays
// whole until the new one is complete). Refusal for an unknown base name,
// DbError when the file cannot be written.
// The label sheet's form is stored the same way (designerFormNames()).
void saveDocumentTemplate(const QString &homeDir, const QString &baseName, const Report &report);
// "恢复默认": the form's template file becomes the shipped layout again.
void restoreDocumentTemplate(const QString &homeDir, const QString &baseName);
