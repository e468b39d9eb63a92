// Reading .xls workbooks (BIFF8 in a compound file). Every length and offset
// taken from the file is checked against the data it points into, so a
// damaged or crafted file is refused rather than read out of bounds.

#include "CellFormats.h"
#include "WorkbookFiles.h"
#include "WorkbookFormats.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <cmath>
#include <cstring>

// GCC cannot see that Bytes::ptr() throws before an out-of-range read and
// warns about QByteArray's one-byte empty buffer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

namespace {

[[noreturn]] void corrupt()
{
    refuseRead(QStringLiteral("文件已损坏或不完整"));
}

// Bounds-checked little-endian reads over a byte array.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data, qsizetype from = 0, qsizetype size = -1)
        : m_data(data), m_from(from), m_size(size < 0 ? data.size() - from : size)
    {
        if (from < 0 || m_size < 0 || from + m_size > data.size())
            corrupt();
    }
    qsizetype size() const { return m_size; }
    quint8 u8(qsizetype at) const { return quint8(*ptr(at, 1)); }
    quint16 u16(qsizetype at) const { return quint16(u8(at) | u8(at + 1) << 8); }
    quint32 u32(qsizetype at) const { return u16(at) | quint32(u16(at + 2)) << 16; }
    double f64(qsizetype at) const
    {
        const quint64 bits = u32(at) | quint64(u32(at + 4)) << 32;
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    const char *ptr(qsizetype at, qsizetype n) const
    {
        if (at < 0 || n < 0 || at + n > m_size)
            corrupt();
        return m_data.constData() + m_from + at;
    }

private:
    const QByteArray &m_data;
    qsizetype m_from;
    qsizetype m_size;
};

// --- the compound file -------------------------------------------------------

constexpr quint32 EndOfChain = 0xFFFFFFFE;
// A directory holds a handful of entries; this many is a damaged file.
constexpr qsizetype MaxDirectoryEntries = 100000;

// Reads sectors from the file as the chains ask for them: only the tables
// and the one stream wanted are ever held in memory.
class CompoundFileReader
{
public:
    explicit CompoundFileReader(QIODevice &file)
        : m_file(file), m_fileSize(file.size())
    {
        if (m_fileSize < 512)
            corrupt();
        m_header = readAt(0, 512);
        const Bytes h(m_header);
        const int shift = h.u16(0x1E);
        if (shift != 9 && shift != 12)
            corrupt();
        m_sectorSize = 1 << shift;
        m_miniCutoff = h.u32(0x38);
        const qsizetype sectorCount = (m_fileSize + m_sectorSize - 1) / m_sectorSize;

        // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors.append(h.u32(0x4C + 4 * i));
        quint32 difat = h.u32(0x44);
        QSet<quint32> seen;
        while (difat < EndOfChain - 2) {
            if (seen.contains(difat) || seen.size() > sectorCount)
                corrupt();
            seen.insert(difat);
            const QByteArray data = sectors(difat, 1);
            const Bytes s(data);
            const int ids = m_sectorSize / 4 - 1;
            for (int i = 0; i < ids; ++i)
                fatSectors.append(s.u32(4 * i));
            difat = s.u32(4 * ids);
        }
        const quint32 fatCount = std::min<quint32>(h.u32(0x2C), quint32(fatSectors.size()));
        if (fatCount > sectorCount)
            corrupt();
        for (quint32 i = 0; i < fatCount; ++i) {
            const QByteArray data = sectors(fatSectors[i], 1);
            const Bytes s(data);
            for (int k = 0; k < m_sectorSize / 4; ++k)
                m_fat.append(s.u32(4 * k));
        }

        const QByteArray dir = chain(h.u32(0x30), -1, MaxDirectoryEntries * 128);
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            const Bytes e(dir, at, 128);
            Entry entry;
            // The stored length counts the terminating null.
            const int nameChars = std::min<int>(e.u16(0x40), 64) / 2 - 1;
            for (int i = 0; i < nameChars; ++i)
                entry.name.append(QChar(char16_t(e.u16(2 * i))));
            entry.type = e.u8(0x42);
            entry.start = e.u32(0x74);
            entry.size = e.u32(0x78);
            // Files with 4096-byte sectors keep a 64-bit size.
            if (m_sectorSize == 4096)
                entry.size |= quint64(e.u32(0x7C)) << 32;
            m_entries.append(entry);
        }
        if (m_entries.isEmpty() || m_entries[0].type != 5)
            corrupt();
        m_miniFat = chain(h.u32(0x3C), -1, MaxPartBytes);
    }

    bool hasStream(const QString &name) const { return find(name) >= 0; }

    QByteArray stream(const QString &name)
    {
        const qsizetype i = find(name);
        if (i < 0)
            corrupt();
        const Entry &e = m_entries[i];
        // Refused on what the directory claims, before reading anything.
        if (e.size > quint64(MaxPartBytes))
            refusePartTooLarge();
        if (e.size >= m_miniCutoff)
            return chain(e.start, qint64(e.size), MaxPartBytes);
        // Small streams live in the mini stream, held by the root entry.
        // Its size is not trusted (writers differ); its chain is read whole.
        if (m_miniStream.isNull())
            m_miniStream = chain(m_entries[0].start, -1, MaxPartBytes);
        QList<quint32> miniFat;
        const Bytes mf(m_miniFat);
        for (qsizetype k = 0; k + 4 <= mf.size(); k += 4)
            miniFat.append(mf.u32(k));
        QByteArray out;
        quint32 s = e.start;
        qsizetype steps = 0;
        while (s < EndOfChain - 2 && out.size() < qsizetype(e.size)) {
            if (qsizetype(s) >= miniFat.size() || ++steps > miniFat.size())
                corrupt();
            const Bytes b(m_miniStream, qsizetype(s) * 64, 64);
            out.append(b.ptr(0, 64), 64);
            s = miniFat[s];
        }
        if (out.size() < qsizetype(e.size))
            corrupt();
        out.truncate(qsizetype(e.size));
        return out;
    }

private:
    struct Entry
    {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    qsizetype find(const QString &name) const
    {
        for (qsizetype i = 1; i < m_entries.size(); ++i)
            if (m_entries[i].type == 2 && m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    QByteArray readAt(qint64 at, qint64 n)
    {
        if (at < 0 || n < 0 || at + n > m_fileSize || !m_file.seek(at))
            corrupt();
        QByteArray out = m_file.read(n);
        if (out.size() != n)
            corrupt();
        return out;
    }

    // `count` sectors that follow each other in the file, from `index` on.
    QByteArray sectors(quint32 index, qsizetype count)
    {
        return readAt((qint64(index) + 1) * m_sectorSize, qint64(count) * m_sectorSize);
    }

    // The bytes of a sector chain; `size` < 0 reads the whole chain, which
    // may not grow past `limit`. Runs of adjacent sectors are read at once.
    QByteArray chain(quint32 start, qint64 size, qint64 limit)
    {
        QByteArray out;
        if (size >= 0)
            out.reserve(qsizetype(std::min(size, limit)));
        quint32 s = start;
        qsizetype steps = 0;
        while (s < EndOfChain - 2 && (size < 0 || out.size() < size)) {
            qsizetype run = 0;
            quint32 next = s;
            do {
                if (qsizetype(next) >= m_fat.size() || ++steps > m_fat.size())
                    corrupt();
                ++run;
                next = m_fat[next];
            } while (next == s + quint32(run) && (size < 0 || out.size() + run * m_sectorSize < size));
            if (out.size() + run * m_sectorSize > limit + m_sectorSize) {
                if (limit == MaxPartBytes)
                    refusePartTooLarge();
                corrupt();
            }
            out.append(sectors(s, run));
            s = next;
        }
        if (size >= 0) {
            if (out.size() < size)
                corrupt();
            out.truncate(qsizetype(size));
        }
        return out;
    }

    QIODevice &m_file;
    qint64 m_fileSize;
    QByteArray m_header;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QByteArray m_miniFat;
    QByteArray m_miniStream;
    QList<Entry> m_entries;
};

// --- BIFF8 records -----------------------------------------------------------

struct Record
{
    quint16 id = 0;
    qsizetype at = 0; // offset of the record's data in the stream
    quint16 size = 0;
};

class RecordReader
{
public:
    RecordReader(const QByteArray &stream, qsizetype from)
        : m_stream(stream), m_pos(from)
    {
    }
    bool next(Record &r)
    {
        if (m_pos + 4 > m_stream.size())
            return false;
        const Bytes head(m_stream, m_pos, 4);
        r.id = head.u16(0);
        r.size = head.u16(2);
        r.at = m_pos + 4;
        if (r.at + r.size > m_stream.size())
            corrupt();
        m_pos = r.at + r.size;
        return true;
    }
    Record peek()
    {
        const qsizetype keep = m_pos;
        Record r;
        if (!next(r))
            r.id = 0;
        m_pos = keep;
        return r;
    }

private:
    const QByteArray &m_stream;
    qsizetype m_pos;
};

// Reads the characters of a text whose data may run on into CONTINUE records:
// each continuation restates whether its characters are one or two bytes.
class ContinuedData
{
public:
    ContinuedData(const QByteArray &stream, QList<Record> parts)
        : m_stream(stream), m_parts(std::move(parts))
    {
    }
    bool atEnd() const { return !hasMoreInPart() && m_part + 1 >= m_parts.size(); }

    QByteArray bytes(qsizetype n)
    {
        QByteArray out;
        while (out.size() < n) {
            if (!hasMoreInPart() && !nextPart())
                corrupt();
            const qsizetype take = std::min<qsizetype>(n - out.size(), m_parts[m_part].size - m_offset);
            out.append(Bytes(m_stream, m_parts[m_part].at + m_offset, take).ptr(0, take), take);
            m_offset += take;
        }
        return out;
    }
    quint8 u8() { return quint8(bytes(1).at(0)); }
    quint16 u16()
    {
        const quint8 low = u8();
        return quint16(low | u8() << 8);
    }
    quint32 u32()
    {
        const quint16 low = u16();
        return low | quint32(u16()) << 16;
    }

    QString chars(qsizetype count, bool wide)
    {
        QString out;
        while (out.size() < count) {
            if (!hasMoreInPart()) {
                if (!nextPart())
                    corrupt();
                wide = u8() & 1;
                continue;
            }
            const qsizetype room = (m_parts[m_part].size - m_offset) / (wide ? 2 : 1);
            if (room == 0)
                corrupt();
            const qsizetype take = std::min(room, count - out.size());
            const QByteArray b = bytes(take * (wide ? 2 : 1));
            for (qsizetype i = 0; i < take; ++i)
                out.append(wide ? QChar(char16_t(quint8(b[2 * i]) | quint8(b[2 * i + 1]) << 8))
                                : QChar(char16_t(quint8(b[i]))));
        }
        return out;
    }

    // An XLUnicodeRichExtendedString: length, flags, characters, then
    // formatting runs and phonetic data that are skipped.
    QString richString()
    {
        const quint16 count = u16();
        const quint8 flags = u8();
        const quint16 runs = flags & 0x08 ? u16() : 0;
        const quint32 extra = flags & 0x04 ? u32() : 0;
        const QString text = chars(count, flags & 1);
        skip(qsizetype(runs) * 4);
        skip(extra);
        return text;
    }

private:
    bool hasMoreInPart() const { return m_part < m_parts.size() && m_offset < m_parts[m_part].size; }
    bool nextPart()
    {
        if (m_part + 1 >= m_parts.size())
            return false;
        ++m_part;
        m_offset = 0;
        return true;
    }
    void skip(qsizetype n)
    {
        while (n > 0) {
            if (!hasMoreInPart() && !nextPart())
                corrupt();
            const qsizetype take = std::min<qsizetype>(n, m_parts[m_part].size - m_offset);
            m_offset += take;
            n -= take;
        }
    }

    const QByteArray &m_stream;
    QList<Record> m_parts;
    qsizetype m_part = 0;
    qsizetype m_offset = 0;
};

QString shortString(const Bytes &b, qsizetype at)
{
    const quint8 count = b.u8(at);
    const bool wide = b.u8(at + 1) & 1;
    QString out;
    for (int i = 0; i < count; ++i)
        out.append(wide ? QChar(char16_t(b.u16(at + 2 + 2 * i))) : QChar(char16_t(b.u8(at + 2 + i))));
    return out;
}

// A string inside one record (LABEL, FORMAT, STRING).
QString recordString(const Bytes &b, qsizetype at)
{
    const quint16 count = b.u16(at);
    const bool wide = b.u8(at + 2) & 1;
    const qsizetype n = std::min<qsizetype>(count, (b.size() - at - 3) / (wide ? 2 : 1));
    QString out;
    for (qsizetype i = 0; i < n; ++i)
        out.append(wide ? QChar(char16_t(b.u16(at + 3 + 2 * i))) : QChar(char16_t(b.u8(at + 3 + i))));
    return out;
}

double rkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 1 ? v / 100 : v;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

struct SheetEntry
{
    QString name;
    quint32 offset = 0;
};

struct Workbook
{
    QByteArray stream;
    QList<SheetEntry> sheets;
    QStringList strings;
    QList<bool> dateFormats; // per XF
    bool date1904 = false;
};

Workbook readWorkbook(QIODevice &file, ReadBudget &budget)
{
    CompoundFileReader cfb(file);
    if (cfb.hasStream(QStringLiteral("EncryptionInfo")))
        refuseRead(QStringLiteral("文件设有密码保护，请在Excel中取消密码后再试"));
    if (!cfb.hasStream(QStringLiteral("Workbook"))) {
        if (cfb.hasStream(QStringLiteral("Book")))
            refuseRead(QStringLiteral("不支持Excel 95及更早版本的文件，请在Excel中另存为“Excel 97-2003 工作簿”"));
        refuseRead(QStringLiteral("文件不是Excel工作簿"));
    }
    Workbook wb;
    wb.stream = cfb.stream(QStringLiteral("Workbook"));
    RecordReader records(wb.stream, 0);
    Record r;
    if (!records.next(r) || r.id != 0x0809 || r.size < 4)
        corrupt();
    const Bytes bof(wb.stream, r.at, r.size);
    if (bof.u16(0) != 0x0600)
        refuseRead(QStringLiteral("不支持Excel 95及更早版本的文件，请在Excel中另存为“Excel 97-2003 工作簿”"));
    QHash<int, bool> customDate;
    while (records.next(r) && r.id != 0x000A) {
        const Bytes b(wb.stream, r.at, r.size);
        switch (r.id) {
        case 0x002F: // FILEPASS
            refuseRead(QStringLiteral("文件设有密码保护，请在Excel中取消密码后再试"));
        case 0x0022: // DATEMODE
            wb.date1904 = b.u16(0) == 1;
            break;
        case 0x041E: // FORMAT
            customDate.insert(b.u16(0), isDateFormatCode(recordString(b, 2)));
            break;
        case 0x00E0: { // XF
            const int format = b.u16(2);
            wb.dateFormats.append(customDate.contains(format) ? customDate.value(format)
                                                               : isBuiltInDateFormat(format));
            break;
        }
        case 0x0085: // BOUNDSHEET: worksheets only
            if (b.u8(5) == 0)
                wb.sheets.append({shortString(b, 6), b.u32(0)});
            break;
        case 0x00FC: { // SST and its CONTINUE records
            QList<Record> parts{r};
            while (records.peek().id == 0x003C) {
                records.next(r);
                parts.append(r);
            }
            ContinuedData sst(wb.stream, parts);
            sst.bytes(4);
            const quint32 unique = sst.u32();
            // Shared strings count against the limits too: the
            // table may be far larger than the sheet that uses it.
            for (quint32 i = 0; i < unique && !sst.atEnd(); ++i) {
                wb.strings.append(sst.richString());
                budget.addSharedString(wb.strings.last().size());
            }
            break;
        }
        default:
            break;
        }
    }
    return wb;
}

SparseSheet readCells(const Workbook &wb, const SheetEntry &entry, ReadBudget &budget)
{
    SparseSheet sheet;
    sheet.name = entry.name;
    RecordReader records(wb.stream, entry.offset);
    Record r;
    if (!records.next(r) || r.id != 0x0809)
        corrupt();
    // A text of the shared string table is already counted.
    auto add = [&](int row, int column, QVariant value, quint16 xf, bool shared = false) {
        bool number = value.metaType().id() == QMetaType::Double;
        if (number && !std::isfinite(value.toDouble())) {
            // Excel stores no infinity or NaN; a number it cannot show reads
            // as the error it shows for one, so no caller takes it for a value.
            value = QStringLiteral("#NUM!");
            number = false;
        }
        if (!number && value.metaType().id() == QMetaType::QString) {
            const qsizetype length = value.toString().size();
            if (length == 0)
                return;
            if (!shared)
                budget.addText(length);
        }
        budget.addCell();
        if (number && xf < wb.dateFormats.size() && wb.dateFormats[xf])
            sheet.cells.push_back({row, column, dateText(value.toDouble(), wb.date1904)});
        else
            sheet.cells.push_back({row, column, value});
    };
    int depth = 1; // charts embedded in the sheet bring their own BOF ... EOF
    while (depth > 0 && records.next(r)) {
        const Bytes b(wb.stream, r.at, r.size);
        if (r.id == 0x0809) {
            ++depth;
            continue;
        }
        if (r.id == 0x000A) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        switch (r.id) {
        case 0x00FD: { // LABELSST
            const quint32 index = b.u32(6);
            if (index >= quint32(wb.strings.size()))
                corrupt();
            add(b.u16(0), b.u16(2), wb.strings[index], b.u16(4), true);
            break;
        }
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            add(b.u16(0), b.u16(2), recordString(b, 6), b.u16(4));
            break;
        case 0x0203: // NUMBER
            add(b.u16(0), b.u16(2), b.f64(6), b.u16(4));
            break;
        case 0x027E: // RK
            add(b.u16(0), b.u16(2), rkValue(b.u32(6)), b.u16(4));
            break;
        case 0x00BD: { // MULRK
            const int first = b.u16(2);
            for (qsizetype k = 0; 4 + 6 * k + 6 <= b.size() - 2; ++k)
                add(b.u16(0), first + int(k), rkValue(b.u32(4 + 6 * k + 2)), b.u16(4 + 6 * k));
            break;
        }
        case 0x0205: // BOOLERR
            if (b.u8(7))
                add(b.u16(0), b.u16(2), errorText(b.u8(6)), b.u16(4));
            else
                add(b.u16(0), b.u16(2), bool(b.u8(6)), b.u16(4));
            break;
        case 0x0006: { // FORMULA: its last computed value
            const int row = b.u16(0), column = b.u16(2);
            if (b.u16(12) != 0xFFFF) {
                add(row, column, b.f64(6), b.u16(4));
            } else if (b.u8(6) == 0) { // a text, in the STRING record that follows
                // (after the shared formula, array or table record, if any)
                const quint16 between = records.peek().id;
                if (between == 0x04BC || between == 0x0221 || between == 0x0236)
                    records.next(r);
                if (records.peek().id == 0x0207) {
                    records.next(r);
                    add(row, column, recordString(Bytes(wb.stream, r.at, r.size), 0), 0);
                }
            } else if (b.u8(6) == 1) {
                add(row, column, bool(b.u8(8)), b.u16(4));
            } else if (b.u8(6) == 2) {
                add(row, column, errorText(b.u8(8)), b.u16(4));
            }
            break;
        }
        default:
            break;
        }
    }
    return sheet;
}

QStringList namesOf(const Workbook &wb)
{
    QStringList names;
    for (const SheetEntry &s : wb.sheets)
        names.append(s.name);
    return names;
}

} // namespace

QStringList xlsSheetNames(QIODevice &file)
{
    ReadBudget budget;
    return namesOf(readWorkbook(file, budget));
}

SparseSheet readXlsSheet(QIODevice &file, const QString &sheetName)
{
    ReadBudget budget;
    Workbook wb = readWorkbook(file, budget);
    SheetEntry entry = wb.sheets[findSheet(namesOf(wb), sheetName)];
    // The globals before the sheet (most of them the shared strings, already
    // read) need not stay in memory while the cells are read.
    if (entry.offset > 0 && entry.offset < quint32(wb.stream.size())) {
        wb.stream = wb.stream.mid(entry.offset);
        entry.offset = 0;
    }
    return readCells(wb, entry, budget);
}
