/*
 * Checks that a formatted memo survives being written as RTF and read back. One test writes a
 * sample document, reads the result into a second one and writes that again; another reads RTF
 * composed by hand in the manner of other programs. The last goes through the memo window, where a
 * second window on the same home must show what the first left on disk. All three look formats up
 * by searching for the text that carries them.
 */
#include "WindowTest.h"
#include "TestHome.h"

#include "ui/common/Prompter.h"
#include "ui/users/NoteRtf.h"
#include "ui/users/TF_Bqjl.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Family and size are set explicitly, so the later comparisons don't depend on the application's
// default font.
QTextCharFormat plainFormat()
{
    QTextCharFormat f;
    f.setFontFamilies({u"Noto Sans CJK SC"_s});
    f.setFontPointSize(12);
    return f;
}

// A memo with what the editor can hold: CJK and Latin text, bold, italic,
// underline, colour, sizes, a centred paragraph, a line break and the
// characters RTF itself uses.
void buildMemo(QTextDocument &doc)
{
    QTextCursor c(&doc);
    QTextCharFormat f = plainFormat();
    c.insertText(u"今日待办：盘点仓库 A"_s, f);
    QTextCharFormat bold = f;
    bold.setFontWeight(QFont::Bold);
    c.insertText(u"【加急】"_s, bold);
    c.insertBlock();
    QTextCharFormat red = f;
    red.setForeground(QColor(0xc6, 0x28, 0x28));
    red.setFontPointSize(18);
    c.insertText(u"联系供货商"_s, red);
    QTextCharFormat mixed = f;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontFamilies({u"Noto Serif CJK SC"_s});
    c.insertText(u" {备注} \\ 100%"_s + QChar::LineSeparator + u"第二行 😀"_s, mixed);
    c.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Applied after insertBlock(), so only the third paragraph is centred.
    c.setBlockFormat(centred);
    c.insertText(u"居中"_s, f);
}

// Format of the first character of the first match; text that isn't found ends the whole run. A
// cursor reports the format of the character before it, hence the + 1: in "中文 bold" the match
// starts at 3, and position 4 reads the "b", while 3 would read the plain space.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &text)
{
    const QTextCursor found = doc.find(text);
    if (found.isNull())
        qFatal("text not found");
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

} // namespace

class TestMemo : public WindowTest
{
    Q_OBJECT

private slots:
    void rtfRoundTrip()
    {
        QTextDocument doc;
        buildMemo(doc);
        const QByteArray rtf = NoteRtf::write(doc);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.trimmed().endsWith('}'));
        // 7-bit text: everything beyond ASCII travels as \uN escapes.
        QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));
        // U+4ECA is 20170 in decimal; the "?" is what a reader without Unicode support shows
        // instead.
        QVERIFY(rtf.contains("\\u20170?")); // 今

        QTextDocument back;
        NoteRtf::read(rtf, back);
        QCOMPARE(back.toPlainText(), doc.toPlainText());
        // toPlainText() turns line separators and paragraph ends alike into newlines. The block
        // count shows that the line break inside the second paragraph did not become a fourth one.
        QCOMPARE(back.blockCount(), 3);

        QCOMPARE(formatAt(back, u"加急"_s).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(back, u"今日"_s).fontWeight(), int(QFont::Normal));
        const QTextCharFormat red = formatAt(back, u"供货商"_s);
        QCOMPARE(red.foreground().color(), QColor(0xc6, 0x28, 0x28));
        QCOMPARE(red.fontPointSize(), 18.0);
        QCOMPARE(formatAt(back, u"今日"_s).fontPointSize(), 12.0);
        const QTextCharFormat mixed = formatAt(back, u"备注"_s);
        QVERIFY(mixed.fontItalic());
        QVERIFY(mixed.fontUnderline());
        QCOMPARE(mixed.fontFamilies().toStringList().value(0), u"Noto Serif CJK SC"_s);
        QCOMPARE(formatAt(back, u"今日"_s).fontFamilies().toStringList().value(0), u"Noto Sans CJK SC"_s);
        // A format without a colour returns a brush whose colour is a valid black but whose style
        // is NoBrush, so the second condition accepts it.
        QVERIFY(!formatAt(back, u"今日"_s).foreground().color().isValid()
                || formatAt(back, u"今日"_s).foreground().style() == Qt::NoBrush);
        QCOMPARE(back.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

        // What was read back writes the same file again.
        QCOMPARE(NoteRtf::write(back), rtf);
    }

    void readsOtherWriters()
    {
        // Text in the declared code page, a skipped destination, \'hh font
        // name, \ulnone and \b0.
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                               "{\\*\\generator Other 1.0;}{\\info{\\title x}}"
                               "\\pard\\f0\\fs20 \\'d6\\'d0\\'ce\\'c4 {\\b bold\\b0  plain} \\ul u\\ulnone  n\\par second}";
        if (!QStringDecoder("GBK").isValid())
            QSKIP("no GBK decoder in this Qt build");
        QTextDocument doc;
        NoteRtf::read(rtf, doc);
        QCOMPARE(doc.toPlainText(), u"中文 bold plain u n\nsecond"_s);
        QCOMPARE(formatAt(doc, u"bold"_s).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(doc, u"plain"_s).fontWeight(), int(QFont::Normal));
        QCOMPARE(formatAt(doc, u"中文"_s).fontFamilies().toStringList().value(0), u"宋体"_s);
        // \fs counts half points: \fs20 is 10 pt.
        QCOMPARE(formatAt(doc, u"中文"_s).fontPointSize(), 10.0);
    }

    // The memo is kept in note.rtf of the home: closing saves it, the next
    // opening (any operator) shows it again.
    void memoWindowKeepsText()
    {
        TestHome home;
        {
            // The inner scope destroys this window before the file is read and the second window
            // opens, so the text can't come from a window still alive.
            TF_Bqjl window(home.ctx());
            window.show();
            QVERIFY(window.editor()->toPlainText().isEmpty());
            QTextCursor c = window.editor()->textCursor();
            c.insertText(u"给王经理回电话"_s);
            c.select(QTextCursor::Document);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            c.mergeCharFormat(bold);
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
        QFile file(NoteRtf::filePath(home.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("{\\rtf1"));

        home.ctx().session.operatorName = u"张三"_s;
        TF_Bqjl again(home.ctx());
        again.show();
        QCOMPARE(again.editor()->toPlainText(), u"给王经理回电话"_s);
        QCOMPARE(formatAt(*again.editor()->document(), u"王经理"_s).fontWeight(), int(QFont::Bold));

        // "查找(F5)" moves the cursor to the word.
        again.findChild<QLineEdit *>(u"edt_Search"_s)->setText(u"王经理"_s);
        QTest::mouseClick(again.findChild<QPushButton *>(u"btn_Find"_s), Qt::LeftButton);
        QCOMPARE(again.editor()->textCursor().selectedText(), u"王经理"_s);
        QVERIFY(m_prompter->shown.isEmpty());
    }
};

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
