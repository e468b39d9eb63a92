#include "WorkbookReader.h"
#include "WorkbookFiles.h"
#include "WorkbookFormats.h"
#include "WorkbookWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <memory>

namespace {

// Readers unpack only what they need, so the file size bounds little more
// than the zip's and the compound file's tables.
constexpr qint64 MaxWorkbookFileSize = 512LL * 1024 * 1024;

enum class Format { Xls, Xlsx };

Format formatOf(const QByteArray &head)
{
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Xls;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Format::Xlsx;
    if (head.isEmpty())
        refuseRead(QStringLiteral("文件是空的"));
    refuseRead(QStringLiteral("文件不是Excel工作簿（只能读取.xls和.xlsx文件）"));
}

// A workbook file, recognised by its first bytes before anything else of it
// is read: a text file or a huge file of another kind costs nothing.
struct WorkbookFile
{
    Format format;
    std::unique_ptr<QIODevice> device;

    explicit WorkbookFile(const QString &path)
    {
        auto file = std::make_unique<QFile>(path);
        if (!QFileInfo(path).isFile())
            refuseRead(QStringLiteral("文件“%1”不存在").arg(QFileInfo(path).fileName()));
        if (!file->open(QIODevice::ReadOnly))
            refuseRead(file->errorString());
        if (file->size() > MaxWorkbookFileSize)
            refuseRead(QStringLiteral("文件过大：不能超过%1MB").arg(MaxWorkbookFileSize / (1024 * 1024)));
        device = std::move(file);
        recognise();
    }
    explicit WorkbookFile(const QByteArray &bytes)
    {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        device = std::move(buffer);
        recognise();
    }

    QStringList sheetNames() const
    {
        return format == Format::Xls ? xlsSheetNames(*device) : xlsxSheetNames(*device);
    }
    SparseSheet read(const QString &sheetName) const
    {
        return format == Format::Xls ? readXlsSheet(*device, sheetName) : readXlsxSheet(*device, sheetName);
    }

private:
    void recognise()
    {
        const QByteArray head = device->read(8);
        format = formatOf(head);
        if (!device->seek(0))
            refuseRead(device->errorString());
    }
};

SheetTable toTable(SparseSheet &&sparse)
{
    SheetTable table;
    table.name = sparse.name;
    // The used range: the rows and columns between the first and last filled cells.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const SparseCell &c : sparse.cells) {
        top = std::min(top, c.row);
        left = std::min(left, c.column);
        bottom = std::max(bottom, c.row);
        right = std::max(right, c.column);
    }
    if (bottom < 0)
        return table;
    const qsizetype width = right - left + 1;
    const qsizetype height = bottom - top + 1;
    // The table holds every cell of the used range, filled or not.
    if (width * height > MaxSheetCells)
        refuseTooManyCells();
    QList<QList<QVariant>> grid(height, QList<QVariant>(width));
    while (!sparse.cells.empty()) {
        SparseCell &c = sparse.cells.front();
        grid[c.row - top][c.column - left] = std::move(c.value);
        sparse.cells.pop_front();
    }
    for (qsizetype c = 0; c < width; ++c) {
        const QString heading = cellText(grid[0][c]).trimmed();
        table.headings.append(heading.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : heading);
    }
    grid.removeFirst();
    table.values = std::move(grid);
    return table;
}

} // namespace

int SheetTable::columnOf(const QString &heading) const
{
    return int(headings.indexOf(heading.trimmed()));
}

QVariant SheetTable::value(int row, int column) const
{
    if (row < 0 || row >= values.size() || column < 0 || column >= values[row].size())
        return QVariant();
    return values[row][column];
}

QString SheetTable::rawText(int row, int column) const
{
    return cellText(value(row, column));
}

QString SheetTable::text(int row, int column) const
{
    return rawText(row, column).trimmed();
}

QString SheetTable::text(int row, const QString &heading) const
{
    return text(row, columnOf(heading));
}

QStringList sheetNames(const QString &path)
{
    return WorkbookFile(path).sheetNames();
}

SheetTable readSheet(const QString &path, const QString &sheetName)
{
    if (sheetName.isEmpty())
        refuseRead(QStringLiteral("没有指定工作表"));
    return toTable(WorkbookFile(path).read(sheetName));
}

SheetTable readFirstSheet(const QString &path)
{
    return toTable(WorkbookFile(path).read(QString()));
}

QString sheetNameForFile(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

SheetTable readSheetNamedAfterFile(const QString &path)
{
    return readSheet(path, sheetNameForFile(path));
}

SheetTable readSheetFromData(const QByteArray &data, const QString &sheetName)
{
    return toTable(WorkbookFile(data).read(sheetName));
}
