/*
 * Normalises typed text and rejects characters that must not be stored. cleanSqlText looks each
 * character up in one table, and the chosen form decides which entries apply.
 * refuseControlCharacters changes nothing and throws at the first character it rejects. Neither
 * calls the other.
 */
#include "CleanText.h"

#include "Errors.h"

namespace {

struct Replacement
{
    char16_t from;
    char16_t to;        // 0: the character is dropped
    bool shortForm;     // also applied by the short form
};

// The last column decides what the short form touches: "a-b/c" passes it unchanged, while the full
// form widens the minus and drops the slash, leaving four characters.
constexpr Replacement kReplacements[] = {
    {u'\'', u'\u2018', true},
    {u'?', u'\uFF1F', true},
    {u'.', u'\u3002', true},
    {u'%', u'\uFF05', true},
    {u'!', u'\uFF01', true},
    {u'$', u'\uFFE5', true},
    {u'&', u'\uFF06', true},
    {u',', u'\uFF0C', true},
    {u'(', u'\uFF08', false},
    {u')', u'\uFF09', false},
    {u'+', u'\uFF0B', false},
    {u'-', u'\uFF0D', false},
    {u'/', 0, false},
    {u'@', u'\uFF20', true},
    {u'^', 0, true},
    {u'~', u'\uFF5E', true},
    {u'`', 0, true},
    {u'"', u'\u201C', true},
};

} // namespace

QString cleanSqlText(const QString &text, CleanForm form)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const Replacement *hit = nullptr;
        for (const Replacement &r : kReplacements) {
            if (r.from == c.unicode() && (form == CleanForm::Full || r.shortForm)) {
                hit = &r;
                break;
            }
        }
        if (!hit)
            out.append(c);
        else if (hit->to != 0)
            out.append(QChar(hit->to));
    }
    return out;
}

namespace {

// These marks all lie below U+10000, so testing single UTF-16 units is enough and surrogate pairs
// need no joining.
bool isDirectionMark(char16_t u)
{
    return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

bool isControl(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

void refuseControlCharacters(const QString &text, const QString &fieldLabel,
                             bool allowLineBreaks, const QString &field)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tested before isControl, because both line-break characters lie below 0x20 and would be
        // refused there.
        if (allowLineBreaks && (u == u'\n' || u == u'\r'))
            continue;
        if (isControl(u))
            throw Refusal(QStringLiteral("%1不能包含控制字符（如换行、制表符），请重新输入！")
                              .arg(fieldLabel), field);
        if (isDirectionMark(u))
            throw Refusal(QStringLiteral("%1不能包含文字方向控制符，请重新输入！")
                              .arg(fieldLabel), field);
    }
}
