/*
 * Checks that workbooks written as .xls, .xlsx and .csv hold what was put in, and that the reader
 * takes foreign, damaged and oversized files correctly or refuses them with a message. The helpers
 * at the top build files at three levels: whole sheets through the writer, zip parts for .xlsx,
 * and raw BIFF records wrapped by buildCompoundFile() for .xls. A test writes its file into one
 * shared temporary directory, reads it back and compares the SheetTable, or expects a Refusal.
 * Most tests rely on the first written row coming back as headings, so row 0 of a table is the
 * second row of the sheet.
 */
#include "core/Errors.h"
#include "spreadsheet/CompoundFile.h"
#include "spreadsheet/TemplateWorkbooks.h"
#include "spreadsheet/WorkbookReader.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <freexl.h>
#include <zip.h>
#include <zlib.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart has to check existence or size itself.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so a name used by an earlier test is replaced whole. The QFile destructor
// closes and flushes before the caller reads the path. QVERIFY in a helper leaves only the helper:
// the failure is recorded, but the calling test goes on.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A zip archive with the given entries; encrypted with `password` when given.
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries, const char *password = nullptr)
{
    // Mode 0 creates the archive anew instead of appending to an existing one.
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), 0);
    QVERIFY(zf);
    for (const auto &[name, data] : entries) {
        zip_fileinfo info{};
        // The checksum is worked out before the entry is opened because zip's password encryption
        // puts part of it into the header ahead of the data. With a null password the entry is
        // stored unencrypted and the argument has no effect.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
        QCOMPARE(zipOpenNewFileInZip3(zf, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, password, crc),
                 ZIP_OK);
        zipWriteInFileInZip(zf, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// The list declares no part types at all, yet the hand-made workbooks built on it are expected to
// read, so the reader must not depend on it.
const QByteArray contentTypes =
    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
// Leads from the package to xl/workbook.xml, which is why the builders below store the workbook
// part under exactly that name.
const QByteArray rootRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

// A mixed sheet: CJK and ASCII texts, integers, decimals, negatives, empty cells.
SheetData sampleSheet()
{
    SheetData s;
    s.name = QStringLiteral("商品信息");
    s.headings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("数量"),
                  QStringLiteral("备注")};
    // Several tests count on these four rows and their positions, and the CSV test on every byte.
    // 0.1 + 0.2 is 0.30000000000000004 in binary and must come out as 0.3; the third row starts
    // with an invalid QVariant and an empty QString, which must both read as empty; the text with
    // CRLF, comma and quotes needs CSV quoting; the last text starts with a character that takes
    // two UTF-16 units.
    s.rows = {
        {QStringLiteral("10010001"), QStringLiteral("铅笔 HB"), 12.5, 4, QStringLiteral("  有空格  ")},
        {QStringLiteral("10010002"), QStringLiteral("Ballpoint pen"), -0.25, -3, QVariant()},
        {QVariant(), QString(), 0.1 + 0.2, 100000000000.0, QStringLiteral("第一行\r\n第二行, \"引号\"")},
        {1, 2.0, 1e-4, qlonglong(1234567890123), QStringLiteral("𠀋 surrogate")},
    };
    return s;
}

// The cells of the first sheet as freexl, a reader independent of ours, sees them.
QList<QStringList> freexlCells(const QString &path)
{
    // An empty list stands for a file freexl could not open, so the caller's check on the number
    // of rows fails before any cell is indexed.
    QList<QStringList> cells;
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK
        || freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
        freexl_close(handle);
        return cells;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle, &rows, &columns);
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // The value is turned into a QString at once, and the QString has its own copy of the
            // text, so the rows outlive freexl_close(). Doubles are printed with 15 significant
            // digits, which gives 12.5 rather than the digits of its nearest binary neighbour.
            freexl_get_cell_value(handle, r, c, &v);
            if (v.type == FREEXL_CELL_INT)
                row.append(QString::number(v.value.int_value));
            else if (v.type == FREEXL_CELL_DOUBLE)
                row.append(QString::number(v.value.double_value, 'g', 15));
            else if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                row.append(QString::fromUtf8(v.value.text_value));
            else
                row.append(QString());
        }
        cells.append(row);
    }
    freexl_close(handle);
    return cells;
}

// BIFF records for workbooks made by hand.
QByteArray record(quint16 id, const QByteArray &body)
{
    // The header is the id and the body's length, two little-endian bytes each; the length leaves
    // out these four bytes. It is cast to 16 bits, so a body must stay below 65,536 bytes, and
    // BIFF8 itself allows 8,224 before a CONTINUE record is needed.
    QByteArray r(4, '\0');
    qToLittleEndian(id, r.data());
    qToLittleEndian(quint16(body.size()), r.data() + 2);
    return r + body;
}

// Low byte first: le16(0x0600) gives the bytes 00 06.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The eight bytes of the IEEE 754 double, as NUMBER and FORMULA records hold them. NaN and
// infinity pass through unchanged, which the non-finite test uses.
QByteArray le64(double v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Writes bare UTF-16 units with no length or flag byte; the caller puts those in front. A
// character outside the basic plane becomes two units and counts as two.
QByteArray utf16le(const QString &text)
{
    QByteArray b;
    for (QChar c : text)
        b += le16(c.unicode());
    return b;
}

// A cell's row, column and format.
QByteArray at(quint16 row, quint16 column, quint16 xf = 0)
{
    // Rows and columns count from 0, and xf is the position of an XF record in the globals. The
    // default 0 picks the first one, which the builders here give number format 0, so the cell is
    // a plain number.
    return le16(row) + le16(column) + le16(xf);
}


// A zip part given as a head, a unit repeated `times` times and a tail, so a
// part of any size is deflated without being held whole. `declaredSize` >= 0
// writes that size into the archive instead of the true one.
struct BigPart
{
    // The fields are filled by position in brace initialisers throughout, so their order is part
    // of the interface. writeBigXlsx() sets the sheet's name itself, and callers leave it empty.
    QString name;
    QByteArray head;
    QByteArray unit;
    // Must stay 0 while `unit` is empty: the batch size is then 0 and the loop in writeBigZip()
    // would not advance.
    qint64 times = 0;
    QByteArray tail;
    qint64 declaredSize = -1;
};

// The data goes into the head with nothing to repeat, so writeBigZip() deflates it in one step and
// finishes on an empty tail.
BigPart smallPart(const QString &name, const QByteArray &data)
{
    return {name, data, {}, 0, {}, -1};
}

// Deflates the parts itself and hands minizip the finished stream, because only then can the size
// in the archive differ from the true one. `feed` keeps the running checksum and size, which are
// passed on when the entry is closed.
void writeBigZip(const QString &path, const QList<BigPart> &parts)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), 0);
    QVERIFY(zf);
    for (const BigPart &part : parts) {
        zip_fileinfo info{};
        // The last argument turns on raw mode: minizip copies the bytes it is given without
        // compressing them and expects size and checksum at the close.
        QCOMPARE(zipOpenNewFileInZip2(zf, part.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1),
                 ZIP_OK);
        z_stream z{};
        // Negative window bits make a bare deflate stream without zlib's header and trailer, which
        // is what a zip entry holds.
        QCOMPARE(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY),
                 Z_OK);
        uLong crc = crc32(0, nullptr, 0);
        qint64 size = 0;
        QByteArray out(1 << 16, '\0');
        auto feed = [&](const QByteArray &data, int flush) {
            // For a null pointer crc32() returns its start value and would lose the sum so far.
            // constData() of an empty QByteArray is not null, so feeding an empty head or tail
            // leaves the sum as it was.
            crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
            size += data.size();
            // zlib declares its input pointer without const but does not write through it.
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
            z.avail_in = uInt(data.size());
            // A completely filled output buffer means deflate may have more to give, so it is
            // called again. Once it leaves room, the input is used up and, with Z_FINISH, the
            // stream has ended.
            do {
                z.next_out = reinterpret_cast<Bytef *>(out.data());
                z.avail_out = uInt(out.size());
                deflate(&z, flush);
                zipWriteInFileInZip(zf, out.constData(), unsigned(out.size() - z.avail_out));
            } while (z.avail_out == 0);
        };
        feed(part.head, Z_NO_FLUSH);
        // Units in batches: deflate is far quicker on a megabyte than on a few bytes.
        const qint64 batch = part.unit.isEmpty() ? 0 : std::max<qint64>(1, (1 << 20) / part.unit.size());
        // For the 4-byte unit "<c/>" a batch is 262,144 units, so 25,000,000 of them take 96
        // rounds; the minimum cuts the last round to the 96,320 units that remain.
        for (qint64 done = 0; done < part.times; done += batch)
            feed(part.unit.repeated(std::min(batch, part.times - done)), Z_NO_FLUSH);
        // The tail is fed even when empty, since this call with Z_FINISH writes the end of the
        // deflate stream.
        feed(part.tail, Z_FINISH);
        deflateEnd(&z);
        // A declared size replaces only the uncompressed size; the checksum still belongs to the
        // real data. This is how an archive can claim 4,096 bytes for a part that inflates to 100
        // MB.
        QCOMPARE(zipCloseFileInZipRaw64(zf, ZPOS64_T(part.declaredSize >= 0 ? part.declaredSize : size), crc), ZIP_OK);
    }
    QCOMPARE(zipClose(zf, nullptr), ZIP_OK);
}

// Opens the sheet's XML up to the rows; whatever follows has to be closed by `sheetTail`.
const QByteArray sheetHead =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData>";
const QByteArray sheetTail = "</sheetData></worksheet>";

// An .xlsx of one sheet "Sheet1" whose parts are given; a shared string part
// when `strings` has a name.
void writeBigXlsx(const QString &path, const BigPart &sheet, const BigPart &strings = {})
{
    const QByteArray workbook =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // The shared string relationship is written even when no such part is added. Sheets built
    // without one, such as those of the cell limit test, are still expected to read, so the
    // missing target must not matter while no cell refers to it.
    const QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    QList<BigPart> parts = {smallPart(QStringLiteral("[Content_Types].xml"), contentTypes),
                            smallPart(QStringLiteral("_rels/.rels"), rootRels),
                            smallPart(QStringLiteral("xl/workbook.xml"), workbook),
                            smallPart(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)};
    // The default argument has an empty name and is left out of the archive.
    if (!strings.name.isEmpty())
        parts.append(strings);
    // The copy lets the name be set without touching the caller's part; it has to match the target
    // of rId1 above.
    BigPart named = sheet;
    named.name = QStringLiteral("xl/worksheets/sheet1.xml");
    parts.append(named);
    writeBigZip(path, parts);
}

// `rows` rows of `columns` numbers each, the first row headings.
BigPart numberSheet(qint64 rows, int columns)
{
    // The cells carry no references, so their place follows from their order alone. Each holds its
    // column number, so the headings read "0", "1" and so on, and a shifted column shows up in the
    // comparison.
    QByteArray row = "<row>";
    for (int c = 0; c < columns; ++c)
        row += "<c><v>" + QByteArray::number(c) + "</v></c>";
    row += "</row>";
    return {{}, sheetHead, row, rows, sheetTail, -1};
}


// A BIFF8 workbook stream of one worksheet "Sheet1": the globals, with the
// shared string table's records when given, then the sheet's cell records.
QByteArray biffWorkbook(const QByteArray &sstRecords, const QByteArray &cellRecords)
{
    // In a BOF record 0x0600 is the BIFF8 version and 0x0005 marks the workbook globals; the
    // sheet's own BOF further down has 0x0010 for a worksheet.
    const QByteArray bof = record(0x0809, le16(0x0600) + le16(0x0005) + QByteArray(12, '\0'));
    const QByteArray xf = record(0x00E0, le16(0) + le16(0) + QByteArray(16, '\0'));
    // Six characters, then flag 0 for one byte per character. The explicit length 2 is needed
    // because a plain C string would end at the zero byte.
    const QByteArray name = QByteArray("\x06\x00", 2) + "Sheet1";
    const QByteArray rest = sstRecords + record(0x000A, QByteArray());
    // Record header 4, sheet offset 4, visibility and type 2, then the name: 18 bytes here. The
    // offset is stored inside the very record it has to skip, so the size is computed before the
    // record is built.
    const qsizetype boundSheetSize = 4 + 4 + 2 + name.size();
    // The sheet's BOF starts right after the globals. Without shared strings that is 20 + 24 + 18
    // + 4 = 66. Anything added to the globals must be counted here too, or the offset points into
    // the wrong record.
    const quint32 sheetAt = quint32(bof.size() + xf.size() + boundSheetSize + rest.size());
    const QByteArray globals = bof + xf + record(0x0085, le32(sheetAt) + QByteArray(2, '\0') + name) + rest;
    return globals + record(0x0809, le16(0x0600) + le16(0x0010) + QByteArray(12, '\0')) + cellRecords
           + record(0x000A, QByteArray());
}

// `rows` rows of 256 integers each, one MULRK record per row.
QByteArray mulrkRows(int rows)
{
    // Each cell is a format index and an RK number. Bit 1 of an RK marks an integer held in the
    // upper 30 bits, so column 255 is 255 * 4 + 2 = 1022. The block is the same for all rows and
    // is built once.
    QByteArray cells;
    for (int c = 0; c < 256; ++c)
        cells += le16(0) + le32(quint32(c) << 2 | 2);
    QByteArray out;
    // The body is row, first column, the cells, last column: 1,542 bytes, well within one record.
    // The row is cast to 16 bits, so `rows` may not exceed 65,536.
    for (int r = 0; r < rows; ++r)
        out += record(0x00BD, le16(quint16(r)) + le16(0) + cells + le16(255));
    return out;
}

} // namespace

// Qt Test runs the private slots in order, and a slot ending in _data supplies the rows for the
// one it is named after. The tests depend on each other through nothing but the directory, and a
// test that needs a file writes it first.
class TstSpreadsheet : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run, deleted with the object. File names are shared among the
    // tests, so a new test should pick a name of its own, and not "nothing.xls", which must stay
    // absent.
    QTemporaryDir dir;
    QString file(const QString &name) const { return dir.filePath(name); }

private slots:
    // Other _data slots call this directly to run in both formats; a row added here also reaches
    // their tests.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << QStringLiteral("xls");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }

    void roundTrip()
    {
        QFETCH(QString, suffix);
        // The name contains non-ASCII characters, so path handling is tested along with the
        // contents. The suffix decides which format writeWorkbook() produces.
        const QString path = file(QStringLiteral("往返.") + suffix);
        const SheetData sheet = sampleSheet();
        writeWorkbook(path, sheet);

        QCOMPARE(sheetNames(path), QStringList{sheet.name});
        const SheetTable t = readFirstSheet(path);
        QCOMPARE(t.name, sheet.name);
        QCOMPARE(t.headings, sheet.headings);
        // The heading row is not counted among the rows.
        QCOMPARE(t.rowCount(), 4);
        // text() gives the trimmed form of any cell, numbers included, so the comparison is
        // between strings: the padded text of the first row loses its spaces here, while rawText()
        // below still has them.
        const QList<QStringList> expected = {
            {QStringLiteral("10010001"), QStringLiteral("铅笔 HB"), QStringLiteral("12.5"), QStringLiteral("4"),
             QStringLiteral("有空格")},
            {QStringLiteral("10010002"), QStringLiteral("Ballpoint pen"), QStringLiteral("-0.25"), QStringLiteral("-3"),
             QString()},
            {QString(), QString(), QStringLiteral("0.3"), QStringLiteral("100000000000"),
             QStringLiteral("第一行\r\n第二行, \"引号\"")},
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0.0001"), QStringLiteral("1234567890123"),
             QStringLiteral("𠀋 surrogate")},
        };
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < expected[r].size(); ++c)
                QCOMPARE(t.text(r, c), expected[r][c]);
        // Numbers stay numbers; texts are kept as read beside their trimmed form.
        QCOMPARE(t.value(0, 2).metaType().id(), QMetaType::Double);
        QCOMPARE(t.value(0, 2).toDouble(), 12.5);
        QCOMPARE(t.value(0, 0).metaType().id(), QMetaType::QString);
        // A cell written from an invalid QVariant comes back invalid, not as an empty string.
        QVERIFY(!t.value(1, 4).isValid());
        QCOMPARE(t.rawText(0, 4), QStringLiteral("  有空格  "));
        QCOMPARE(t.text(1, QStringLiteral("数量")), QStringLiteral("-3"));
        // An unknown heading or a row past the end gives an empty text instead of a failure, so a
        // caller cannot tell it from an empty cell.
        QCOMPARE(t.text(1, QStringLiteral("没有这列")), QString());
        QCOMPARE(t.text(99, 0), QString());
    }

    // Enough distinct texts, some longer than a record, that the shared string
    // table is split over many CONTINUE records at every kind of boundary.
    void longSharedStringTable_data()
    {
        roundTrip_data();
    }

    void longSharedStringTable()
    {
        QFETCH(QString, suffix);
        SheetData sheet;
        sheet.name = QStringLiteral("Sheet1");
        sheet.headings = {QStringLiteral("文本"), QStringLiteral("编号")};
        QStringList texts;
        for (int i = 0; i < 3000; ++i) {
            // Since 37 and 301 have no common factor, the lengths run through all values from 1 to
            // 301 before repeating: i = 0 gives 1, i = 1 gives 38. Whole patterns are appended, so
            // a text may end a little longer. The scatter moves the record boundaries to ever
            // different places within a text.
            const int length = 1 + (i * 37) % 301;
            // The number in front makes every text distinct, so none can share a table entry with
            // another.
            QString t = QStringLiteral("%1:").arg(i);
            // Every third text is pure ASCII and fits one byte per character; the others contain
            // Chinese and need two in an .xls.
            const QString pattern = i % 3 == 0 ? QStringLiteral("abcdefg") : QStringLiteral("商品名称abc");
            while (t.size() < length)
                t += pattern;
            texts.append(t);
        }
        // Texts spread over three records, in one-byte and in two-byte characters.
        texts.append(QString(20000, QLatin1Char('x')));
        // 9,000 two-byte characters are 18,000 bytes. At no more than 8,224 bytes to a record they
        // need three, as do the 20,000 one-byte characters above.
        texts.append(QString(9000, QChar(0x4E2D)));
        for (int i = 0; i < texts.size(); ++i)
            sheet.rows.append({texts[i], i});
        const QString path = file(QStringLiteral("long.") + suffix);
        writeWorkbook(path, sheet);
        const SheetTable t = readSheet(path, QStringLiteral("Sheet1"));
        QCOMPARE(t.rowCount(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(t.rawText(i, 0), texts[i]);
            QCOMPARE(t.text(i, 1), QString::number(i));
        }
    }

    // Our .xls as freexl reads it: the texts (shared strings in CONTINUE
    // records among them) and numbers as written.
    void freexlReadsOurXls()
    {
        SheetData sheet = sampleSheet();
        // Lengths grow from one to twenty repeats and start over, so the text table overflows one
        // record many times. The multiples of 0.5 mix whole numbers and fractions in one column.
        for (int i = 0; i < 2000; ++i)
            sheet.rows.append({QStringLiteral("%1 商品名称规格型号").arg(i).repeated(1 + i % 20), i * 0.5});
        const QString path = file(QStringLiteral("freexl.xls"));
        writeXls(path, sheet);
        const QList<QStringList> cells = freexlCells(path);
        // freexl knows no headings, so the heading row counts as a row here.
        QCOMPARE(cells.size(), sheet.rows.size() + 1);
        QCOMPARE(cells[0], sheet.headings);
        QCOMPARE(cells[1].mid(0, 4), (QStringList{QStringLiteral("10010001"), QStringLiteral("铅笔 HB"),
                                                  QStringLiteral("12.5"), QStringLiteral("4")}));
        QCOMPARE(cells[3][4], QStringLiteral("第一行\r\n第二行, \"引号\""));
        for (int i = 0; i < 2000; ++i) {
            // Row 5 + i of the file is data row 4 + i: one heading row and the four sample rows
            // come first.
            QCOMPARE(cells[5 + i][0], sheet.rows[4 + i][0].toString());
            QCOMPARE(cells[5 + i][1], QString::number(i * 0.5));
        }
    }

    // 65,536 rows with ten numbers each: a workbook stream of about 12 MB, past
    // the 109 FAT sectors that the compound file header holds.
    void largestXlsSheet()
    {
        SheetData sheet;
        sheet.name = QStringLiteral("大表");
        for (int c = 0; c < 10; ++c)
            sheet.headings.append(QStringLiteral("列%1").arg(c));
        const QList<QVariant> row = {1.5, 2, 3, 4, 5, 6, 7, 8, 9, QStringLiteral("末")};
        // 65,535 data rows and the heading row fill the 65,536 rows of an .xls sheet exactly.
        sheet.rows = QList<QList<QVariant>>(65535, row);
        // A value found in the last row alone shows that the end of the sheet was really read, not
        // just another of the identical rows.
        sheet.rows.last()[0] = 99.75;
        const QString path = file(QStringLiteral("big.xls"));
        writeXls(path, sheet);
        // One FAT sector maps 128 sectors of 512 bytes, so the 109 listed in the header reach 109
        // * 65,536 = 7,143,424 bytes. The bound of 7,340,032 lies beyond that, so the file must
        // use further sectors to list its FAT.
        QVERIFY(QFileInfo(path).size() > 7 * 1024 * 1024);
        const SheetTable t = readFirstSheet(path);
        QCOMPARE(t.rowCount(), 65535);
        QCOMPARE(t.text(65534, 0), QStringLiteral("99.75"));
        QCOMPARE(t.text(65534, 9), QStringLiteral("末"));

        // One row more does not fit; the file written before stays as it was.
        const QByteArray before = fileBytes(path);
        sheet.rows.append(row);
        // The refusal has to come before the target file is touched, which the byte comparison
        // after it confirms.
        QVERIFY_THROWS_EXCEPTION(Refusal, writeXls(path, sheet));
        QCOMPARE(fileBytes(path), before);
    }

    void xlsxStreamsLargeSheets()
    {
        SheetData sheet;
        // The sheet gets no name here; readFirstSheet() finds it by position.
        sheet.headings = {QStringLiteral("编号"), QStringLiteral("名称")};
        for (int i = 0; i < 20005; ++i)
            sheet.rows.append({i, QStringLiteral("商品%1").arg(i)});
        const QString path = file(QStringLiteral("stream.xlsx"));
        writeXlsx(path, sheet);
        const SheetTable t = readFirstSheet(path);
        QCOMPARE(t.rowCount(), 20005);
        QCOMPARE(t.text(20004, 1), QStringLiteral("商品20004"));
        QCOMPARE(t.text(20004, 0), QStringLiteral("20004"));
    }

    // The table is the used range: leading and trailing empty rows and columns
    // go, empty rows inside stay, an empty heading gets a name.
    void usedRange_data()
    {
        roundTrip_data();
    }

    void usedRange()
    {
        QFETCH(QString, suffix);
        SheetData sheet;
        sheet.headings = {QString(), QString(), QString(), QString()};
        // With the blank headings the sheet starts with two empty rows and an empty first column,
        // and its last row holds nothing but an empty string. What is left starts at the row with
        // 编号, which becomes the headings; under it stay A1, the empty row and A2.
        sheet.rows = {
            {},
            {QVariant(), QStringLiteral("编号"), QVariant(), QStringLiteral("数量")},
            {QVariant(), QStringLiteral("A1"), QVariant(), 5},
            {},
            {QVariant(), QStringLiteral("A2"), QStringLiteral("x"), QVariant()},
            {QVariant(), QVariant(), QVariant(), QString()},
        };
        const QString path = file(QStringLiteral("range.") + suffix);
        writeWorkbook(path, sheet);
        const SheetTable t = readFirstSheet(path);
        // The made-up name counts columns within the table: the gap is the third column of the
        // sheet but the second of the used range, hence F2.
        QCOMPARE(t.headings, (QStringList{QStringLiteral("编号"), QStringLiteral("F2"), QStringLiteral("数量")}));
        QCOMPARE(t.rowCount(), 3);
        QCOMPARE(t.text(0, 2), QStringLiteral("5"));
        QCOMPARE(t.text(1, 0), QString());
        QCOMPARE(t.text(2, 1), QStringLiteral("x"));
    }

    void emptySheet()
    {
        const QString path = file(QStringLiteral("empty.xls"));
        // With neither headings nor rows the sheet still exists, so reading it by name gives an
        // empty table and not a refusal.
        writeXls(path, SheetData{QStringLiteral("空"), {}, {}, {}});
        const SheetTable t = readSheet(path, QStringLiteral("空"));
        QVERIFY(t.headings.isEmpty());
        QCOMPARE(t.rowCount(), 0);
    }

    void sheetNameRule_data()
    {
        roundTrip_data();
    }

    void sheetNameRule()
    {
        QFETCH(QString, suffix);
        SheetData sheet{QStringLiteral("商品信息模板"), {QStringLiteral("商品编号")}, {{QStringLiteral("1")}}, {}};
        const QString named = file(QStringLiteral("商品信息模板.") + suffix);
        QCOMPARE(sheetNameForFile(named), QStringLiteral("商品信息模板"));
        writeWorkbook(named, sheet);
        QCOMPARE(readSheetNamedAfterFile(named).text(0, 0), QStringLiteral("1"));

        // The file's name is now only the beginning of the sheet's name, so a loose match on the
        // start would wrongly find the sheet.
        const QString renamed = file(QStringLiteral("商品信息.") + suffix);
        writeWorkbook(renamed, sheet);
        // The exception is caught by hand, not with the macro, because its text has to be checked:
        // it must name the sheet that was looked for.
        try {
            readSheetNamedAfterFile(renamed);
            QFAIL("a workbook without the sheet named after the file was read");
        } catch (const Refusal &r) {
            QVERIFY2(r.text().contains(QStringLiteral("“商品信息”")), qPrintable(r.text()));
        }
        // Reading by position takes no notice of the file's name, so the same workbook is
        // accepted.
        QCOMPARE(readFirstSheet(renamed).name, QStringLiteral("商品信息模板"));
    }

    void sheetNamesAreMadeValid()
    {
        // Every forbidden character becomes one underscore, so the length stays at nine; the run
        // of four at the end comes from "]:*?".
        QCOMPARE(validSheetName(QStringLiteral("a/b[1]:*?")), QStringLiteral("a_b_1____"));
        QCOMPARE(validSheetName(QString()), QStringLiteral("Sheet1"));
        // Excel allows at most 31 characters in a sheet name.
        QCOMPARE(validSheetName(QString(40, QChar(0x5546))).size(), 31);
        const QString path = file(QStringLiteral("bad name.xls"));
        // The writer corrects the name by itself, so callers may pass any text, but must look the
        // sheet up under the corrected name.
        writeXls(path, SheetData{QStringLiteral("库存/盘点"), {QStringLiteral("x")}, {}, {}});
        QCOMPARE(sheetNames(path), QStringList{QStringLiteral("库存_盘点")});
    }

    void csvQuotesAsRfc4180()
    {
        const QString path = file(QStringLiteral("out.csv"));
        writeWorkbook(path, sampleSheet());
        // The file starts with the UTF-8 byte order mark, and every line ends with CRLF, the last
        // included. Quotes go only around the text with a comma, quotes and a line break, with its
        // inner quotes doubled; spaces at the ends are kept without quoting, and empty cells leave
        // nothing between the commas.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "商品编号,商品名称,单价,数量,备注\r\n"
            "10010001,铅笔 HB,12.5,4,  有空格  \r\n"
            "10010002,Ballpoint pen,-0.25,-3,\r\n"
            ",,0.3,100000000000,\"第一行\r\n第二行, \"\"引号\"\"\"\r\n"
            "1,2,0.0001,1234567890123,𠀋 surrogate\r\n";
        QCOMPARE(fileBytes(path), expected);
    }

    void unknownExtensionRefused()
    {
        const QString path = file(QStringLiteral("out.txt"));
        QVERIFY_THROWS_EXCEPTION(Refusal, writeWorkbook(path, sampleSheet()));
        // The refusal must also leave no empty file behind.
        QVERIFY(!QFile::exists(path));
        // The extension's case does not matter.
        writeWorkbook(file(QStringLiteral("UPPER.XLS")), sampleSheet());
        QCOMPARE(readFirstSheet(file(QStringLiteral("UPPER.XLS"))).rowCount(), 4);
    }

    // A workbook under the other format's extension is read by its content.
    void formatFollowsContent()
    {
        const QString path = file(QStringLiteral("really-xlsx.xls"));
        writeXlsx(file(QStringLiteral("real.xlsx")), sampleSheet());
        // QFile::copy() does not overwrite, so this name must not have been used before in the
        // directory.
        QVERIFY(QFile::copy(file(QStringLiteral("real.xlsx")), path));
        QCOMPARE(readFirstSheet(path).text(0, 1), QStringLiteral("铅笔 HB"));
    }

    // What a workbook from another program holds and our writer does not make:
    // rich and phonetic runs, cells without references, booleans, errors,
    // formula results, dates, escaped characters, a relative sheet path.
    void handMadeXlsx()
    {
        // The first entry leads to a chart sheet through rId9. It has no cells and must be passed
        // over, so 数据 is both the only name listed and the first sheet read.
        const QByteArray workbook =
            "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            "<sheet name=\"图表\" sheetId=\"1\" r:id=\"rId9\"/>"
            "<sheet name=\"数据\" sheetId=\"2\" r:id=\"rId1\"/></sheets></workbook>";
        // The worksheet's target starts at the package root and contains "..", which has to
        // resolve to xl/worksheets/data.xml. The other targets are relative to the folder of the
        // workbook part.
        const QByteArray rels =
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/ws/../worksheets/data.xml\"/>"
            "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" Target=\"chartsheets/c.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
            "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
            "</Relationships>";
        // The second string must join its runs to "商品 名称", with the preserved space and without
        // the phonetic text. In the third, _x000D_ stands for a carriage return, which together
        // with the line feed after it gives CRLF.
        const QByteArray strings =
            "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<si><t>商品编号</t></si>"
            "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">商品 </t></r><r><t>名称</t></r>"
            "<rPh sb=\"0\" eb=\"2\"><t>しょうひん</t></rPh></si>"
            "<si><t>第一行_x000D_\n第二行</t></si></sst>";
        // A cell's s counts within cellXfs alone. If the entry in cellStyleXfs were counted too,
        // s="3" would land on the date format 164 and turn 12.5 into a date. Format 165 is no date
        // either, although "[Red]" contains the letter d: text in brackets is no date pattern.
        const QByteArray styles =
            "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
            "<numFmt numFmtId=\"165\" formatCode=\"[Red]0.00\"/></numFmts>"
            "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
            "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>"
            "</styleSheet>";
        // A cell without a reference follows the one before it, so the inline text lands in C1,
        // and the row without a number becomes row 2. The jump to row 4 leaves row 3 empty, and D1
        // has no heading, which gives F4.
        const QByteArray data =
            "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>日期</t></is></c></row>"
            "<row><c><v>10010001</v></c><c t=\"s\"><v>2</v></c><c s=\"1\"><v>45292</v></c><c s=\"3\"><v>12.5</v></c></row>"
            "<row r=\"4\"><c r=\"A4\" t=\"b\"><v>1</v></c><c r=\"B4\" t=\"e\"><v>#N/A</v></c><c r=\"C4\" s=\"2\"><v>45293.5</v></c>"
            "<c r=\"D4\" t=\"str\"><f>A1</f><v>公式</v></c></row>"
            "</sheetData></worksheet>";
        const QString path = file(QStringLiteral("hand.xlsx"));
        writeZip(path, {{QStringLiteral("[Content_Types].xml"), contentTypes},
                        {QStringLiteral("_rels/.rels"), rootRels},
                        {QStringLiteral("xl/workbook.xml"), workbook},
                        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                        {QStringLiteral("xl/sharedStrings.xml"), strings},
                        {QStringLiteral("xl/styles.xml"), styles},
                        {QStringLiteral("xl/worksheets/data.xml"), data}});
        QCOMPARE(sheetNames(path), QStringList{QStringLiteral("数据")});
        const SheetTable t = readFirstSheet(path);
        QCOMPARE(t.headings, (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品 名称"), QStringLiteral("日期"),
                                          QStringLiteral("F4")}));
        QCOMPARE(t.rowCount(), 3);
        QCOMPARE(t.text(0, 0), QStringLiteral("10010001"));
        QCOMPARE(t.text(0, 1), QStringLiteral("第一行\r\n第二行"));
        // 45292 is the day number of 2024-01-01. In the row below, 45293.5 is half a day past the
        // next midnight and therefore shows a time as well.
        QCOMPARE(t.text(0, 2), QStringLiteral("2024-01-01"));
        QCOMPARE(t.text(0, 3), QStringLiteral("12.5"));
        // This is row 3, which the file leaves out altogether.
        QVERIFY(!t.value(1, 0).isValid());
        QCOMPARE(t.value(2, 0), QVariant(true));
        QCOMPARE(t.text(2, 1), QStringLiteral("#N/A"));
        QCOMPARE(t.text(2, 2), QStringLiteral("2024-01-02 12:00:00"));
        QCOMPARE(t.text(2, 3), QStringLiteral("公式"));
    }

    // Cells as other programs write them: RK and MULRK numbers, inline
    // labels, formula results (a text in the STRING record), booleans,
    // errors, a date format, and a chart's records inside the sheet.
    void handMadeXls()
    {
        const QByteArray bof8 = le16(0x0600) + le16(0x0005) + QByteArray(12, '\0');
        const QByteArray sheetBof = le16(0x0600) + le16(0x0010) + QByteArray(12, '\0');
        const QByteArray xfBody = le16(0) + le16(0) + QByteArray(16, '\0');
        // Number format 14 is a built-in date. As the second XF record it has index 1, which the
        // date cell below refers to.
        const QByteArray dateXf = le16(0) + le16(14) + QByteArray(16, '\0');
        QByteArray globals = record(0x0809, bof8) + record(0x00E0, xfBody) + record(0x00E0, dateXf);
        // Two characters, then flag 1 for two bytes per character.
        const QByteArray name = QByteArray("\x02\x01") + utf16le(QStringLiteral("盘点"));
        // The first four bytes are a placeholder for the sheet's offset; they count for the size
        // now and are replaced once the offset is known.
        const QByteArray boundSheet = le32(0) + QByteArray(2, '\0') + name;
        const QByteArray sst = le32(1) + le32(1) + le16(2) + QByteArray("\x00", 1) + "ab";
        const QByteArray rest = record(0x00FC, sst) + record(0x000A, QByteArray());
        // Counts the records so far, the 4-byte header of the sheet's entry, its body and
        // everything after it, which is where the sheet's BOF will start.
        const int sheetAt = globals.size() + 4 + boundSheet.size() + rest.size();
        globals += record(0x0085, le32(sheetAt) + boundSheet.mid(4)) + rest;

        // The two low bits of an RK number are flags: bit 1 marks an integer, bit 0 a value to be
        // divided by 100. So 1250 * 4 + 3 = 5003 reads as 12.50, and the sign of -7 must survive
        // the shift back.
        const quint32 rkInt = (quint32(-7) << 2) | 2;              // -7
        const quint32 rkCents = (1250u << 2) | 3;                  // 12.50
        QByteArray sheet = record(0x0809, sheetBof);
        sheet += record(0x0204, at(0, 0) + le16(2) + QByteArray("\x01", 1) + utf16le(QStringLiteral("编号")));
        sheet += record(0x00FD, at(0, 1) + le32(0));
        sheet += record(0x027E, at(1, 0) + le32(rkInt));
        // Row 1 from column 1 to column 2: 12.50 in the plain format, then the day number in the
        // date format.
        sheet += record(0x00BD, le16(1) + le16(1) + le16(0) + le32(rkCents) + le16(1) + le32(45292u * 4 | 2) + le16(2));
        // FF FF in the last two bytes of the result says that it is not a number, and the 0 in the
        // first byte that it is a text, which comes in a later STRING record.
        sheet += record(0x0006, at(2, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xff\xff", 8) + QByteArray(6, '\0'));
        // A shared formula record may stand between a formula and its text, so the reader has to
        // keep waiting for the STRING record past it.
        sheet += record(0x04BC, QByteArray(8, '\0'));
        sheet += record(0x0207, le16(3) + QByteArray("\x00", 1) + "xyz");
        sheet += record(0x0006, at(2, 1) + le64(3.25) + QByteArray(6, '\0'));
        // The first byte is the value, the second tells whether it is an error code: 01 00 is the
        // boolean true, and 07 01 below is error 7, #DIV/0!.
        sheet += record(0x0205, at(3, 0) + QByteArray("\x01\x00", 2));
        sheet += record(0x0205, at(3, 1) + QByteArray("\x07\x01", 2));
        sheet += record(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0'));
        sheet += record(0x0203, at(9, 9) + le64(1)); // inside the chart: not a cell of the sheet
        // The first EOF closes the chart, the second the sheet. If the chart's cell at row 9,
        // column 9 were taken, the table would grow past its three rows.
        sheet += record(0x000A, QByteArray());
        sheet += record(0x000A, QByteArray());

        const QString path = file(QStringLiteral("hand.xls"));
        putFile(path, buildCompoundFile({{QStringLiteral("Workbook"), globals + sheet}}));
        QCOMPARE(sheetNames(path), QStringList{QStringLiteral("盘点")});
        const SheetTable t = readFirstSheet(path);
        QCOMPARE(t.headings, (QStringList{QStringLiteral("编号"), QStringLiteral("ab"), QStringLiteral("F3")}));
        QCOMPARE(t.rowCount(), 3);
        QCOMPARE(t.text(0, 0), QStringLiteral("-7"));
        QCOMPARE(t.text(0, 1), QStringLiteral("12.5"));
        QCOMPARE(t.text(0, 2), QStringLiteral("2024-01-01"));
        QCOMPARE(t.text(1, 0), QStringLiteral("xyz"));
        QCOMPARE(t.text(1, 1), QStringLiteral("3.25"));
        QCOMPARE(t.value(2, 0), QVariant(true));
        QCOMPARE(t.text(2, 1), QStringLiteral("#DIV/0!"));
    }

    // What one read may take is limited whatever the file claims, and the
    // refusal states the limit. Each file is refused before the reader has
    // taken much: a zip bomb on its declared size, the rest as they cross a
    // limit.
    void oversizedWorkbooksRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        // The messages are compared whole, so a changed limit or wording in the reader has to be
        // changed here as well.
        const QString prefix = QStringLiteral("无法读取该Excel文件：");
        const QString part = prefix + QStringLiteral("工作簿过大：解压后的单个部分不能超过64MB");
        const QString cells = prefix + QStringLiteral("工作表过大：一次最多读取1,000,000个单元格");
        const QString text = prefix + QStringLiteral("工作簿中的文字过多：一次最多读取16,000,000个字符");
        QTest::newRow("xlsx zip bomb") << "bomb.xlsx" << part;
        // The declared 4,096 bytes are far below the limit for a part, so the refusal must come
        // from the data outgrowing its declared size.
        QTest::newRow("xlsx sheet smaller than it inflates") << "lying.xlsx"
                                                             << prefix + QStringLiteral("文件已损坏或不完整");
        QTest::newRow("xlsx cells") << "cells.xlsx" << cells;
        QTest::newRow("xlsx used range") << "range.xlsx" << cells;
        QTest::newRow("xlsx shared strings") << "strings.xlsx" << cells;
        QTest::newRow("xlsx texts") << "texts.xlsx" << text;
        QTest::newRow("xlsx text longer than a cell holds")
            << "longtext.xlsx" << prefix + QStringLiteral("工作簿中的文字过长：单段文字不能超过1MB");
        QTest::newRow("xls stream claims") << "claims.xls" << part;
        QTest::newRow("xls cells") << "cells.xls" << cells;
        QTest::newRow("xls shared strings") << "texts.xls" << text;
        // Not a workbook: refused on its first bytes, never read whole.
        QTest::newRow("csv") << "cells.csv"
                             << prefix + QStringLiteral("文件不是Excel工作簿（只能读取.xls和.xlsx文件）");
    }

    void oversizedWorkbooksRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString path = file(name);
        const QByteArray wide(8000, 'x');
        if (name == QLatin1String("bomb.xlsx")) {
            // 100 MB of empty cells deflate to about 100 KB.
            writeBigXlsx(path, {{}, sheetHead + "<row>", "<c/>", 25'000'000, "</row>" + sheetTail, -1});
        } else if (name == QLatin1String("lying.xlsx")) {
            // The same sheet as in the bomb, but with a false size in the archive.
            BigPart sheet{{}, sheetHead + "<row>", "<c/>", 25'000'000, "</row>" + sheetTail, 4096};
            writeBigXlsx(path, sheet);
        } else if (name == QLatin1String("cells.xlsx")) {
            // 1,001 rows of 1,000 cells are 1,001,000, one row over the limit; the heading row
            // counts too.
            writeBigXlsx(path, numberSheet(1001, 1000));
        } else if (name == QLatin1String("range.xlsx")) {
            // Two cells, but a table of 26 columns by 100,000 rows between them.
            writeBigXlsx(path, smallPart({}, sheetHead + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                                          "<row r=\"100000\"><c r=\"Z100000\"><v>2</v></c></row>"
                                             + sheetTail));
        } else if (name == QLatin1String("strings.xlsx")) {
            const QByteArray sst =
                "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
            // One string more than the limit for cells, while the sheet itself has a single cell:
            // the string table is held to the same count and refused with the same message.
            writeBigXlsx(path, numberSheet(1, 1),
                         {QStringLiteral("xl/sharedStrings.xml"), sst, "<si><t>a</t></si>", 1'000'001, "</sst>", -1});
        } else if (name == QLatin1String("texts.xlsx")) {
            // 2,001 texts of 8,000 characters make 16,008,000, just over the limit, while the part
            // stays far below 64 MB, so the limit on text is the one that is reached.
            writeBigXlsx(path, {{}, sheetHead, "<row><c t=\"inlineStr\"><is><t>" + wide + "</t></is></c></row>", 2001,
                                sheetTail, -1});
        } else if (name == QLatin1String("longtext.xlsx")) {
            writeBigXlsx(path, {{}, sheetHead + "<row><c t=\"inlineStr\"><is><t>", "x", 2'000'000,
                                "</t></is></c></row>" + sheetTail, -1});
        } else if (name == QLatin1String("claims.xls")) {
            QByteArray xls = buildCompoundFile(
                {{QStringLiteral("Workbook"), biffWorkbook({}, record(0x0203, at(0, 0) + le64(1)))}});
            // The directory entry of the one stream says it holds 100 MB.
            const quint32 dirStart = qFromLittleEndian<quint32>(xls.constData() + 0x30);
            qToLittleEndian(quint32(100 * 1024 * 1024), xls.data() + (1 + dirStart) * 512 + 128 + 0x78);
            putFile(path, xls);
        } else if (name == QLatin1String("cells.xls")) {
            // 3,907 rows of 256 cells are 1,000,192; one row fewer stays within the limit, as the
            // next test shows.
            putFile(path, buildCompoundFile({{QStringLiteral("Workbook"), biffWorkbook({}, mulrkRows(3907))}}));
        } else if (name == QLatin1String("texts.xls")) {
            // 2,001 texts of 8,000 characters, one to a record.
            const QByteArray text = le16(8000) + QByteArray(1, '\0') + wide;
            // The first text shares its record with the two counts and reaches 8,011 bytes, still
            // within the 8,224 of a record. Since every CONTINUE record starts with a new text, no
            // text is split.
            QByteArray sst = record(0x00FC, le32(2001) + le32(2001) + text);
            for (int i = 1; i < 2001; ++i)
                sst += record(0x003C, text);
            putFile(path, buildCompoundFile({{QStringLiteral("Workbook"), biffWorkbook(sst, mulrkRows(1))}}));
        } else if (name == QLatin1String("cells.csv")) {
            putFile(path, QByteArray("1,2,3\r\n").repeated(400'000));
        }
        // The same bytes go in once by path and once from memory; both ways must refuse with the
        // same words.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (attempt == 0)
                    readFirstSheet(path);
                else
                    readSheetFromData(fileBytes(path));
                QFAIL("an oversized workbook was read");
            } catch (const Refusal &r) {
                QCOMPARE(r.text(), expected);
            }
        }
    }

    // A sheet of exactly as many cells as a read may take still reads whole.
    void cellLimitStillReads_data()
    {
        roundTrip_data();
    }

    void cellLimitStillReads()
    {
        QFETCH(QString, suffix);
        const QString path = file(QStringLiteral("limit.") + suffix);
        int rows = 1000, columns = 1000;
        if (suffix == QLatin1String("xlsx")) {
            writeBigXlsx(path, numberSheet(rows, columns));
        } else {
            // 3,907 rows would pass the limit, so with 256 columns this is the most that fits.
            rows = 3906; // 999,936 cells
            columns = 256;
            putFile(path, buildCompoundFile({{QStringLiteral("Workbook"), biffWorkbook({}, mulrkRows(rows))}}));
        }
        const SheetTable t = readFirstSheet(path);
        // The limit includes the heading row, which rowCount() leaves out; the last row therefore
        // has index rows - 2.
        QCOMPARE(t.rowCount(), rows - 1);
        QCOMPARE(t.columnCount(), columns);
        QCOMPARE(t.headings.last(), QString::number(columns - 1));
        QCOMPARE(t.text(rows - 2, columns - 1), QString::number(columns - 1));
        QCOMPARE(t.value(rows - 2, 0).metaType().id(), QMetaType::Double);
    }

    // Excel has no infinite or NaN cell. Where a file holds one, the cell
    // reads as a text that no import takes for a number: the characters as
    // written in an .xlsx, the error Excel shows for such a number in an .xls.
    void nonFiniteNumbersAreNotNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // The second cell is written as " inf" and expected without its space. 1e999 is
        // well-formed but too large for a double, so it must not turn into infinity.
        QTest::newRow("xlsx") << "nonfinite.xlsx"
                              << QStringList{QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-INF"),
                                             QStringLiteral("1e999"), QStringLiteral("2.5")};
        QTest::newRow("xls") << "nonfinite.xls"
                             << QStringList{QStringLiteral("#NUM!"), QStringLiteral("#NUM!"), QStringLiteral("#NUM!"),
                                            QStringLiteral("#NUM!"), QStringLiteral("2.5")};
    }

    void nonFiniteNumbersAreNotNumbers()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        const QString path = file(name);
        if (name.endsWith(QLatin1String(".xlsx"))) {
            QByteArray rows = "<row>";
            for (int c = 0; c < 5; ++c)
                rows += "<c><v>" + QByteArray::number(c) + "</v></c>";
            rows += "</row><row><c><v>nan</v></c><c><v> inf</v></c><c><v>-INF</v></c><c><v>1e999</v></c>"
                    "<c><v>2.5</v></c></row>";
            writeBigXlsx(path, smallPart({}, sheetHead + rows + sheetTail));
        } else {
            QByteArray cells;
            // The first row serves as headings, so the five cells under test form the only data
            // row.
            for (quint16 c = 0; c < 5; ++c)
                cells += record(0x0203, at(0, c) + le64(c));
            cells += record(0x0203, at(1, 0) + le64(std::numeric_limits<double>::quiet_NaN()));
            cells += record(0x0203, at(1, 1) + le64(std::numeric_limits<double>::infinity()));
            cells += record(0x0203, at(1, 2) + le64(-std::numeric_limits<double>::infinity()));
            // With both flag bits clear, an RK number is the upper part of a double whose
            // remaining bits are zero, so infinity can come in this way as well as through a
            // NUMBER record.
            cells += record(0x027E, at(1, 3) + le32(0x7FF00000)); // the upper half of +infinity
            cells += record(0x0203, at(1, 4) + le64(2.5));
            putFile(path, buildCompoundFile({{QStringLiteral("Workbook"), biffWorkbook({}, cells)}}));
        }
        const SheetTable t = readFirstSheet(path);
        QCOMPARE(t.rowCount(), 1);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(t.text(0, c), expected[c]);
            QCOMPARE(t.value(0, c).metaType().id(), QMetaType::QString);
        }
        // The finite number beside them is still a number: one bad cell does not change the others
        // in its row.
        QCOMPARE(t.value(0, 4), QVariant(2.5));
    }

    void unreadableFilesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");

        // A directory for the samples alone, deleted when this function returns; the test rows
        // carry the bytes themselves and do not need it any longer.
        QTemporaryDir scratch;
        writeXls(scratch.filePath(QStringLiteral("a.xls")), sampleSheet());
        const QByteArray xls = fileBytes(scratch.filePath(QStringLiteral("a.xls")));
        writeXlsx(scratch.filePath(QStringLiteral("a.xlsx")), sampleSheet());
        const QByteArray xlsx = fileBytes(scratch.filePath(QStringLiteral("a.xlsx")));
        writeZip(scratch.filePath(QStringLiteral("nowb.xlsx")),
                 {{QStringLiteral("[Content_Types].xml"), contentTypes}, {QStringLiteral("_rels/.rels"), rootRels}});
        writeZip(scratch.filePath(QStringLiteral("locked.xlsx")),
                 {{QStringLiteral("_rels/.rels"), rootRels}, {QStringLiteral("xl/workbook.xml"), "<workbook/>"}}, "secret");
        writeZip(scratch.filePath(QStringLiteral("badxml.xlsx")),
                 {{QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet name=\"a\""}});
        QByteArray random(5000, '\0');
        // The fixed seed gives the same noise in every run, so a failure can be repeated.
        QRandomGenerator rng(42);
        for (char &b : random)
            b = char(rng.bounded(256));
        // Inverting 64 bytes a third of the way in is certain to change each of them, while the
        // zip signature at the start stays intact.
        QByteArray flipped = xlsx;
        for (qsizetype i = flipped.size() / 3; i < flipped.size() / 3 + 64; ++i)
            flipped[i] = char(~flipped[i]);

        QTest::newRow("zero size") << "empty.xls" << QByteArray();
        QTest::newRow("random bytes") << "random.xls" << random;
        // With a valid signature the noise gets past the check of the first bytes, so the parser
        // of that format has to refuse it; the next row does the same for zip.
        QTest::newRow("compound signature then noise") << "noise.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + random;
        QTest::newRow("zip signature then noise") << "noise.xlsx" << QByteArray("PK\x03\x04") + random;
        QTest::newRow("text renamed") << "notes.xls" << QByteArray("商品编号,商品名称\r\n1,铅笔\r\n");
        QTest::newRow("xls header only") << "short.xls" << xls.left(512);
        QTest::newRow("xls cut in half") << "half.xls" << xls.left(xls.size() / 2);
        QTest::newRow("xlsx cut in half") << "half.xlsx" << xlsx.left(xlsx.size() / 2);
        QTest::newRow("xlsx damaged") << "damaged.xlsx" << flipped;
        QTest::newRow("zip without workbook") << "nowb.xlsx" << fileBytes(scratch.filePath(QStringLiteral("nowb.xlsx")));
        QTest::newRow("encrypted zip") << "locked.xlsx" << fileBytes(scratch.filePath(QStringLiteral("locked.xlsx")));
        QTest::newRow("broken xml") << "badxml.xlsx" << fileBytes(scratch.filePath(QStringLiteral("badxml.xlsx")));
    }

    void unreadableFilesRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = file(name);
        putFile(path, content);
        // By path, by sheet names and from memory: all three ways in must end in a Refusal, not in
        // another exception or an empty table.
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                if (attempt == 0)
                    readFirstSheet(path);
                else if (attempt == 1)
                    sheetNames(path);
                else
                    readSheetFromData(content);
                QFAIL("an unreadable file was read");
            } catch (const Refusal &r) {
                // Only the opening words are checked, since the reason after them differs from
                // file to file.
                QVERIFY2(r.text().startsWith(QStringLiteral("无法读取该Excel文件：")), qPrintable(r.text()));
            }
        }
    }

    void missingFileRefused()
    {
        QVERIFY_THROWS_EXCEPTION(Refusal, readFirstSheet(file(QStringLiteral("nothing.xls"))));
    }

    // The shipped import templates are what writeTemplateWorkbooks() makes:
    // a heading row of the columns each import reads, no data.
    void shippedTemplates()
    {
        const QString shipped = QStringLiteral(PELORA_RESOURCE_DIR) + QStringLiteral("/模板文件");
        // With the variable set, the shipped files are rewritten in place before the comparison,
        // so such a run updates them after an intended change instead of testing the old ones.
        if (qEnvironmentVariableIsSet("PELORA_WRITE_TEMPLATES"))
            writeTemplateWorkbooks(shipped);
        const QString fresh = file(QStringLiteral("templates"));
        writeTemplateWorkbooks(fresh);
        const QList<TemplateWorkbook> templates = templateWorkbooks();
        QCOMPARE(templates.size(), 4);
        for (const TemplateWorkbook &t : templates) {
            const QString path = shipped + QLatin1Char('/') + t.fileName;
            // Comparing bytes asks the writer to give identical output for identical input;
            // anything that varies between runs, such as the current time, would make this fail.
            QVERIFY2(fileBytes(path) == fileBytes(fresh + QLatin1Char('/') + t.fileName),
                     qPrintable(t.fileName + QStringLiteral(" differs; run this test with PELORA_WRITE_TEMPLATES=1")));
            const SheetTable table = readSheetNamedAfterFile(path);
            QCOMPARE(table.headings, t.sheet.headings);
            QCOMPARE(table.rowCount(), 0);
        }
        const SheetTable goods = readSheet(shipped + QStringLiteral("/商品信息模板.xls"), QStringLiteral("商品信息模板"));
        // Columns count from 0, so this is the third one.
        QCOMPARE(goods.columnOf(QStringLiteral("单位")), 2);
        const SheetTable count = readFirstSheet(shipped + QStringLiteral("/库存盘点模板.xls"));
        QCOMPARE(count.headings.mid(0, 2), (QStringList{QStringLiteral("盘点数量"), QStringLiteral("商品编号")}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TstSpreadsheet)
#include "tst_spreadsheet.moc"
