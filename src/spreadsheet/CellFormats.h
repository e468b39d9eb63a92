#pragma once

#include <QString>

// Number formats as both workbook formats store them: a cell whose format
// shows a date is read as the date's text, as a user sees it.
bool isBuiltInDateFormat(int id);
bool isDateFormatCode(const QString &code);
// An Excel serial day number as "yyyy-MM-dd", with " hh:mm:ss" when it has a time of day.
QString dateText(double serial, bool date1904);
