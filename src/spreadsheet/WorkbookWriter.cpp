#include "WorkbookWriter.h"
#include "WorkbookFiles.h"

#include "core/ValueText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

QString validSheetName(const QString &name)
{
    QString result;
    for (QChar c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
        result.append(c);
    }
    result = result.trimmed();
    while (result.startsWith(QLatin1Char('\'')))
        result.remove(0, 1);
    result.truncate(31);
    while (result.endsWith(QLatin1Char('\'')))
        result.chop(1);
    return result.isEmpty() ? QStringLiteral("Sheet1") : result;
}

QString cellText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Double && !std::isfinite(value.toDouble()))
        return QString();
    return valueText(value);
}

namespace {

bool startsFormula(QStringView text)
{
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

bool isPlainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

} // namespace

QString csvText(const QString &text)
{
    if (text.startsWith(QLatin1Char('\'')) || (startsFormula(text) && !isPlainNumber(text)))
        return QLatin1Char('\'') + text;
    return text;
}

QString textOfCsvField(const QString &field)
{
    const QStringView rest = QStringView(field).mid(1);
    if (field.startsWith(QLatin1Char('\'')) && (startsFormula(rest) || rest.startsWith(u'\'')))
        return rest.toString();
    return field;
}

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void appendCsvLine(QString &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out.append(QLatin1Char(','));
        out.append(csvField(fields[i]));
    }
    out.append(QStringLiteral("\r\n"));
}

} // namespace

void writeCsv(const QString &path, const SheetData &sheet)
{
    QString out;
    appendCsvLine(out, sheet.headings);
    for (const QList<QVariant> &row : sheet.rows) {
        QStringList fields;
        for (const QVariant &v : row)
            fields.append(v.typeId() == QMetaType::QString ? csvText(v.toString()) : cellText(v));
        appendCsvLine(out, fields);
    }
    saveWorkbookBytes(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

void writeWorkbook(const QString &path, const SheetData &sheet)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        writeXls(path, sheet);
    else if (suffix == QLatin1String("xlsx"))
        writeXlsx(path, sheet);
    else if (suffix == QLatin1String("csv"))
        writeCsv(path, sheet);
    else
        refuseWrite(path, QStringLiteral("不支持该文件类型，只能保存为.xls、.xlsx或.csv文件"));
}
