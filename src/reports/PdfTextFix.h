#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// CJK fonts draw a radical (U+2E80–U+2FDF) and its ideograph with one glyph.
// The PDF writer maps each glyph back to the lowest code point that uses it,
// so "入" or "页" would be extracted, searched and copied as the radicals
// "⼊" and "⻚". This rewrites, in place, the text maps of the written file so
// that such glyphs map to the ideographs that were actually painted. The
// mapping entries keep their length, so the file's offsets stay valid.
void fixPdfTextMapping(const QString &path, const QSet<char32_t> &painted,
                       const QStringList &fontFamilies);

// The radical → ideograph replacements for the painted characters (exposed for tests).
QHash<char32_t, char32_t> radicalReplacements(const QSet<char32_t> &painted,
                                              const QStringList &fontFamilies);
