#include "CleanText.h"

namespace {

struct Replacement
{
    char16_t from;
    char16_t to;        // 0: the character is dropped
    bool shortForm;     // also applied by the short form
};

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
