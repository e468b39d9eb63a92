/*
 * Turns a path or a block of bytes into one SheetTable held in memory, reads cells of that table
 * as bounded numbers, and words the messages an import shows. Both readers choose CSV by extension
 * and the workbook reader otherwise, and the Refusal that ends a read passes through
 * refuseUnreadable, so the user sees the same opening text with the reason below it. The two
 * numberCell overloads share one parser: one reports a bad cell through a string, the other throws
 * with the cell's place.
 */
#include "ImportSheet.h"

#include "CsvReader.h"

#include "core/Errors.h"
#include "spreadsheet/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isCsv(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void refuseUnreadable(const Refusal &reason)
{
    throw Refusal(notAWorkbookText() + QStringLiteral("\n\n") + reason.text());
}

QString baseName(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

} // namespace

QString notAWorkbookText()
{
    return QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
}

SheetTable readImportSheet(const QString &path, SheetChoice choice)
{
    try {
        if (isCsv(path)) {
            QFile f(path);
            if (!QFileInfo(path).isFile())
                throw Refusal(QStringLiteral("无法读取该CSV文件：文件“%1”不存在").arg(QFileInfo(path).fileName()));
            // The size is tested before readAll, which takes the whole file into memory; exactly
            // 64 MiB still passes.
            if (QFileInfo(path).size() > 64LL * 1024 * 1024)
                throw Refusal(QStringLiteral("无法读取该CSV文件：文件过大"));
            if (!f.open(QIODevice::ReadOnly))
                throw Refusal(QStringLiteral("无法读取该CSV文件：") + f.errorString());
            return readCsv(f.readAll(), baseName(path));
        }
        if (choice == SheetChoice::NamedAfterFile) {
            // Our own goods export names its sheet after the list, not the
            // file: such a workbook is read from its first sheet.
            const QString wanted = sheetNameForFile(path);
            if (sheetNames(path).contains(wanted))
                return readSheet(path, wanted);
        }
        return readFirstSheet(path);
    } catch (const Refusal &e) {
        refuseUnreadable(e);
    }
}

SheetTable readImportSheetFromData(const QByteArray &bytes, const QString &fileName, SheetChoice choice)
{
    try {
        if (isCsv(fileName))
            return readCsv(bytes, baseName(fileName));
        if (choice == SheetChoice::NamedAfterFile) {
            try {
                // The named sheet is simply tried here. Its Refusal is dropped, whatever the
                // cause, and the first sheet is read instead; if that fails too, the second reason
                // is the one reported.
                return readSheetFromData(bytes, baseName(fileName));
            } catch (const Refusal &) {
            }
        }
        return readSheetFromData(bytes);
    } catch (const Refusal &e) {
        refuseUnreadable(e);
    }
}

QString cellPlace(int dataRow, int column, const QString &columnName)
{
    // Data row 1 and column 6 become row 3 and column 7: the heading row and counting from 1 add
    // two to the row, while the column gains one.
    return QStringLiteral("第%1行第%2列（%3）").arg(sheetRowNumber(dataRow)).arg(column + 1).arg(columnName);
}

// Blank and bad cells both return nothing. The caller tells them apart by `problem`, which is
// written only for a bad cell and so must be empty on entry.
std::optional<Decimal> numberCell(const SheetTable &sheet, int dataRow, int column, QString *problem)
{
    const QString text = sheet.text(dataRow, column);
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> d = Decimal::parse(text);
    QString shown = text.left(20);
    if (text.size() > 20)
        shown += QStringLiteral("…");
    // A number too large for the columns (1e308) is out of range, not "not a number".
    bool isNumber = false;
    const double asDouble = text.trimmed().toDouble(&isNumber);
    isNumber = isNumber && qIsFinite(asDouble);
    if (!d && !isNumber) {
        *problem = QStringLiteral("“%1”不是有效的数字").arg(shown);
        return std::nullopt;
    }
    // The limit itself is accepted: 99999999 and -99999999 pass, 100000000 does not. A finite
    // number that Decimal could not parse ends here too.
    if (!d || d->abs() > Decimal::fromUnits(MaxImportWhole * Decimal::Scale)) {
        *problem = QStringLiteral("“%1”超出可导入的范围（绝对值不能大于%2）").arg(shown).arg(MaxImportWhole);
        return std::nullopt;
    }
    return d;
}

std::optional<Decimal> numberCell(const SheetTable &sheet, int dataRow, int column, const QString &columnName)
{
    QString problem;
    const std::optional<Decimal> d = numberCell(sheet, dataRow, column, &problem);
    if (!problem.isEmpty())
        throw Refusal(cellPlace(dataRow, column, columnName) + QStringLiteral("的") + problem
                      + QStringLiteral("，不能进行导入操作！"));
    return d;
}

QString summaryMessage(const ImportSummary &s, bool withNotSelected)
{
    QString text = QStringLiteral("导入完毕\r\n\r\n共") + QString::number(s.rows) + QStringLiteral("条记录")
                   + QStringLiteral("\r\n\r\n") + QStringLiteral("成功导入") + QString::number(s.imported)
                   + QStringLiteral("条") + QStringLiteral("\r\n\r\n") + QStringLiteral("失败")
                   + QString::number(s.failed) + QStringLiteral("条");
    if (withNotSelected)
        text += QStringLiteral("\r\n\r\n") + QStringLiteral("取消导入") + QString::number(s.notSelected)
                + QStringLiteral("条");
    return text;
}
