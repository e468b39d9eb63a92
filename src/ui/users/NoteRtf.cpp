/*
 * Turns a QTextDocument into RTF and back, and keeps that RTF as one file in a given folder.
 * write() walks blocks and fragments, building the body first because the font and colour tables
 * that precede it are filled on the way. read() runs a Reader over the bytes: each brace pair
 * saves and restores a GroupState, raw bytes gather in m_bytes until they can be decoded, and
 * decoded text gathers in m_pending until its format changes or the paragraph ends. load() and
 * save() wrap the two and throw DbError when the file cannot be opened or written.
 */
#include "NoteRtf.h"

#include "core/Errors.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

constexpr double kDefaultPointSize = 12.0;

// Falls back to the document's default family, so a run without a font of its own still gets a
// number in the font table.
QString familyOf(const QTextCharFormat &format, const QTextDocument &document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

double pointSizeOf(const QTextCharFormat &format, const QTextDocument &document)
{
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    // A default font sized in pixels reports -1 points; then 12 is used, the same size as the
    // reader's initial 24 half-points.
    const double size = document.defaultFont().pointSizeF();
    return size > 0 ? size : kDefaultPointSize;
}

// Text as RTF: the three special characters escaped, everything beyond ASCII
// as a signed 16-bit \u value with "?" for readers that do not know \u.
void appendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            // The space ends the control word and is not text; without it a following letter would
            // be read as part of the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
        // Other control characters carry nothing a reader could show.
    }
}

QByteArray alignmentWord(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return "\\qc";
    if (alignment & Qt::AlignRight)
        return "\\qr";
    if (alignment & Qt::AlignJustify)
        return "\\qj";
    return "\\ql";
}

} // namespace

namespace NoteRtf {

QByteArray write(const QTextDocument &document)
{
    // Entry 0 is the default family, which \deff0 in the header refers to.
    QStringList fonts{document.defaultFont().family()};
    QList<QColor> colours;
    auto fontIndex = [&](const QString &family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return i;
    };
    auto colourIndex = [&](const QColor &colour) {
        // Compared as RGB, so one colour given in two colour models gets one entry.
        const QColor rgb = colour.toRgb();
        qsizetype i = colours.indexOf(rgb);
        if (i < 0) {
            colours << rgb;
            i = colours.size() - 1;
        }
        return i + 1; // 0 is the reader's automatic colour
    };

    QByteArray body;
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // \par separates blocks and does not follow the last: three blocks get two, and the
        // reader, which starts with one block, ends with three again. The raw line feed is not
        // text; the reader drops it.
        if (!firstBlock)
            body += "\\par\n";
        firstBlock = false;
        body += "\\pard" + alignmentWord(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Braces and \plain keep the format of each run to itself, so only what differs from
            // plain text has to be written.
            QByteArray run = "{\\plain\\f" + QByteArray::number(fontIndex(familyOf(format, document)));
            // RTF counts in half-points: 10.5 points become \fs21.
            run += "\\fs" + QByteArray::number(qRound(pointSizeOf(format, document) * 2));
            if (format.fontWeight() > QFont::Normal)
                run += "\\b";
            if (format.fontItalic())
                run += "\\i";
            if (format.fontUnderline())
                run += "\\ul";
            if (format.fontStrikeOut())
                run += "\\strike";
            if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
                run += "\\cf" + QByteArray::number(colourIndex(format.foreground().color()));
            run += ' ';
            appendText(run, fragment.text());
            body += run + '}';
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 ";
        appendText(out, fonts.at(i));
        out += ";}";
    }
    // The empty first entry is colour 0, which is why colourIndex() starts at 1.
    out += "}\n{\\colortbl ;";
    for (const QColor &c : colours)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
            + QByteArray::number(c.blue()) + ';';
    out += "}\n\\viewkind4\n";
    out += body;
    out += "\n}\n";
    return out;
}

namespace {

enum class Destination { Text, FontTable, ColourTable, Skip };

// What a brace pair saves and restores. The initial values are also what \plain returns to: font
// -1 stands for the default font, and 24 half-points are 12 points.
struct GroupState
{
    Destination destination = Destination::Text;
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;
    int skipAfterUnicode = 1; // \ucN
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Destinations whose content is not text of the document.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> words = {
        "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl",
        "footerr", "footerf", "footnote", "object", "listtable", "listoverridetable", "rsidtbl",
        "generator", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl",
        "filetbl", "revtbl", "pntext", "pntxta", "pntxtb", "fldinst", "bkmkstart", "bkmkend", "field",
    };
    return words.contains(word);
}

// One pass over the input into one document. m_in is a reference, so the bytes must outlive the
// object. read() makes a new Reader for each call, so the fonts and the decoder start fresh.
class Reader
{
public:
    Reader(const QByteArray &rtf, QTextDocument &document) : m_in(rtf), m_doc(document), m_cursor(&document) {}

    void run()
    {
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        m_stack.clear();
        m_state = GroupState();
        qsizetype i = 0;
        bool groupStart = false;
        while (i < m_in.size()) {
            const char c = m_in.at(i);
            if (c == '{') {
                // Bytes read so far belong to the outer state, so they are decoded before the
                // group can change it.
                flushBytes();
                m_stack.push_back(m_state);
                groupStart = true;
                ++i;
                continue;
            }
            if (c == '}') {
                flushBytes();
                // Done before the state is restored, since endFontName() acts only inside the font
                // table. It also completes a name written without its semicolon.
                endFontName();
                if (m_stack.size() <= 1) {
                    // Taken from the state here so that a last paragraph without text, which does
                    // not pass through addText(), still gets its own alignment. Anything after
                    // this brace is ignored.
                    m_blockAlignment = m_state.alignment;
                    break; // end of the document's group
                }
                m_state = m_stack.takeLast();
                groupStart = false;
                ++i;
                continue;
            }
            if (c == '\\') {
                i = controlSequence(i + 1, groupStart);
                groupStart = false;
                continue;
            }
            groupStart = false;
            // Raw line breaks only wrap the RTF source; breaks in the text are written as \par and
            // \line.
            if (c != '\r' && c != '\n')
                textByte(c);
            ++i;
        }
        flushBytes();
        flushText();
        applyAlignment();
    }

private:
    qsizetype controlSequence(qsizetype i, bool groupStart)
    {
        if (i >= m_in.size())
            return i;
        const char c = m_in.at(i);
        if (std::isalpha(uchar(c))) {
            const qsizetype start = i;
            while (i < m_in.size() && std::isalpha(uchar(m_in.at(i))))
                ++i;
            const QByteArray word = m_in.mid(start, i - start);
            bool hasParam = false;
            int param = 0;
            const qsizetype numStart = i;
            if (i < m_in.size() && (m_in.at(i) == '-' || std::isdigit(uchar(m_in.at(i))))) {
                ++i;
                while (i < m_in.size() && std::isdigit(uchar(m_in.at(i))))
                    ++i;
                param = m_in.mid(numStart, i - numStart).toInt(&hasParam);
            }
            // One space belongs to the control word; a second one is text.
            if (i < m_in.size() && m_in.at(i) == ' ')
                ++i;
            controlWord(word, hasParam, param, groupStart);
            return i;
        }
        if (c == '\'') {
            // Two hex digits give one byte of the code page. It goes to m_bytes, not straight into
            // the text, because a GBK character may span two bytes: \'d6\'d0 has to be decoded as
            // one.
            if (i + 2 < m_in.size()) {
                bool ok = false;
                const int byte = m_in.mid(i + 1, 2).toInt(&ok, 16);
                if (ok)
                    textByte(char(byte));
            }
            return i + 3;
        }
        if (c == '*') {
            // \* marks a destination that readers may ignore, so the rest of the group is dropped.
            m_state.destination = Destination::Skip;
            return i + 1;
        }
        if (c == '\\' || c == '{' || c == '}') {
            textByte(c);
        } else if (c == '~') {
            textChar(QChar::Nbsp);
        } else if (c == '_') {
            textChar(u'-');
        } else if (c == '\r' || c == '\n') {
            // A backslash before a line break means the same as \par.
            paragraph();
        }
        return i + 1;
    }

    void controlWord(const QByteArray &word, bool hasParam, int param, bool groupStart)
    {
        if (m_state.destination == Destination::Skip)
            return;
        if (word == "u") {
            flushBytes();
            // Values above 32767 are written as negative numbers: -230 + 65536 is 65306 again.
            textChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
            m_pendingSkip = m_state.skipAfterUnicode;
            return;
        }
        if (word == "uc") {
            m_state.skipAfterUnicode = qMax(0, param);
            return;
        }
        // Bytes still waiting must get the format, destination and code page in force before this
        // word.
        flushBytes();
        if (word == "fonttbl") {
            m_state.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            m_state.destination = Destination::ColourTable;
            m_colours.clear();
            m_colourDefined = false;
        } else if (groupStart && isSkippedDestination(word)) {
            // Honoured only for the first word of a group. Nested groups inherit Skip with the
            // copied state, and the closing brace ends it.
            m_state.destination = Destination::Skip;
        } else if (word == "ansicpg") {
            // Page 936 is decoded as GBK. Pages not listed fall to windows-1252, and Latin1 takes
            // over where Qt has no decoder of the chosen name.
            m_decoder = QStringDecoder(param == 936 ? "GBK" : param == 950 ? "Big5" : param == 65001 ? "UTF-8"
                                                                                                    : "windows-1252");
            if (!m_decoder.isValid())
                m_decoder = QStringDecoder(QStringDecoder::Latin1);
        } else if (word == "deff") {
            m_defaultFont = param;
        } else if (m_state.destination == Destination::FontTable) {
            if (word == "f")
                m_fontNumber = param;
        } else if (m_state.destination == Destination::ColourTable) {
            if (word == "red") {
                m_colour.setRed(param);
                m_colourDefined = true;
            } else if (word == "green") {
                m_colour.setGreen(param);
                m_colourDefined = true;
            } else if (word == "blue") {
                m_colour.setBlue(param);
                m_colourDefined = true;
            }
        } else {
            formatWord(word, hasParam, param);
        }
    }

    void formatWord(const QByteArray &word, bool hasParam, int param)
    {
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        GroupState &s = m_state;
        if (word == "par") {
            paragraph();
        } else if (word == "line") {
            textChar(QChar::LineSeparator);
        } else if (word == "tab") {
            textChar(u'\t');
        } else if (word == "pard") {
            s.alignment = Qt::AlignLeft;
        } else if (word == "plain") {
            const GroupState keep = s;
            s = GroupState();
            s.destination = keep.destination;
            s.skipAfterUnicode = keep.skipAfterUnicode;
            s.alignment = keep.alignment;
        } else if (word == "ql") {
            s.alignment = Qt::AlignLeft;
        } else if (word == "qc") {
            s.alignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            s.alignment = Qt::AlignRight;
        } else if (word == "qj") {
            s.alignment = Qt::AlignJustify;
        } else if (word == "f") {
            s.font = param;
        } else if (word == "fs") {
            s.halfPoints = param > 0 ? param : 24;
        } else if (word == "b") {
            s.bold = on;
        } else if (word == "i") {
            s.italic = on;
        } else if (word == "ul") {
            s.underline = on;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "strike") {
            s.strike = on;
        } else if (word == "cf") {
            s.colour = param;
        }
    }

    // One character after \uN stands in for it in readers without \u.
    bool consumeSkipped()
    {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    void textByte(char c)
    {
        if (consumeSkipped())
            return;
        if (m_state.destination == Destination::ColourTable) {
            if (c == ';') { // ends a colour entry
                // An entry without components, such as the empty first one, is stored as an
                // invalid colour so that later entries keep their numbers. The next entry starts
                // from black, so a component left out counts as 0.
                m_colours << (m_colourDefined ? m_colour : QColor());
                m_colour = QColor(0, 0, 0);
                m_colourDefined = false;
            }
            return;
        }
        if (m_state.destination == Destination::Skip)
            return;
        m_bytes += c;
    }

    void textChar(QChar c)
    {
        if (m_state.destination == Destination::Skip || m_state.destination == Destination::ColourTable)
            return;
        // Bytes before this character are decoded first, to keep the order of the text.
        flushBytes();
        addText(QString(c));
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        addText(m_decoder.decode(bytes));
    }

    void addText(const QString &text)
    {
        if (m_state.destination == Destination::FontTable) {
            for (const QChar c : text) {
                if (c == u';')
                    endFontName();
                else
                    m_fontName += c;
            }
            return;
        }
        // Pieces of equal format are joined into one insertion; a change of format first writes
        // out what is pending.
        const QTextCharFormat format = currentFormat();
        if (format != m_pendingFormat)
            flushText();
        m_pendingFormat = format;
        m_pending += text;
        m_blockAlignment = m_state.alignment;
    }

    void endFontName()
    {
        if (m_state.destination != Destination::FontTable)
            return;
        const QString name = m_fontName.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty())
            m_fonts.insert(m_fontNumber, name);
        m_fontName.clear();
    }

    QTextCharFormat currentFormat() const
    {
        QTextCharFormat f;
        // A number absent from the font table leaves the family unset, and the document's default
        // font applies.
        const int font = m_state.font >= 0 ? m_state.font : m_defaultFont;
        if (m_fonts.contains(font))
            f.setFontFamilies({m_fonts.value(font)});
        f.setFontPointSize(m_state.halfPoints / 2.0);
        f.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_state.italic);
        f.setFontUnderline(m_state.underline);
        f.setFontStrikeOut(m_state.strike);
        // Entry 0 of the colour table is usually empty: the automatic colour.
        if (m_state.colour >= 0 && m_state.colour < m_colours.size() && m_colours.at(m_state.colour).isValid())
            f.setForeground(m_colours.at(m_state.colour));
        return f;
    }

    void flushText()
    {
        if (m_pending.isEmpty())
            return;
        m_cursor.insertText(m_pending, m_pendingFormat);
        m_pending.clear();
    }

    void applyAlignment()
    {
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(m_blockAlignment);
        m_cursor.setBlockFormat(block);
    }

    void paragraph()
    {
        if (m_state.destination != Destination::Text)
            return;
        // The order matters: bytes become text, text goes into the current block, the block gets
        // its alignment, and only then is a new one opened. The new block starts with a plain
        // block format, so nothing carries over; its alignment is set when it ends in turn.
        flushBytes();
        flushText();
        m_blockAlignment = m_state.alignment;
        applyAlignment();
        m_cursor.insertBlock(QTextBlockFormat(), currentFormat());
    }

    const QByteArray &m_in;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    QList<GroupState> m_stack;
    GroupState m_state;
    QStringDecoder m_decoder{QStringDecoder::Latin1};
    QByteArray m_bytes;
    int m_pendingSkip = 0;
    QHash<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontNumber = -1;
    QString m_fontName;
    QList<QColor> m_colours;
    QColor m_colour{0, 0, 0};
    bool m_colourDefined = false;
    QString m_pending;
    QTextCharFormat m_pendingFormat;
    Qt::Alignment m_blockAlignment = Qt::AlignLeft;
};

} // namespace

void read(const QByteArray &rtf, QTextDocument &document)
{
    Reader(rtf, document).run();
}

QString filePath(const QString &home)
{
    return QDir(home).filePath(u"note.rtf"_s);
}

// False means that there is no note file, and the document is left untouched; a file that exists
// but cannot be opened throws.
bool load(const QString &home, QTextDocument &document)
{
    QFile file(filePath(home));
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"无法读取文件：%1（%2）"_s.arg(file.fileName(), file.errorString()));
    read(file.readAll(), document);
    return true;
}

// QSaveFile writes to a temporary file and puts it in place at commit(), so a failure leaves the
// earlier note as it was.
void save(const QString &home, const QTextDocument &document)
{
    QSaveFile file(filePath(home));
    if (!file.open(QIODevice::WriteOnly) || file.write(write(document)) < 0 || !file.commit())
        throw DbError(u"无法写入文件：%1（%2）"_s.arg(file.fileName(), file.errorString()));
}

} // namespace NoteRtf
