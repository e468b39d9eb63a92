#include "CsvReader.h"

#include "core/Errors.h"
#include "spreadsheet/WorkbookFormats.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QStringDecoder>

namespace {

[[noreturn]] void refuseCsv(const QString &reason)
{
    throw Refusal(QStringLiteral("无法读取该CSV文件：") + reason);
}

QString lineText(qsizetype line)
{
    return QStringLiteral("第%1行").arg(line);
}

// Splits the text into records of fields; a quoted field may hold commas,
// quotes (doubled) and line breaks.
QList<QStringList> records(const QString &text)
{
    QList<QStringList> out;
    QStringList fields;
    QString field;
    qsizetype line = 1;       // the line being read, for the refusals
    qsizetype recordLine = 1; // where the current record began
    qsizetype cells = 0;
    bool quoted = false;      // inside quotes
    bool wasQuoted = false;   // the current field was a quoted one
    const qsizetype n = text.size();
    auto endField = [&] {
        if (++cells > MaxSheetCells)
            refuseTooManyCells();
        fields.append(field);
        field.clear();
        wasQuoted = false;
    };
    auto endRecord = [&] {
        endField();
        // A line with nothing on it is not a record (a trailing line end).
        if (!(fields.size() == 1 && fields.first().isEmpty()))
            out.append(fields);
        fields.clear();
        recordLine = line;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QChar(0))
            refuseCsv(lineText(line) + QStringLiteral("含有空字符，不是文本文件"));
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (!field.isEmpty() || wasQuoted)
                refuseCsv(lineText(line) + QStringLiteral("的引号位置不正确"));
            quoted = true;
            wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord();
        } else {
            if (wasQuoted)
                refuseCsv(lineText(line) + QStringLiteral("的引号之后还有文字"));
            field.append(c);
        }
    }
    if (quoted)
        refuseCsv(lineText(recordLine) + QStringLiteral("的引号没有结束，文件不完整"));
    if (!field.isEmpty() || !fields.isEmpty() || wasQuoted)
        endRecord();
    return out;
}

// Decodes with `encoding`; a null text when the bytes are not valid in it.
QString decodeStrictly(const QByteArray &bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

// The text of the file, its encoding judged from the bytes: a byte order
// mark names UTF-8 or UTF-16; without one, bytes that are valid UTF-8 are
// UTF-8, else GB18030 (which covers GBK), what spreadsheet programs on
// Chinese systems write by default.
QString decodedText(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        if (bytes.size() % 2 == 0)
            text = decodeStrictly(bytes, bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                        : QStringConverter::Utf16BE);
    } else {
        text = decodeStrictly(bytes, QStringConverter::Utf8);
        if (text.isNull() && !bytes.startsWith("\xEF\xBB\xBF")) {
            QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
            if (gb18030.isValid()) {
                text = gb18030(bytes);
                if (gb18030.hasError())
                    text = QString();
            }
        }
    }
    if (text.isNull())
        refuseCsv(QStringLiteral("文件不是UTF-8、UTF-16或GB18030（GBK）编码的文本"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

SheetTable readCsv(const QByteArray &bytes, const QString &name)
{
    if (bytes.size() > MaxPartBytes)
        refusePartTooLarge();
    if (bytes.isEmpty())
        refuseCsv(QStringLiteral("文件是空的"));
    QString text = decodedText(bytes);
    if (text.size() > MaxTextCharacters)
        refuseTooMuchText();

    QList<QStringList> rows = records(text);
    SheetTable table;
    table.name = name;
    if (rows.isEmpty())
        return table;
    const QStringList headings = rows.takeFirst();
    for (qsizetype c = 0; c < headings.size(); ++c) {
        const QString h = headings.at(c).trimmed();
        table.headings.append(h.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : h);
    }
    table.values.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &fields = rows.at(r);
        if (fields.size() > headings.size())
            refuseCsv(QStringLiteral("第%1条记录有%2列，多于标题行的%3列")
                          .arg(r + 2)
                          .arg(fields.size())
                          .arg(headings.size()));
        QList<QVariant> row;
        row.reserve(headings.size());
        for (const QString &f : fields)
            row.append(f.isEmpty() ? QVariant() : QVariant(textOfCsvField(f)));
        while (row.size() < headings.size())
            row.append(QVariant());
        table.values.append(row);
    }
    return table;
}
