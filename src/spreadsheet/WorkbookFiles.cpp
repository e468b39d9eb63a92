/*
 * Holds what reading and writing workbooks have in common: saving the finished bytes, reporting
 * failures, and interpreting sheet data. The refuse functions all end in a thrown Refusal with a
 * message for the user, so code after such a call is not reached. For output, cellKind decides how
 * a value is stored, cellNumber supplies its number and columnWidths sizes the columns; findSheet
 * picks the sheet to read.
 */
#include "WorkbookFiles.h"

#include "SheetData.h"
#include "WorkbookFormats.h"
#include "WorkbookWriter.h"

#include "core/Decimal.h"
#include "core/Errors.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

void saveWorkbookBytes(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure before
    // that leaves an existing workbook as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        refuseWrite(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        refuseWrite(path, file.errorString());
    if (!file.commit())
        refuseWrite(path, file.errorString());
}

void refuseWrite(const QString &path, const QString &reason)
{
    throw Refusal(QStringLiteral("无法保存文件“%1”：%2").arg(QFileInfo(path).fileName(), reason));
}

void refuseRead(const QString &reason)
{
    throw Refusal(QStringLiteral("无法读取该Excel文件：") + reason);
}

namespace {

// Limits are stated as a user reads numbers: "1,000,000".
QString grouped(qint64 n)
{
    // The locale is fixed so that the grouping does not change with the user's system.
    return QLocale(QLocale::English).toString(n);
}

} // namespace

void refusePartTooLarge()
{
    refuseRead(QStringLiteral("工作簿过大：解压后的单个部分不能超过%1MB").arg(MaxPartBytes / (1024 * 1024)));
}

void refuseTooManyCells()
{
    refuseRead(QStringLiteral("工作表过大：一次最多读取%1个单元格").arg(grouped(MaxSheetCells)));
}

void refuseTooMuchText()
{
    refuseRead(QStringLiteral("工作簿中的文字过多：一次最多读取%1个字符").arg(grouped(MaxTextCharacters)));
}

void refuseTextTooLong()
{
    refuseRead(QStringLiteral("工作簿中的文字过长：单段文字不能超过1MB"));
}

// Rows may be longer than the headings, so the widest of them all counts.
qsizetype columnCount(const SheetData &sheet)
{
    qsizetype columns = sheet.headings.size();
    for (const QList<QVariant> &row : sheet.rows)
        columns = std::max(columns, row.size());
    return columns;
}

namespace {

// CJK and other wide characters take two columns of width.
int displayWidth(const QString &text)
{
    int width = 0;
    for (QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

} // namespace

// Widths are estimated from the heading and at most the first 200 rows, then held between 8 and
// 50. A heading of four Chinese characters measures 8 and gets 10; a longer cell text can widen
// that.
QList<int> columnWidths(const SheetData &sheet)
{
    QList<int> widths;
    const qsizetype sample = std::min<qsizetype>(sheet.rows.size(), 200);
    for (qsizetype c = 0; c < columnCount(sheet); ++c) {
        int width = c < sheet.headings.size() ? displayWidth(sheet.headings[c]) + 2 : 0;
        for (qsizetype r = 0; r < sample; ++r)
            if (c < sheet.rows[r].size())
                width = std::max(width, displayWidth(cellText(sheet.rows[r][c])) + 1);
        widths.append(std::clamp(width, 8, 50));
    }
    return widths;
}

// Null is tested before the type, since a null QVariant can still carry one. Types not listed fall
// to the default branch, where a Decimal is a number and the rest are judged by their text, an
// empty one giving an empty cell.
CellKind cellKind(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return CellKind::Empty;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Excel has no cell for infinities and NaN: such a cell stays empty.
        return std::isfinite(value.toDouble()) ? CellKind::Number : CellKind::Empty;
    case QMetaType::Bool:
        return CellKind::Boolean;
    default:
        if (isDecimal(value))
            return CellKind::Number;
        return cellText(value).isEmpty() ? CellKind::Empty : CellKind::Text;
    }
}

double cellNumber(const QVariant &value)
{
    // A Decimal from its exact text: the double nearest to it, which is what
    // the file's number holds (and shows again as the same decimal).
    if (isDecimal(value))
        return value.value<Decimal>().toString().toDouble();
    return value.toDouble();
}

// An empty name selects the first sheet; otherwise the name must match exactly, including case. A
// missing sheet throws, so the returned index is always valid for names.
int findSheet(const QStringList &names, const QString &sheetName)
{
    if (names.isEmpty())
        refuseRead(QStringLiteral("工作簿中没有工作表"));
    const int index = sheetName.isEmpty() ? 0 : int(names.indexOf(sheetName));
    if (index < 0)
        refuseRead(QStringLiteral("工作簿中没有名为“%1”的工作表").arg(sheetName));
    return index;
}
