/*
 * Pins down which characters refuseControlCharacters turns away from a name and which it lets
 * through. The data rows sit on the edges of the refused ranges, with a neighbour that must pass,
 * and the test compares the refusal text, empty meaning accepted.
 */
#include "RefusalOf.h"

#include "core/CleanText.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The guard every code and name passes before it is stored.
class TestCleanText : public QObject
{
    Q_OBJECT

private slots:
    void controlCharactersAndDirectionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lineBreaksAllowed");
        QTest::addColumn<QString>("refusal");   // empty: accepted
        const QString control = u"名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        const QString direction = u"名称不能包含文字方向控制符，请重新输入！"_s;
        QTest::newRow("plain Chinese and full-width") << u"螺丝（Ｍ３）"_s << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("NUL") << QString(QChar(0)) << false << control;
        QTest::newRow("escape") << u"a\x1b[31mb"_s << false << control;
        QTest::newRow("bell") << u"a\ab"_s << false << control;
        // Allowing line breaks does not allow the tab.
        QTest::newRow("tab") << u"a\tb"_s << true << control;
        QTest::newRow("unit separator") << u"a\x1f"_s << false << control;
        QTest::newRow("DEL") << u"a\x7f"_s << false << control;
        QTest::newRow("C1 CSI") << u"a\u009b"_s << false << control;
        QTest::newRow("C1 last") << u"a\u009f"_s << false << control;
        // U+00A0 comes right after the last C1 control, U+009F, and is accepted.
        QTest::newRow("no-break space is text") << u"a\u00a0b"_s << false << QString();
        QTest::newRow("line feed") << u"a\nb"_s << false << control;
        QTest::newRow("carriage return") << u"a\rb"_s << false << control;
        QTest::newRow("line breaks in a note") << u"a\r\nb\n"_s << true << QString();
        QTest::newRow("LRM") << u"a\u200eb"_s << false << direction;
        QTest::newRow("RLM") << u"a\u200fb"_s << false << direction;
        // U+200D lies just before the refused marks U+200E and U+200F.
        QTest::newRow("zero-width joiner is text") << u"a\u200db"_s << false << QString();
        QTest::newRow("LRE") << u"a\u202ab"_s << false << direction;
        QTest::newRow("RLO") << u"a\u202eb"_s << true << direction;
        // The embedding and override marks end at U+202E; U+202F is a space and stays.
        QTest::newRow("narrow no-break space is text") << u"a\u202fb"_s << false << QString();
        QTest::newRow("LRI") << u"a\u2066b"_s << false << direction;
        QTest::newRow("PDI") << u"a\u2069b"_s << false << direction;
        // U+2066 to U+2069 are the isolates, so U+206A is the first character past them.
        QTest::newRow("after the isolates") << u"a\u206ab"_s << false << QString();
    }
    void controlCharactersAndDirectionMarks()
    {
        QFETCH(QString, text);
        QFETCH(bool, lineBreaksAllowed);
        QFETCH(QString, refusal);
        // The second argument is the caption that opens the refusal, which is why the expected
        // texts begin with 名称.
        QCOMPARE(refusalOf([&] { refuseControlCharacters(text, u"名称"_s, lineBreaksAllowed); }), refusal);
    }
};

QTEST_GUILESS_MAIN(TestCleanText)
#include "tst_cleantext.moc"
