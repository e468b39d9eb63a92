// Reading .xls workbooks through freexl.

#include "WorkbookFiles.h"
#include "WorkbookFormats.h"

#include <QFile>
#include <freexl.h>

namespace {

class XlsFile
{
public:
    explicit XlsFile(const QString &path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (rc != FREEXL_OK)
            fail(rc);
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            refuseRead(QStringLiteral("文件设有密码保护，请在Excel中取消密码后再试"));
    }
    ~XlsFile()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

    QStringList sheetNames() const
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            refuseRead(QStringLiteral("文件已损坏"));
        QStringList names;
        for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
            const char *name = nullptr;
            const int rc = freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name);
            if (rc != FREEXL_OK)
                fail(rc);
            names.append(name ? QString::fromUtf8(name) : QString());
        }
        return names;
    }

    SparseSheet read(int index, const QString &name) const
    {
        int rc = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
        if (rc != FREEXL_OK)
            fail(rc);
        unsigned int rows = 0;
        unsigned short columns = 0;
        rc = freexl_worksheet_dimensions(m_handle, &rows, &columns);
        if (rc != FREEXL_OK)
            fail(rc);
        SparseSheet sheet;
        sheet.name = name;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                rc = freexl_get_cell_value(m_handle, r, c, &cell);
                if (rc != FREEXL_OK)
                    fail(rc);
                QVariant value;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = double(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = cell.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (cell.value.text_value && *cell.value.text_value)
                        value = QString::fromUtf8(cell.value.text_value);
                    break;
                default:
                    break;
                }
                if (!value.isValid())
                    continue;
                if (sheet.cells.size() >= MaxSheetCells)
                    refuseRead(QStringLiteral("表格过大"));
                sheet.cells.append({int(r), int(c), value});
            }
        }
        return sheet;
    }

private:
    [[noreturn]] static void fail(int rc)
    {
        switch (rc) {
        case FREEXL_FILE_NOT_FOUND:
            refuseRead(QStringLiteral("文件不存在或不能打开"));
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
            refuseRead(QStringLiteral("文件不是Excel工作簿"));
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
            refuseRead(QStringLiteral("文件中没有Excel 97-2003工作簿数据（文件可能设有密码保护）"));
        case FREEXL_INSUFFICIENT_MEMORY:
            refuseRead(QStringLiteral("内存不足"));
        default:
            refuseRead(QStringLiteral("文件已损坏或不完整（错误%1）").arg(rc));
        }
    }

    const void *m_handle = nullptr;
};

} // namespace

QStringList xlsSheetNames(const QString &path)
{
    return XlsFile(path).sheetNames();
}

SparseSheet readXlsSheet(const QString &path, const QString &sheetName)
{
    XlsFile file(path);
    const QStringList names = file.sheetNames();
    const int index = findSheet(names, sheetName);
    return file.read(index, names[index]);
}
