#pragma once

#include <QByteArray>
#include <QString>

// Upper-case pinyin initials of a name, used as the search key of goods,
// classes, suppliers and customers ("普通客户" → "PTKH", "A4纸" → "A4Z").
// Works on the GBK bytes of the text: digits and ASCII letters are copied,
// every other byte starts a two-byte pair looked up in the GB2312 first-level
// ranges. So ASCII punctuation and spaces swallow the byte after them
// ("A-B" → "A"), and symbols, full-width characters and the second-level
// characters give no letter.
QString pinyinInitials(const QString &text);

// The GBK bytes of a text; a character GBK cannot encode becomes "?".
QByteArray toGbk(const QString &text);
