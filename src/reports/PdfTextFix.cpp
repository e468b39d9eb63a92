/*
 * Corrects the text mapping of a finished PDF where a glyph shared by a CJK radical and an
 * ordinary ideograph is mapped to the radical, which spoils copying and searching.
 * radicalReplacements uses the fonts and the painted characters to work out which radicals stand
 * for which ideographs; fixPdfTextMapping then finds the character maps in the file's bytes and
 * lets fixLine swap the codes. Replacements have the same length as what they replace, so the rest
 * of the file keeps its offsets.
 */
#include "reports/PdfTextFix.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>

namespace {

// Covers the Unicode blocks CJK Radicals Supplement and Kangxi Radicals, which lie next to each
// other.
bool isRadical(char32_t c) { return c >= 0x2E80 && c <= 0x2FDF; }

QString toUtf16(char32_t c) { return QString::fromUcs4(&c, 1); }

// Rewrites the destination code points of one bfchar/bfrange line.
QByteArray fixLine(const QByteArray &line, int sourceTokens,
                   const QHash<QByteArray, QByteArray> &hexReplacements)
{
    // Only tokens of exactly four digits match, so a destination of several code units, such as
    // <00660069>, is left alone.
    static const QRegularExpression hexToken(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    QString text = QString::fromLatin1(line);
    // "<lo> <hi> <dst>" with lo < hi maps a run of consecutive code points from
    // dst on: rewriting its start would shift the whole run.
    if (sourceTokens == 2 && !line.contains('[')) {
        // Equal bounds, as in <0012> <0012> <2F00>, describe a single character and can be
        // rewritten. Lines with a bracket list each destination separately and need no such test.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts.at(0).toUpper() != parts.at(1).toUpper())
            return line;
    }
    QRegularExpressionMatchIterator it = hexToken.globalMatch(text);
    int index = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Skips the source codes, one in bfchar and two in bfrange; they are glyph codes that may
        // look like a radical's number. With 2F00 replaced by 4E00, <2F00> <2F00> becomes <2F00>
        // <4E00>. This relies on one mapping per line.
        if (index++ < sourceTokens)
            continue;
        const QByteArray code = m.captured(1).toUpper().toLatin1();
        auto found = hexReplacements.constFind(code);
        // Four characters replace four, so the positions of the later matches stay valid.
        if (found != hexReplacements.constEnd())
            text.replace(m.capturedStart(1), 4, QString::fromLatin1(found.value()));
    }
    return text.toLatin1();
}

} // namespace

QHash<char32_t, char32_t> radicalReplacements(const QSet<char32_t> &painted,
                                              const QStringList &fontFamilies)
{
    QHash<char32_t, char32_t> result;
    QString radicals;
    // The string holds the range without gaps, one UTF-16 unit per character, so glyph i below
    // belongs to 0x2E80 + i.
    for (char32_t c = 0x2E80; c <= 0x2FDF; ++c)
        radicals += toUtf16(c);
    for (const QString &family : fontFamilies) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        if (!raw.isValid())
            continue;
        QHash<quint32, char32_t> radicalByGlyph;
        const QList<quint32> glyphs = raw.glyphIndexesForString(radicals);
        for (int i = 0; i < glyphs.size(); ++i) {
            // Glyph 0 means the font has no such character. Where radicals share a glyph, the
            // lowest code is kept.
            if (glyphs.at(i) != 0 && !radicalByGlyph.contains(glyphs.at(i)))
                radicalByGlyph.insert(glyphs.at(i), char32_t(0x2E80 + i));
        }
        for (char32_t c : painted) {
            // The maps are edited as four hex digits, so characters above 0xFFFF cannot be
            // written; those below 0x3400 are not ideographs of the main blocks.
            if (c < 0x3400 || c > 0xFFFF || isRadical(c))
                continue;
            const QList<quint32> g = raw.glyphIndexesForString(toUtf16(c));
            if (g.size() == 1) {
                auto radical = radicalByGlyph.constFind(g.first());
                // A radical that was itself painted keeps its mapping, since its glyph may really
                // mean the radical. If several families yield the same radical, the last one wins.
                if (radical != radicalByGlyph.constEnd() && !painted.contains(radical.value()))
                    result.insert(radical.value(), c);
            }
        }
    }
    return result;
}

void fixPdfTextMapping(const QString &path, const QSet<char32_t> &painted,
                       const QStringList &fontFamilies)
{
    const QHash<char32_t, char32_t> replacements = radicalReplacements(painted, fontFamilies);
    if (replacements.isEmpty())
        return;
    QHash<QByteArray, QByteArray> hex;
    for (auto it = replacements.constBegin(); it != replacements.constEnd(); ++it) {
        // Upper case and four digits, the form in which fixLine looks codes up.
        hex.insert(QByteArray::number(uint(it.key()), 16).toUpper().rightJustified(4, '0'),
                   QByteArray::number(uint(it.value()), 16).toUpper().rightJustified(4, '0'));
    }

    QFile file(path);
    // A file that cannot be read is left as it is, and the caller is not told.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray pdf = file.readAll();
    file.close();

    bool changed = false;
    qsizetype pos = 0;
    for (;;) {
        // The search runs over the raw bytes, so it finds maps that are stored uncompressed.
        const qsizetype begin = pdf.indexOf("begincmap", pos);
        if (begin < 0)
            break;
        const qsizetype end = pdf.indexOf("endcmap", begin);
        if (end < 0)
            break;
        int sourceTokens = 0;   // 1 inside bfchar, 2 inside bfrange, 0 elsewhere
        qsizetype lineStart = begin;
        while (lineStart < end) {
            qsizetype lineEnd = pdf.indexOf('\n', lineStart);
            if (lineEnd < 0 || lineEnd > end)
                lineEnd = end;
            const QByteArray line = pdf.mid(lineStart, lineEnd - lineStart);
            if (line.contains("beginbfchar"))
                sourceTokens = 1;
            else if (line.contains("beginbfrange"))
                sourceTokens = 2;
            else if (line.contains("endbfchar") || line.contains("endbfrange"))
                sourceTokens = 0;
            else if (sourceTokens > 0) {
                const QByteArray fixed = fixLine(line, sourceTokens, hex);
                // The length must not change: the cross-reference table and the stream lengths
                // count bytes, and a shift would make them wrong.
                if (fixed != line && fixed.size() == line.size()) {
                    pdf.replace(lineStart, line.size(), fixed);
                    changed = true;
                }
            }
            lineStart = lineEnd + 1;
        }
        // Continues behind this map, as a PDF can hold one for each embedded font.
        pos = end;
    }
    // Without a change the file is not opened for writing at all.
    if (!changed)
        return;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(pdf);
}
