/*
 * Checks a value against the declared size of its column and refuses it with a message when it is
 * longer.
 */
#include "FieldLength.h"

#include "core/Errors.h"
#include "core/Schema.h"

using namespace Qt::StringLiterals;

QString tooLongText(const QString &label, int maxLength)
{
    return u"%1不能超过%2个字符！"_s.arg(label).arg(maxLength);
}

void requireFits(const QString &table, const QString &column, const QString &value, const QString &label,
                 const QString &field)
{
    // A limit of zero or less switches the check off. With a limit of 16, 16 characters pass and
    // 17 are refused.
    const int max = columnMaxLength(table, column);
    if (max > 0 && value.size() > max)
        throw Refusal(tooLongText(label, max), field);
}
