#pragma once

#include "spreadsheet/SheetData.h"

#include <QByteArray>

// A strict reader of comma-separated text as our own export writes it and
// spreadsheet programs save it: UTF-8 (with or without byte order mark),
// UTF-16 with a byte order mark, or GB18030 (GBK), judged from the bytes;
// a text field our export marked with a leading apostrophe reads back as it
// was (textOfCsvField); fields quoted as RFC 4180 asks, CRLF or LF line ends. The first line holds
// the headings. Anything it cannot read without guessing (a quote left open,
// text after a closing quote, bytes of none of those encodings, a NUL byte, a line
// with more fields than headings) is refused with a text that starts with
// "无法读取该CSV文件" and names the line. The same limits as the workbook
// readers keep a huge file from taking the machine.
SheetTable readCsv(const QByteArray &bytes, const QString &name = QString());
