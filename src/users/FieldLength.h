#pragma once

#include <QString>

// Typed text is never cut to fit a column: a value longer than the column's
// declared size is refused with a message naming the field ("部门名称不能超过16个字符！").
QString tooLongText(const QString &label, int maxLength);
void requireFits(const QString &table, const QString &column, const QString &value, const QString &label,
                 const QString &field = QString());
