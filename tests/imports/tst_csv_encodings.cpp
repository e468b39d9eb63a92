// Comma-separated files as spreadsheet programs on Chinese systems save them,
// and our own export's text read back exactly.

#include "RefusalOf.h"
#include "imports/CsvReader.h"
#include "imports/ImportSheet.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Feeds readCsv with byte arrays and checks the table it returns or the refusal it raises,
// covering encodings, oversized numbers and texts that look like formulas. The encoding rows share
// this one text, whose character 𠀋 lies outside the basic plane and so needs a surrogate pair in
// UTF-16 and four bytes in GB18030. The formula test goes the whole way round: writeWorkbook makes
// a csv file, its exact bytes are compared, and readCsv must give the original text back.
const QString kText = u"商品编号,商品名称\r\nA1,螺丝钉\r\nA2,𠀋 龘\r\n"_s;

// Encodes with the codec of that name. The UTF-16LE and UTF-16BE encoders write no byte order mark
// by default, so the test rows put it in front themselves.
QByteArray encoded(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    return encoder(text);
}

} // namespace

class TestCsvEncodings : public QObject
{
    Q_OBJECT

private slots:
    void readsTheEncodingsOfTheBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << kText.toUtf8();
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + kText.toUtf8();
        QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFE") + encoded(kText, "UTF-16LE");
        QTest::newRow("UTF-16BE with BOM") << QByteArray("\xFE\xFF") + encoded(kText, "UTF-16BE");
        QTest::newRow("GB18030") << encoded(kText, "GB18030");
    }
    void readsTheEncodingsOfTheBytes()
    {
        QFETCH(QByteArray, bytes);
        const SheetTable t = readCsv(bytes);
        QCOMPARE(t.headings, (QStringList{u"商品编号"_s, u"商品名称"_s}));
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.rawText(0, 1), u"螺丝钉"_s);
        QCOMPARE(t.rawText(1, 1), u"𠀋 龘"_s);
    }

    void gbkAsSpreadsheetProgramsWriteIt()
    {
        // "商品" in GBK, which GB18030 contains.
        const SheetTable t = readCsv(QByteArray("a\n\xC9\xCC\xC6\xB7\n"));
        QCOMPARE(t.rawText(0, 0), u"商品"_s);
    }

    void refusesWhatIsNoneOfThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 0x81 0x30 opens a four-byte GB18030 sequence, but 0xFF cannot be its third byte. 0x81
        // cannot start a UTF-8 character either.
        QTest::newRow("no GB18030 sequence") << QByteArray("a\n\x81\x30\xFF\n");
        // The length is given because the data contains a NUL. Five bytes are the mark, a whole
        // "a" and half of the line feed. The literal is split so that the "a" is not read as
        // another hex digit of \xFE.
        QTest::newRow("UTF-16 cut in half") << QByteArray("\xFF\xFE" "a\0\n", 5);
    }
    void refusesWhatIsNoneOfThem()
    {
        QFETCH(QByteArray, bytes);
        const QString refusal = refusalOf([&] { readCsv(bytes); });
        QVERIFY2(refusal.startsWith(u"无法读取该CSV文件"_s) && refusal.contains(u"GB18030"_s), qPrintable(refusal));
    }

    void aNumberTooLargeIsOutOfRange_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("refusal");
        // 1e308 still fits a double, so this refusal comes from the import's own range and not
        // from a failed conversion.
        QTest::newRow("1e308") << u"1e308"_s << u"超出可导入的范围"_s;
        QTest::newRow("many digits") << u"123456789012345678901234567890"_s << u"超出可导入的范围"_s;
        QTest::newRow("text") << u"七"_s << u"不是有效的数字"_s;
        QTest::newRow("nan") << u"nan"_s << u"不是有效的数字"_s;
    }
    void aNumberTooLargeIsOutOfRange()
    {
        QFETCH(QString, cell);
        QFETCH(QString, refusal);
        const SheetTable t = readCsv((u"数量\n"_s + cell + u"\n"_s).toUtf8());
        const QString refused = refusalOf([&] { numberCell(t, 0, 0, u"数量"_s); });
        QVERIFY2(refused.contains(refusal), qPrintable(refused));
    }

    void formulaLikeTextRoundTrips_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QByteArray>("written");
        // The comma and quotes force a quoted field with doubled quotes; the protecting apostrophe
        // goes inside the opening quote.
        QTest::newRow("hyperlink formula") << QVariant(u"=HYPERLINK(\"http://x\",\"点我\")"_s)
                                           << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\"");
        QTest::newRow("plus") << QVariant(u"+1+2"_s) << QByteArray("'+1+2");
        QTest::newRow("minus text") << QVariant(u"-A1"_s) << QByteArray("'-A1");
        QTest::newRow("at") << QVariant(u"@SUM(A1)"_s) << QByteArray("'@SUM(A1)");
        QTest::newRow("tab") << QVariant(u"\t=1"_s) << QByteArray("'\t=1");
        // A carriage return needs the quotes as well as the apostrophe, while the tab above needs
        // the apostrophe alone.
        QTest::newRow("carriage return") << QVariant(u"\r=1"_s) << QByteArray("\"'\r=1\"");
        // Text that begins with an apostrophe gets a second one, so that dropping one on reading
        // restores it exactly.
        QTest::newRow("apostrophe first") << QVariant(u"'=1"_s) << QByteArray("''=1");
        QTest::newRow("apostrophe and a letter") << QVariant(u"'ok"_s) << QByteArray("''ok");
        // A text that is a plain negative number gets no apostrophe, unlike "-A1".
        QTest::newRow("negative number as text") << QVariant(u"-12.5"_s) << QByteArray("-12.5");
        QTest::newRow("negative number") << QVariant(-12.5) << QByteArray("-12.5");
        QTest::newRow("plain text") << QVariant(u"螺丝=钉"_s) << QByteArray("螺丝=钉");
    }
    void formulaLikeTextRoundTrips()
    {
        QFETCH(QVariant, cell);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        SheetData sheet;
        sheet.headings = {u"备注"_s};
        sheet.rows = {{cell}};
        writeWorkbook(path, sheet);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Comparing whole files also fixes the byte order mark, the heading line and the CRLF line
        // ends.
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + "备注\r\n" + written + "\r\n");
        const SheetTable t = readCsv(bytes);
        QCOMPARE(t.rawText(0, 0), cell.typeId() == QMetaType::Double ? u"-12.5"_s : cell.toString());
    }
};

QTEST_GUILESS_MAIN(TestCsvEncodings)
#include "tst_csv_encodings.moc"
