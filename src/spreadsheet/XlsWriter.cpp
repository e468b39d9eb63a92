// The .xls writer: one worksheet in BIFF8, the format of Excel 97-2003,
// inside a compound file.

#include "CompoundFile.h"
#include "WorkbookFiles.h"
#include "WorkbookWriter.h"

#include <QHash>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

constexpr int MaxRecordData = 8224;
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
constexpr int MaxTextLength = 32767;

// Indexes of the cell formats written below.
constexpr quint16 XfCell = 15;
constexpr quint16 XfHeading = 16;
constexpr quint16 XfRequiredHeading = 17;

class Biff
{
public:
    QByteArray data;

    qsizetype size() const { return data.size(); }
    void record(quint16 id, const QByteArray &body)
    {
        Q_ASSERT(body.size() <= MaxRecordData);
        QByteArray head(4, '\0');
        qToLittleEndian(id, head.data());
        qToLittleEndian(quint16(body.size()), head.data() + 2);
        data.append(head);
        data.append(body);
    }
};

// Little-endian field builder for record bodies.
class Body
{
public:
    QByteArray bytes;

    Body &u8(quint8 v)
    {
        bytes.append(char(v));
        return *this;
    }
    Body &u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
        return *this;
    }
    Body &u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Body &f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        bytes.append(b, 8);
        return *this;
    }
    Body &utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    operator QByteArray() const { return bytes; }
};

bool needsWideChars(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

void appendChars(QByteArray &out, const QString &s, qsizetype from, qsizetype count, bool wide)
{
    for (qsizetype i = from; i < from + count; ++i) {
        const quint16 c = s.at(i).unicode();
        out.append(char(c & 0xFF));
        if (wide)
            out.append(char(c >> 8));
    }
}

QByteArray bof(quint16 kind)
{
    return Body().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(6);
}

QByteArray font(bool bold, quint16 colour)
{
    const QString name = QStringLiteral("宋体");
    Body b;
    b.u16(220).u16(0).u16(colour).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0x86).u8(0);
    b.u8(quint8(name.size())).u8(1).utf16(name);
    return b;
}

QByteArray xf(quint16 fontIndex, quint16 typeAndParent, quint8 usedAttributes)
{
    return Body()
        .u16(fontIndex)
        .u16(0) // General number format
        .u16(typeAndParent)
        .u8(0x20) // aligned to the bottom
        .u8(0)
        .u8(0)
        .u8(usedAttributes)
        .u32(0)
        .u32(0)
        .u16(0x20C0); // default pattern colours
}

class SharedStrings
{
public:
    quint32 indexOf(const QString &text)
    {
        ++references;
        const auto it = index.constFind(text);
        if (it != index.constEnd())
            return *it;
        const quint32 i = quint32(strings.size());
        strings.append(text);
        index.insert(text, i);
        return i;
    }

    // The SST record, continued in CONTINUE records past the record size
    // limit, then the EXTSST index into it.
    void write(Biff &biff) const
    {
        const quint16 perBucket = quint16(std::max<qsizetype>(8, strings.size() / 128 + 1));
        Body ext;
        ext.u16(perBucket);
        QByteArray rec = Body().u32(references).u32(quint32(strings.size()));
        bool first = true;
        auto flush = [&] {
            biff.record(first ? 0x00FC : 0x003C, rec);
            first = false;
            rec.clear();
        };
        for (qsizetype i = 0; i < strings.size(); ++i) {
            const QString &s = strings[i];
            const bool wide = needsWideChars(s);
            const int charSize = wide ? 2 : 1;
            // The length and flags may not be split from the first character.
            if (rec.size() + 3 + (s.isEmpty() ? 0 : charSize) > MaxRecordData)
                flush();
            if (i % perBucket == 0)
                ext.u32(quint32(biff.size() + 4 + rec.size())).u16(quint16(4 + rec.size())).u16(0);
            rec.append(Body().u16(quint16(s.size())).u8(wide ? 1 : 0));
            qsizetype pos = 0;
            while (pos < s.size()) {
                const qsizetype room = (MaxRecordData - rec.size()) / charSize;
                if (room == 0) {
                    flush();
                    rec.append(char(wide ? 1 : 0)); // a continued string restates its flags
                    continue;
                }
                const qsizetype take = std::min(room, s.size() - pos);
                appendChars(rec, s, pos, take, wide);
                pos += take;
            }
        }
        flush();
        biff.record(0x00FF, ext);
    }

private:
    QStringList strings;
    QHash<QString, quint32> index;
    quint32 references = 0;
};

struct Cell
{
    CellKind kind = CellKind::Empty;
    quint32 sst = 0;
    double number = 0;
    bool boolean = false;
};

Cell toCell(const QVariant &v, SharedStrings &sst)
{
    Cell c;
    c.kind = cellKind(v);
    if (c.kind == CellKind::Number)
        c.number = cellNumber(v);
    else if (c.kind == CellKind::Boolean)
        c.boolean = v.toBool();
    else if (c.kind == CellKind::Text)
        c.sst = sst.indexOf(cellText(v).left(MaxTextLength));
    return c;
}

QByteArray workbookStream(const SheetData &sheet)
{
    // Cells first, so the shared strings are known before the globals.
    SharedStrings sst;
    QList<QList<Cell>> grid;
    grid.reserve(sheet.rows.size() + 1);
    QList<Cell> headingRow;
    for (const QString &h : sheet.headings)
        headingRow.append(toCell(h, sst));
    grid.append(headingRow);
    for (const QList<QVariant> &row : sheet.rows) {
        QList<Cell> cells;
        cells.reserve(row.size());
        for (const QVariant &v : row)
            cells.append(toCell(v, sst));
        grid.append(cells);
    }
    int columns = 0;
    for (const QList<Cell> &row : grid)
        columns = std::max(columns, int(row.size()));

    Biff biff;
    biff.record(0x0809, bof(0x0005));
    biff.record(0x00E1, Body().u16(0x04B0)); // INTERFACEHDR
    biff.record(0x00C1, Body().u16(0));      // MMS
    biff.record(0x00E2, QByteArray());       // INTERFACEEND
    biff.record(0x0042, Body().u16(0x04B0)); // CODEPAGE: UTF-16
    biff.record(0x0161, Body().u16(0));      // DSF
    biff.record(0x013D, Body().u16(1));      // TABID
    biff.record(0x0019, Body().u16(0));      // WINDOWPROTECT
    biff.record(0x0012, Body().u16(0));      // PROTECT
    biff.record(0x0013, Body().u16(0));      // PASSWORD
    biff.record(0x003D, Body().u16(0x0168).u16(0x001E).u16(0x3FCF).u16(0x2A4E)
                            .u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258)); // WINDOW1
    biff.record(0x0040, Body().u16(0));      // BACKUP
    biff.record(0x008D, Body().u16(0));      // HIDEOBJ
    biff.record(0x0022, Body().u16(0));      // DATEMODE: 1900
    biff.record(0x000E, Body().u16(1));      // PRECISION
    biff.record(0x00DA, Body().u16(0));      // BOOKBOOL
    // Fonts 0-3 (index 4 does not exist in BIFF), 5 bold, 6 bold red.
    for (int i = 0; i < 4; ++i)
        biff.record(0x0031, font(false, 0x7FFF));
    biff.record(0x0031, font(true, 0x7FFF));
    biff.record(0x0031, font(true, 0x000A));
    // The 15 style formats Excel expects, then the cell formats.
    biff.record(0x00E0, xf(0, 0xFFF5, 0x00));
    for (quint16 fontIndex : {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        biff.record(0x00E0, xf(fontIndex, 0xFFF5, 0xF4));
    biff.record(0x00E0, xf(0, 0x0001, 0x00));
    biff.record(0x00E0, xf(5, 0x0001, 0xF8));
    biff.record(0x00E0, xf(6, 0x0001, 0xF8));
    biff.record(0x0293, Body().u16(0x8000).u8(0).u8(0xFF)); // STYLE "Normal"
    biff.record(0x0160, Body().u16(1));                     // USESELFS
    const QString name = validSheetName(sheet.name);
    const qsizetype sheetOffsetAt = biff.size() + 4;
    biff.record(0x0085, Body().u32(0).u8(0).u8(0).u8(quint8(name.size())).u8(1).utf16(name)); // BOUNDSHEET
    biff.record(0x008C, Body().u16(86).u16(86));                                               // COUNTRY
    sst.write(biff);
    biff.record(0x000A, QByteArray());

    qToLittleEndian(quint32(biff.size()), biff.data.data() + sheetOffsetAt);
    biff.record(0x0809, bof(0x0010));
    biff.record(0x000D, Body().u16(1));   // CALCMODE
    biff.record(0x000C, Body().u16(100)); // CALCCOUNT
    biff.record(0x000F, Body().u16(1));   // REFMODE
    biff.record(0x0011, Body().u16(0));   // ITERATION
    biff.record(0x0010, Body().f64(0.001));
    biff.record(0x005F, Body().u16(1));         // SAVERECALC
    biff.record(0x0225, Body().u16(0).u16(0x0113)); // DEFAULTROWHEIGHT
    biff.record(0x0081, Body().u16(0x04C1));    // WSBOOL
    biff.record(0x0055, Body().u16(8));         // DEFCOLWIDTH
    const QList<int> widths = columnWidths(sheet);
    for (int c = 0; c < widths.size(); ++c)
        biff.record(0x007D, Body().u16(c).u16(c).u16(quint16(widths[c] * 256 + 180)).u16(XfCell).u16(0).u16(0)); // COLINFO
    const bool empty = columns == 0;
    biff.record(0x0200, Body().u32(0).u32(empty ? 0 : quint32(grid.size())).u16(0)
                            .u16(quint16(columns)).u16(0)); // DIMENSIONS
    // Rows in blocks of 32: the ROW records of a block, then its cells.
    for (qsizetype block = 0; block < grid.size(); block += 32) {
        const qsizetype end = std::min<qsizetype>(grid.size(), block + 32);
        for (qsizetype r = block; r < end; ++r)
            if (!grid[r].isEmpty())
                biff.record(0x0208, Body().u16(quint16(r)).u16(0).u16(quint16(grid[r].size()))
                                        .u16(0x0113).u16(0).u16(0).u16(0x0100).u16(XfCell));
        for (qsizetype r = block; r < end; ++r) {
            for (qsizetype c = 0; c < grid[r].size(); ++c) {
                const Cell &cell = grid[r][c];
                const quint16 format = r > 0 ? XfCell
                                       : sheet.requiredColumns.contains(int(c)) ? XfRequiredHeading
                                                                                 : XfHeading;
                Body b;
                b.u16(quint16(r)).u16(quint16(c)).u16(format);
                switch (cell.kind) {
                case CellKind::Empty:
                    continue;
                case CellKind::Text:
                    biff.record(0x00FD, b.u32(cell.sst)); // LABELSST
                    break;
                case CellKind::Number:
                    biff.record(0x0203, b.f64(cell.number)); // NUMBER
                    break;
                case CellKind::Boolean:
                    biff.record(0x0205, b.u8(cell.boolean ? 1 : 0).u8(0)); // BOOLERR
                    break;
                }
            }
        }
    }
    biff.record(0x023E, Body().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0)); // WINDOW2
    biff.record(0x000A, QByteArray());
    return biff.data;
}

} // namespace

void writeXls(const QString &path, const SheetData &sheet)
{
    if (sheet.rows.size() + 1 > MaxRows)
        refuseWrite(path, QStringLiteral("表格共%1行，超过了.xls文件最多%2行的限制，请保存为.xlsx文件")
                              .arg(sheet.rows.size() + 1).arg(MaxRows));
    const qsizetype columns = columnCount(sheet);
    if (columns > MaxColumns)
        refuseWrite(path, QStringLiteral("表格共%1列，超过了.xls文件最多%2列的限制，请保存为.xlsx文件")
                              .arg(columns).arg(MaxColumns));
    saveWorkbookBytes(path, buildCompoundFile({{QStringLiteral("Workbook"), workbookStream(sheet)}}));
}
