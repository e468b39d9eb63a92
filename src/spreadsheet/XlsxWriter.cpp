// The .xlsx writer, through libxlsxwriter.

#include "WorkbookFiles.h"
#include "WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>
#include <xlsxwriter.h>

namespace {

// The heading row counts too, so a sheet can hold at most 1048575 data rows.
constexpr qsizetype MaxRows = 1048576;
constexpr qsizetype MaxColumns = 16384;

// Closes the workbook on the ways out that skip the explicit close below. The workbook is declared
// after the temporary file, so it is closed first and the half-made file is removed afterwards.
struct WorkbookCloser
{
    void operator()(lxw_workbook *wb) const { workbook_close(wb); }
};

void check(const QString &path, lxw_error error)
{
    if (error != LXW_NO_ERROR)
        refuseWrite(path, QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

void writeXlsx(const QString &path, const SheetData &sheet)
{
    if (sheet.rows.size() + 1 > MaxRows)
        refuseWrite(path, QStringLiteral("表格共%1行，超过了.xlsx文件最多%2行的限制")
                              .arg(sheet.rows.size() + 1).arg(MaxRows));
    if (columnCount(sheet) > MaxColumns)
        refuseWrite(path, QStringLiteral("表格共%1列，超过了.xlsx文件最多%2列的限制")
                              .arg(columnCount(sheet)).arg(MaxColumns));

    // Written beside the target first, so a failure leaves an older file intact.
    QTemporaryFile temp(QFileInfo(path).absolutePath() + QStringLiteral("/.pelora-XXXXXX.xlsx"));
    if (!temp.open())
        refuseWrite(path, temp.errorString());
    // Opening created the file and fixed its unique name. It is closed again because libxlsxwriter
    // opens it by name itself; the object still removes it on destruction.
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    lxw_workbook_options options{};
    // Large sheets are streamed row by row (inline strings) so memory stays flat.
    options.constant_memory = sheet.rows.size() > 20000;
    options.use_zip64 = 1;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(tempName.constData(), &options));
    if (!workbook)
        refuseWrite(path, QStringLiteral("无法创建文件"));
    lxw_worksheet *ws = workbook_add_worksheet(workbook.get(), validSheetName(sheet.name).toUtf8().constData());
    if (!ws)
        refuseWrite(path, QStringLiteral("无法创建工作表"));
    lxw_format *heading = workbook_add_format(workbook.get());
    format_set_bold(heading);
    lxw_format *required = workbook_add_format(workbook.get());
    format_set_bold(required);
    format_set_font_color(required, LXW_COLOR_RED);

    const QList<int> widths = columnWidths(sheet);
    for (qsizetype c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    for (qsizetype c = 0; c < sheet.headings.size(); ++c)
        check(path, worksheet_write_string(ws, 0, lxw_col_t(c), sheet.headings[c].toUtf8().constData(),
                                           sheet.requiredColumns.contains(int(c)) ? required : heading));
    // Rows go out in ascending order after heading row 0, as constant_memory requires: a row
    // already flushed can't be written again.
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (qsizetype c = 0; c < sheet.rows[r].size(); ++c) {
            const QVariant &v = sheet.rows[r][c];
            const lxw_col_t col = lxw_col_t(c);
            switch (cellKind(v)) {
            case CellKind::Empty:
                break;
            case CellKind::Number:
                check(path, worksheet_write_number(ws, row, col, cellNumber(v), nullptr));
                break;
            case CellKind::Boolean:
                check(path, worksheet_write_boolean(ws, row, col, v.toBool(), nullptr));
                break;
            case CellKind::Text:
                // A cell holds at most 32767 characters, and libxlsxwriter reports an error for
                // more. Longer text is therefore cut instead of failing the whole export; headings
                // aren't cut, so an overlong one is refused.
                check(path, worksheet_write_string(ws, row, col, cellText(v).left(32767).toUtf8().constData(), nullptr));
                break;
            }
        }
    }
    // The file is really assembled here, so this result must be checked. workbook_close also frees
    // the workbook, hence release() first, or the deleter would close it twice.
    const lxw_error closed = workbook_close(workbook.release());
    check(path, closed);
    // Both names are in one directory, so this is a plain rename and not a copy. When it fails,
    // the temporary file is still removed.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        refuseWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
    // The temporary name is gone after the rename, so nothing is left to remove.
    temp.setAutoRemove(false);
}
