/*
 * Exercises the helper functions behind Comm.h by comparing their results with literal expected
 * values. The text, money and format checks need no database and are data-driven: QtTest fills a
 * table from the slot ending in _data, then runs the slot of the same name once for each row. The
 * remaining checks, apart from the settlement list, create a local AccountSet, so rows written by
 * one test are not there for the next. The code and number generators only propose the next value
 * and reserve nothing, so a test inserts a number itself before it expects the following one.
 */
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "RefusalOf.h"
#include "TestHome.h"

#include <QtTest>

namespace {

// The fixture's installed home, "admin" logged in, with a short insert.
struct AccountSet
{
    // db and ctx refer to objects owned by home. Members are initialised in the order they are
    // declared, so home has to stay above the two references.
    TestHome home;
    Database &db = home.db();
    Context &ctx = home.ctx();

    // Table and column names are pasted into the statement because a placeholder can only stand
    // for a value; the values themselves are bound. Each value gets a row of its own, with the
    // other columns left to their defaults.
    void insert(const QString &table, const QString &column, const QStringList &values)
    {
        for (const QString &v : values)
            db.runSql(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {v});
    }
};

} // namespace

// Holds no fixture members on purpose of isolation: a slot that needs tables declares its
// AccountSet as a local, and leaving the slot ends it, also when a failed check returns early.
class TstComm : public QObject
{
    Q_OBJECT

private slots:
    // --- pinyin initials -------------------------------------------------
    void pinyin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initials");
        // Each Chinese character contributes one capital, the first letter of its pinyin: 普 P, 通
        // T, 客 K, 户 H.
        QTest::newRow("customer") << QStringLiteral("普通客户") << QStringLiteral("PTKH");
        QTest::newRow("supplier") << QStringLiteral("普通供货商") << QStringLiteral("PTGHS");
        QTest::newRow("latin and digits") << QStringLiteral("A4纸") << QStringLiteral("A4Z");
        QTest::newRow("lower case") << QStringLiteral("abc123") << QStringLiteral("ABC123");
        // A byte that is neither letter nor digit is taken as the first half of a two-byte
        // character and uses up the byte after it. In "A-B" the A is kept, then "-" and "B" go
        // together and yield nothing.
        QTest::newRow("hyphen swallows") << QStringLiteral("A-B") << QStringLiteral("A");
        // The same pairing twice over: "a" gives A, then space with "b" and space with "c" are
        // each dropped as a pair.
        QTest::newRow("space swallows") << QStringLiteral("a b c") << QStringLiteral("A");
        // 啊 and 座 are the first and last of the first-level characters, the block that GB2312
        // sorts by pinyin. These two rows therefore pin both outer edges of the letter ranges.
        QTest::newRow("first of range") << QStringLiteral("啊") << QStringLiteral("A");
        QTest::newRow("last of range") << QStringLiteral("座") << QStringLiteral("Z");
        // Full-width letters and brackets sit below the ranges.
        QTest::newRow("full-width") << QStringLiteral("ＡＢ（测试）") << QStringLiteral("CS");
        // Second-level characters lie above the last range.
        QTest::newRow("second level") << QStringLiteral("亍丌") << QString();
        // Punctuation before a Chinese character takes its lead byte, so the
        // walk pairs the trail byte of 普 (D5) with the lead byte of 通 (CD).
        QTest::newRow("misaligned walk") << QStringLiteral("-普通") << QStringLiteral("Z");
        // A character GBK cannot encode becomes "?", which swallows the next byte.
        QTest::newRow("not in GBK") << QStringLiteral("😀AB") << QStringLiteral("B");
        // The last byte has no partner left to pair with. The walk has to end there and keep the
        // letters found so far.
        QTest::newRow("trailing punctuation") << QStringLiteral("AB.") << QStringLiteral("AB");
        QTest::newRow("empty") << QString() << QString();
    }
    void pinyin()
    {
        QFETCH(QString, text);
        QFETCH(QString, initials);
        QCOMPARE(pinyinInitials(text), initials);
    }

    // --- money in capitals -----------------------------------------------
    void capitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("capitals");
        // Zero has no written form here: "0", ".00" and the empty text all give an empty result,
        // not a zero amount in words.
        QTest::newRow("zero") << QStringLiteral("0") << QString();
        QTest::newRow("zero fen") << QStringLiteral(".00") << QString();
        QTest::newRow("empty") << QString() << QString();
        // Without whole yuan the 元 is left out altogether. The closing 整 appears in this table
        // only when the amount ends at the yuan, so neither 0.5 nor 1005.3 carries it.
        QTest::newRow("half") << QStringLiteral("0.5") << QStringLiteral("伍角");
        QTest::newRow("ten") << QStringLiteral("10") << QStringLiteral("壹拾元整");
        QTest::newRow("hundred") << QStringLiteral("100") << QStringLiteral("壹佰元整");
        // A run of zeros between digits is read as a single 零: 1001 has two zeros inside but
        // becomes 壹仟零壹.
        QTest::newRow("1001") << QStringLiteral("1001") << QStringLiteral("壹仟零壹元整");
        // The missing jiao digit is marked by 零 before the fen: 100.05 is 壹佰元, then 零, then 伍分.
        QTest::newRow("100.05") << QStringLiteral("100.05") << QStringLiteral("壹佰元零伍分");
        QTest::newRow("1005.3") << QStringLiteral("1005.3") << QStringLiteral("壹仟零伍元叁角");
        QTest::newRow("10.05") << QStringLiteral("10.05") << QStringLiteral("壹拾元零伍分");
        QTest::newRow("100000") << QStringLiteral("100000") << QStringLiteral("壹拾万元整");
        QTest::newRow("10000000.01") << QStringLiteral("10000000.01") << QStringLiteral("壹仟万元零壹分");
        // 10000000000 is 100 times 亿. The empty group of 万 below it must leave no trace, so 元整
        // follows 亿 directly.
        QTest::newRow("ten billion") << QStringLiteral("10000000000") << QStringLiteral("壹佰亿元整");
        QTest::newRow("yi and wan") << QStringLiteral("110000000") << QStringLiteral("壹亿壹仟万元整");
        // The digits fall into groups of four from the right: 1, 0001 and 2345. The leading zeros
        // of the middle group become one 零, which gives 壹亿, 零壹万 and 贰仟叁佰肆拾伍.
        QTest::newRow("wan group zero") << QStringLiteral("100012345.67")
                                        << QStringLiteral("壹亿零壹万贰仟叁佰肆拾伍元陆角柒分");
        // Digits after the fen are dropped: 12.345 counts as 12.34, where rounding would have
        // given 伍分 at the end.
        QTest::newRow("cut not rounded") << QStringLiteral("12.345") << QStringLiteral("壹拾贰元叁角肆分");
        // As a binary double, 0.29 times 100 comes to slightly less than 29, and cutting that
        // would leave 28 fen. The expected 玖分 therefore holds only if the digits are handled as
        // decimals.
        QTest::newRow("0.29 exact") << QStringLiteral("0.29") << QStringLiteral("贰角玖分");
        QTest::newRow("negative") << QStringLiteral("-12") << QStringLiteral("负壹拾贰元整");
        QTest::newRow("negative half") << QStringLiteral("-0.5") << QStringLiteral("负伍角");
        // -0.001 is cut to zero fen, and then the sign must vanish as well; a lone 负 would be
        // wrong.
        QTest::newRow("negative zero") << QStringLiteral("-0.001") << QString();
        // Text that is not a plain decimal number gives an empty result, the same as zero does. A
        // caller cannot tell the two cases apart from the result alone.
        QTest::newRow("thousands separator") << QStringLiteral("1,000.00") << QString();
        QTest::newRow("currency sign") << QStringLiteral("￥5") << QString();
        QTest::newRow("two points") << QStringLiteral("1.2.3") << QString();
        QTest::newRow("inner minus") << QStringLiteral("1-2") << QString();
    }
    void capitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, capitals);
        QCOMPARE(moneyToCapitals(amount), capitals);
    }

    // --- text cleaning ---------------------------------------------------
    void cleaning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shortForm");
        // The two forms differ in three characters: Full widens "-" and "+" and drops "/", while
        // Short keeps all three as they are. Brackets show the same split, staying ASCII in Short.
        QTest::newRow("brackets and minus") << QStringLiteral("A-1 (B)") << QStringLiteral("A－1 （B）")
                                            << QStringLiteral("A-1 (B)");
        // Both ends of a quotation get the same opening mark, since each quote character is
        // replaced without regard to its position.
        QTest::newRow("quotes") << QStringLiteral("it's \"x\"") << QStringLiteral("it‘s “x“")
                                << QStringLiteral("it‘s “x“");
        QTest::newRow("punctuation") << QStringLiteral("?.%!$&,@~") << QStringLiteral("？。％！￥＆，＠～")
                                     << QStringLiteral("？。％！￥＆，＠～");
        // "^" and the backquote are removed in both forms, while "/" is removed only in the full
        // one.
        QTest::newRow("removed") << QStringLiteral("a/b^c`d") << QStringLiteral("abcd") << QStringLiteral("a/bcd");
        QTest::newRow("plus") << QStringLiteral("1+1") << QStringLiteral("1＋1") << QStringLiteral("1+1");
        QTest::newRow("kept") << QStringLiteral("*#:;_=[]{}<>\\|中文") << QStringLiteral("*#:;_=[]{}<>\\|中文")
                              << QStringLiteral("*#:;_=[]{}<>\\|中文");
    }
    void cleaning()
    {
        QFETCH(QString, text);
        QFETCH(QString, full);
        QFETCH(QString, shortForm);
        QCOMPARE(cleanSqlText(text, CleanForm::Full), full);
        QCOMPARE(cleanSqlText(text, CleanForm::Short), shortForm);
    }

    // --- display formats ---------------------------------------------------
    void displayFormats_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("maxLength");
        // Settings 3, 4 and 5 are taken as the number of decimals. The other values in this table,
        // 0, 2 and 6, fall back to two decimals and a maximum length of 0.
        QTest::newRow("2 keeps two") << 2 << QStringLiteral("￥,0.00;-￥,0.00") << QStringLiteral("#.00;-#.00") << 0;
        QTest::newRow("0 keeps two") << 0 << QStringLiteral("￥,0.00;-￥,0.00") << QStringLiteral("#.00;-#.00") << 0;
        // The maximum length grows with the decimals: 8 plus the setting, so 3 gives 11, 4 gives
        // 12 and 5 gives 13.
        QTest::newRow("3") << 3 << QStringLiteral("￥,0.000;-￥,0.000") << QStringLiteral("#.000;-#.000") << 11;
        QTest::newRow("4") << 4 << QStringLiteral("￥,0.0000;-￥,0.0000") << QStringLiteral("#.0000;-#.0000") << 12;
        QTest::newRow("5") << 5 << QStringLiteral("￥,0.00000;-￥,0.00000") << QStringLiteral("#.00000;-#.00000")
                           << 13;
        QTest::newRow("6 keeps two") << 6 << QStringLiteral("￥,0.00;-￥,0.00") << QStringLiteral("#.00;-#.00") << 0;
    }
    void displayFormats()
    {
        QFETCH(int, setting);
        QFETCH(QString, money);
        QFETCH(QString, summary);
        QFETCH(int, maxLength);
        QCOMPARE(moneyDisplayFormat(setting), money);
        QCOMPARE(moneyEditFormat(setting).maxLength, maxLength);
        QCOMPARE(moneySummaryFormat(setting), summary);
        // Quantities share the summary pattern of money: no currency sign, no grouping comma and
        // no forced zero before the point. One expected column thus serves three functions.
        QCOMPARE(qtyEditFormat(setting).displayFormat, summary);
        QCOMPARE(qtySummaryFormat(setting), summary);
    }

    void formatNumbers_data()
    {
        QTest::addColumn<Decimal>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The sections of a format are parted by semicolons: the first for positive values, the
        // second for negative ones. The comma after the currency sign asks for groups of three
        // digits, and 0.000 fills 1234567.5 up to .500.
        QTest::newRow("money") << Decimal::of("1234567.5") << QStringLiteral("￥,0.000;-￥,0.000") << QStringLiteral("￥1,234,567.500");
        QTest::newRow("negative money") << Decimal::of("-1234.5") << QStringLiteral("￥,0.00;-￥,0.00") << QStringLiteral("-￥1,234.50");
        // The double nearest to 2.675 lies just below it and would round to 2.67. Decimal::of gets
        // the value as text, so the half is exact and goes up to 2.68.
        QTest::newRow("rounds half up") << Decimal::of("2.675") << QStringLiteral("￥,0.00;-￥,0.00") << QStringLiteral("￥2.68");
        QTest::newRow("small money") << Decimal::of("0.5") << QStringLiteral("￥,0.00;-￥,0.00") << QStringLiteral("￥0.50");
        QTest::newRow("quantity") << Decimal::of("12.5") << QStringLiteral("#.000;-#.000") << QStringLiteral("12.500");
        // "#" prints no digit for a zero whole part, so 0.25 becomes .250, while the "0" in the
        // money formats gives ￥0.50.
        QTest::newRow("no leading zero") << Decimal::of("0.25") << QStringLiteral("#.000;-#.000") << QStringLiteral(".250");
        QTest::newRow("negative quantity") << Decimal::of("-3.0") << QStringLiteral("#.0000;-#.0000") << QStringLiteral("-3.0000");
        // With a single section there is no pattern for negative values, so the minus sign has to
        // be put in front by the function itself.
        QTest::newRow("one section") << Decimal::of("-3.0") << QStringLiteral("0.0") << QStringLiteral("-3.0");
        QTest::newRow("optional decimals") << Decimal::of("3.1") << QStringLiteral("0.##") << QStringLiteral("3.1");
        // A third section is used for zero and may be plain text, which then replaces the number
        // completely.
        QTest::newRow("zero section") << Decimal::of("0.0") << QStringLiteral("0.0;-0.0;无") << QStringLiteral("无");
    }
    void formatNumbers()
    {
        QFETCH(Decimal, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value, format), text);
    }

    // --- master-data codes -------------------------------------------------
    void serialNumbers()
    {
        AccountSet a;
        const QString t = QStringLiteral("jxc_ggxh"), c = QStringLiteral("gg_sn");
        // The table is emptied first because the starting code 100001 is given only when the
        // column holds no codes to count from.
        a.db.runSql(QStringLiteral("delete from jxc_ggxh"));
        QCOMPARE(newSerialNo(a.db, t, c), QStringLiteral("100001"));
        a.insert(t, c, {"100001", "100002", "100003", "100004", "100005"});
        a.db.runSql(QStringLiteral("delete from jxc_ggxh where gg_sn = '100003'"));
        // The next code is the highest one plus one. The gap left by 100003 is not filled again,
        // so a deleted code that lay below the highest does not come back.
        QCOMPARE(newSerialNo(a.db, t, c), QStringLiteral("100006"));
        // Hand-typed codes of another form neither repeat nor break the count.
        a.insert(t, c, {"99", "ABCDEF", "9x", ""});
        QCOMPARE(newSerialNo(a.db, t, c), QStringLiteral("100006"));
        // A jump is followed, too: after 100010 comes 100011, and 100006 to 100009 stay unused.
        a.insert(t, c, {"100010"});
        QCOMPARE(newSerialNo(a.db, t, c), QStringLiteral("100011"));

        // The catalogue holds the built-in account set "100001".
        a.db.openCatalogue();
        // newSerialNoZT gets the same Database object but counts in a catalogue table, so the call
        // stands between openCatalogue and closeCatalogue.
        QCOMPARE(newSerialNoZT(a.db, QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn")), QStringLiteral("100002"));
        a.db.closeCatalogue();
    }

    // Codes keep six digits. 999999 is still handed out, but the one after it would be 1000000
    // with seven digits, so the call has to refuse. refusalOf gives the text of the refusal, and
    // an empty text means that nothing was refused.
    void serialNumberOverflowIsRefused()
    {
        AccountSet a;
        a.insert(QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn"), {"999998"});
        QCOMPARE(newSerialNo(a.db, QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn")), QStringLiteral("999999"));
        a.insert(QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn"), {"999999"});
        QVERIFY(!refusalOf([&] { newSerialNo(a.db, QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn")); }).isEmpty());
    }

    // --- document numbers --------------------------------------------------
    void docNumbersPerDayAndPrefix()
    {
        AccountSet a;
        const QDate d(2013, 7, 25);
        // Fixes the database and the number column, so the checks below vary only the table,
        // prefix and date.
        auto next = [&](const char *table, const char *prefix, QDate date) {
            return newDocNumberForDate(a.db, QLatin1String(table), QStringLiteral("gl_djh"), QLatin1String(prefix), date);
        };
        // A number is the prefix, the date as yyMMdd and a six-digit sequence that starts at
        // 010001: CJ, 130725, 010001.
        QCOMPARE(next("jxc_jhd", "CJ", d), QStringLiteral("CJ130725010001"));
        a.insert(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), {"CJ130725010001"});
        QCOMPARE(next("jxc_jhd", "CJ", d), QStringLiteral("CJ130725010002"));
        QCOMPARE(next("jxc_jhd", "CJ", d.addDays(1)), QStringLiteral("CJ130726010001"));
        // The day before also starts at 010001, although a later number is already stored. Only
        // numbers of the requested day count, so documents may be dated back.
        QCOMPARE(next("jxc_jhd", "CJ", d.addDays(-1)), QStringLiteral("CJ130724010001"));

        // Two prefixes in one table keep separate sequences.
        a.insert(QStringLiteral("jxc_scrkd"), QStringLiteral("gl_djh"), {"SC130725010004"});
        // The stored SC number ending in 010004 must not lift the ST count, while SC itself goes
        // on with 010005.
        QCOMPARE(next("jxc_scrkd", "ST", d), QStringLiteral("ST130725010001"));
        QCOMPARE(next("jxc_scrkd", "SC", d), QStringLiteral("SC130725010005"));
        // The prefix match is exact, not case-blind.
        a.insert(QStringLiteral("jxc_scrkd"), QStringLiteral("gl_djh"), {"st130725010007"});
        QCOMPARE(next("jxc_scrkd", "ST", d), QStringLiteral("ST130725010001"));

        // The date text as the document-date edit gives it.
        QCOMPARE(newDocNumberForDate(a.db, QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                                     QStringLiteral("2013-07-25")),
                 QStringLiteral("CJ130725010002"));
        // A date text in another layout is refused; falling back silently to some other day would
        // put the document into the wrong sequence.
        QVERIFY(!refusalOf([&] {
                     newDocNumberForDate(a.db, QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                                         QStringLiteral("25.07.2013"));
                 }).isEmpty());

        // Today's number.
        const QString today = newDocNumber(a.db, QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD"));
        QCOMPARE(today, QStringLiteral("PD") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("010001"));
    }

    void docNumbersSeeParkedAndPrintedNumbers()
    {
        AccountSet a;
        const QDate d(2013, 7, 25);
        a.insert(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), {"XS130725010009"});
        auto xs = [&] {
            return newDocNumberForDate(a.db, QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), d);
        };
        // The count starts from the highest number found across several tables. Here only the
        // document's own table holds one, 010009; the next two steps raise the result through
        // jxc_shdj to 010021 and through jxc_lsxssptemp to 010031.
        QCOMPARE(xs(), QStringLiteral("XS130725010010"));
        a.insert(QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh"), {"XS130725010020"});
        QCOMPARE(xs(), QStringLiteral("XS130725010021"));
        a.insert(QStringLiteral("jxc_lsxssptemp"), QStringLiteral("gl_djh"), {"XS130725010030"});
        QCOMPARE(xs(), QStringLiteral("XS130725010031"));
        // CJ sees jxc_shdj but not the parked sales lines.
        a.insert(QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh"), {"CJ130725010050"});
        a.insert(QStringLiteral("jxc_lsxssptemp"), QStringLiteral("gl_djh"), {"CJ130725010070"});
        // For CJ the highest number that counts is 010050 in jxc_shdj. The 010070 in
        // jxc_lsxssptemp is passed over, so the answer is 010051 and not 010071.
        QCOMPARE(newDocNumberForDate(a.db, QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"), d),
                 QStringLiteral("CJ130725010051"));
    }

    void handTypedDocNumbersNeverCauseRepeats()
    {
        AccountSet a;
        const QDate d(2013, 7, 25);
        auto xs = [&] {
            return newDocNumberForDate(a.db, QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), d);
        };
        // These two regular numbers alone set the count, so 010003 is expected however many
        // irregular ones are added below.
        a.insert(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), {"XS130725010001", "XS130725010002"});
        // Another length, letters in the sequence, a sequence outside 0xxxxx:
        // each is larger in text order than the real numbers.
        a.insert(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"),
                 {"XS1307259", "XS1307250ABCDE", "XS130725510000", "XS13072509"});
        QCOMPARE(xs(), QStringLiteral("XS130725010003"));
        // A hand-typed low sequence does not pull the count below 010001.
        a.db.runSql(QStringLiteral("delete from jxc_lsxsd"));
        // Adding one to 000005 would give 000006, but the sequence never starts lower than 010001,
        // so that is the answer.
        a.insert(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), {"XS130725000005"});
        QCOMPARE(xs(), QStringLiteral("XS130725010001"));
    }

    // The sequence keeps its leading zero, which makes 099999 the last number of a day. It is
    // still handed out; after that the call refuses, and the message names the limit.
    void docSequenceOverflowIsRefused()
    {
        AccountSet a;
        const QDate d(2013, 7, 25);
        a.insert(QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), {"PD130725099998"});
        auto pd = [&] {
            return newDocNumberForDate(a.db, QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD"), d);
        };
        QCOMPARE(pd(), QStringLiteral("PD130725099999"));
        a.insert(QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), {"PD130725099999"});
        QVERIFY(refusalOf(pd).contains(QStringLiteral("099999")));
        // The next day starts afresh.
        QCOMPARE(newDocNumberForDate(a.db, QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD"),
                                     d.addDays(1)),
                 QStringLiteral("PD130726010001"));
    }

    // --- class and goods codes --------------------------------------------
    void goodsClassCodes()
    {
        AccountSet a;
        // Inserts the class without a code, as a caller does, and lets initGoodsClassRow fill in
        // code and pinyin initials. The returned code is also stored in the row, since later
        // siblings and children are counted from it.
        auto addClass = [&](const QString &name, int pid, int cid) {
            a.db.runSql(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values (?, ?, ?)"),
                        {name, pid, cid});
            return initGoodsClassRow(a.db, cid);
        };
        QCOMPARE(nextGoodsClassCode(a.db, 1), QString()); // the root
        // Top-level classes get four digits from 1000 on. Each level below appends three digits
        // from 100 on to the parent's code, so 1000 leads to 1000100 and that to 1000100100.
        QCOMPARE(addClass(QStringLiteral("食品"), 1, 2), QStringLiteral("1000"));
        QCOMPARE(a.db.queryValue(QStringLiteral("select gc_jm from jxc_goodsclass where gc_cid = 2")), QStringLiteral("SP"));
        QCOMPARE(addClass(QStringLiteral("文具"), 1, 3), QStringLiteral("1001"));
        QCOMPARE(addClass(QStringLiteral("饼干"), 2, 4), QStringLiteral("1000100"));
        QCOMPARE(addClass(QStringLiteral("糖果"), 2, 5), QStringLiteral("1000101"));
        QCOMPARE(addClass(QStringLiteral("夹心饼干"), 4, 6), QStringLiteral("1000100100"));
        QCOMPARE(addClass(QStringLiteral("钢笔"), 3, 7), QStringLiteral("1001100"));

        // Hand-typed codes that are not numbers are passed over.
        a.db.runSql(QStringLiteral("update jxc_goodsclass set gc_sn = '1000ABC' where gc_cid = 5"));
        // Class 5 gave up 1000101 when its code was overwritten. The highest numeric code left
        // under class 2 is 1000100, so 1000101 is handed out again.
        QCOMPARE(addClass(QStringLiteral("饮料"), 2, 8), QStringLiteral("1000101"));

        // Renaming must refresh the initials together with the name, or a search by initials would
        // still find the old one: 酒水 gives JS.
        renameGoodsClass(a.db, 8, QStringLiteral("酒水"));
        QCOMPARE(a.db.queryValue(QStringLiteral("select gc_name || '/' || gc_jm from jxc_goodsclass where gc_cid = 8")),
                 QStringLiteral("酒水/JS"));

        // An unknown class is refused with a message of its own, unlike the root, which exists and
        // simply has an empty code.
        QVERIFY(refusalOf([&] { nextGoodsClassCode(a.db, 99); }).contains(QStringLiteral("不存在")));
    }

    void goodsClassLevelFullIsRefused()
    {
        AccountSet a;
        // Sets both levels close to their end: 1000998 leaves one free code below class 1000, and
        // 9999 leaves none at the top.
        a.db.runSql(QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values "
                                   "('1000', 'a', 1, 2), ('1000998', 'b', 2, 3), ('9999', 'c', 1, 4)"));
        a.db.runSql(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('d', 2, 5), ('e', 1, 6)"));
        QCOMPARE(initGoodsClassRow(a.db, 5), QStringLiteral("1000999"));
        a.db.runSql(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('f', 2, 7)"));
        // After 1000999 the next number would be 1001000, which begins with the code of a
        // different parent, 1001. The level is full and the call must refuse.
        QVERIFY(!refusalOf([&] { nextGoodsClassCode(a.db, 7); }).isEmpty());
        // At the top level 9999 plus one would be 10000, five digits where the level has four.
        QVERIFY(!refusalOf([&] { nextGoodsClassCode(a.db, 6); }).isEmpty());
        // Nothing was written for the refused class.
        QCOMPARE(a.db.queryValue(QStringLiteral("select count(*) from jxc_goodsclass where gc_sn = '10001000'")),
                 QStringLiteral("0"));
    }

    void goodsCodes()
    {
        AccountSet a;
        auto addGoods = [&](const QString &code) {
            a.db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name) values (?, 'x')"), {code});
        };
        // A goods code has eight digits: the class number, then a counter padded with zeros to
        // fill the rest. Class 2 leaves seven digits for the counter, class 15 six and class 1234
        // four.
        QCOMPARE(nextGoodsCode(a.db, 2), QStringLiteral("20000001"));
        QCOMPARE(nextGoodsCode(a.db, 15), QStringLiteral("15000001"));
        QCOMPARE(nextGoodsCode(a.db, 1234), QStringLiteral("12340001"));
        addGoods(QStringLiteral("20000001"));
        QCOMPARE(nextGoodsCode(a.db, 2), QStringLiteral("20000002"));
        // Hand-typed: letters, another length: passed over.
        addGoods(QStringLiteral("2ABCDEFG"));
        addGoods(QStringLiteral("299"));
        QCOMPARE(nextGoodsCode(a.db, 2), QStringLiteral("20000002"));
        // Classes 15 and 150 keep apart.
        addGoods(QStringLiteral("15000007"));
        QCOMPARE(nextGoodsCode(a.db, 15), QStringLiteral("15000008"));
        QCOMPARE(nextGoodsCode(a.db, 150), QStringLiteral("15000008"));
        // A class whose codes are used up is refused, never handed a code of another class.
        addGoods(QStringLiteral("29999999"));
        QVERIFY(!refusalOf([&] { nextGoodsCode(a.db, 2); }).isEmpty());
        // This class number fills all eight digits by itself, which leaves no place for a counter.
        QVERIFY(!refusalOf([&] { nextGoodsCode(a.db, 12345678); }).isEmpty());
    }

    // --- lookups -----------------------------------------------------------
    void defaultPartners()
    {
        AccountSet a;
        QCOMPARE(defaultSupplierCode(a.db), QStringLiteral("100001"));
        QCOMPARE(defaultSupplierName(a.db), QStringLiteral("普通供货商"));
        QCOMPARE(defaultCustomerCode(a.db), QStringLiteral("100001"));
        QCOMPARE(defaultCustomerName(a.db), QStringLiteral("普通客户"));

        // 甲 is disabled and not a default, 乙 is enabled and a default. With the built-in customer
        // 100001 this sets up each step of the search below.
        a.db.runSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_default, kh_forbid) values "
                                   "('100002', '甲', 0, 1), ('100003', '乙', 1, 0)"));
        QCOMPARE(defaultCustomerCode(a.db), QStringLiteral("100001")); // first default by id
        a.db.runSql(QStringLiteral("update jxc_khxx set kh_forbid = 1 where kh_sn = '100001'"));
        QCOMPARE(defaultCustomerName(a.db), QStringLiteral("乙"));
        a.db.runSql(QStringLiteral("update jxc_khxx set kh_default = 0"));
        QCOMPARE(defaultCustomerCode(a.db), QStringLiteral("100003")); // first enabled
        a.db.runSql(QStringLiteral("update jxc_khxx set kh_forbid = 1"));
        // With every customer disabled the lookup gives an empty text and does not fail, so a
        // caller has to be ready for no default at all.
        QCOMPARE(defaultCustomerCode(a.db), QString());
    }

    void importFields()
    {
        AccountSet a;
        QCOMPARE(importFieldOf(a.db, QStringLiteral("商品名称"), QStringLiteral("jxc_goods")), QStringLiteral("g_name"));
        QCOMPARE(importFieldOf(a.db, QStringLiteral("预设售价"), QStringLiteral("jxc_goods")), QStringLiteral("g_sj"));
        // The caption alone is not enough. The same heading that leads to g_name for jxc_goods has
        // no field in jxc_ghsxx, and the answer is then empty, as for an unknown heading.
        QCOMPARE(importFieldOf(a.db, QStringLiteral("商品名称"), QStringLiteral("jxc_ghsxx")), QString());
        QCOMPARE(importFieldOf(a.db, QStringLiteral("无此列"), QStringLiteral("jxc_goods")), QString());
    }

    void settlementModes()
    {
        const QList<SettlementItem> cg = settlementText(QStringLiteral("cg"));
        // A failed size check leaves the slot here, so the at() calls below never reach past the
        // end of the list.
        QCOMPARE(cg.size(), 2);
        QCOMPARE(cg.at(0).text, QStringLiteral("按实付款结算"));
        QCOMPARE(cg.at(0).code, QStringLiteral("1"));
        QCOMPARE(cg.at(1).text, QStringLiteral("余款记入应付帐"));
        QCOMPARE(cg.at(1).code, QStringLiteral("2"));
        QCOMPARE(settlementText(QStringLiteral("xs")).at(1).text, QStringLiteral("余款记入应收帐"));
        // An unknown kind still gives one entry, not an empty list.
        QCOMPARE(settlementText(QStringLiteral("other")).size(), 1);
    }

    void roleRights()
    {
        AccountSet a;
        QVERIFY(getRoleRights(a.ctx, QStringLiteral("cggl"), 1));
        QVERIFY(getRoleRights(a.ctx, QStringLiteral("qtcz"), 32));
        // Positions count from 1 to the length of the rights text. 33 lies past the end and 0
        // before the start; both mean no right and raise no error.
        QVERIFY(!getRoleRights(a.ctx, QStringLiteral("qtcz"), 33));
        QVERIFY(!getRoleRights(a.ctx, QStringLiteral("qtcz"), 0));

        // Each character of the text is one right, and "1" grants it: "101" allows 1 and 3, denies
        // 2, and has no fourth. A NULL column grants nothing.
        a.db.runSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl) values ('100002', '录入员', '101', NULL)"));
        // The role is looked up by the session's code at the time of the call, so changing the
        // code is enough to switch rights.
        a.ctx.session.roleCode = QStringLiteral("100002");
        QVERIFY(getRoleRights(a.ctx, QStringLiteral("cggl"), 1));
        QVERIFY(!getRoleRights(a.ctx, QStringLiteral("cggl"), 2));
        QVERIFY(getRoleRights(a.ctx, QStringLiteral("cggl"), 3));
        QVERIFY(!getRoleRights(a.ctx, QStringLiteral("cggl"), 4));
        QVERIFY(!getRoleRights(a.ctx, QStringLiteral("xsgl"), 1));

        a.ctx.session.roleCode = QStringLiteral("999999");
        QVERIFY(!getRoleRights(a.ctx, QStringLiteral("cggl"), 1));
        // r_name is a real column of jxc_role but holds no rights. Asking for it is an error in
        // the calling code and raises DbError, where a missing role merely answers no.
        QVERIFY_THROWS_EXCEPTION(DbError, getRoleRights(a.ctx, QStringLiteral("r_name"), 1));
    }

    void salePrices()
    {
        AccountSet a;
        QCOMPARE(lastSalePrice(a.db, QStringLiteral("10000001")), QString());
        // "Last" means the row added last, not the highest price: 10000001 was sold at 12.5 and
        // then at 11, so 11 is expected.
        a.db.runSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj) values "
                                   "('XS1', '10000001', 12.5), ('XS2', '10000002', 3), ('XS3', '10000001', 11)"));
        QCOMPARE(lastSalePrice(a.db, QStringLiteral("10000001")), QStringLiteral("11"));
        QCOMPARE(lastSalePrice(a.db, QStringLiteral("10000002")), QStringLiteral("3"));
    }

    void operationLog()
    {
        AccountSet a;
        writeLog(a.ctx, QStringLiteral("登录系统"));
        QSqlQuery q = a.db.openSelect(QStringLiteral("select log_time, a_name, log_note from jxc_log"));
        QVERIFY(q.next());
        QVERIFY(QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        QCOMPARE(q.value(1).toString(), QStringLiteral("admin"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("登录系统"));
        // Together with the first next() this shows that one call writes exactly one row.
        QVERIFY(!q.next());

        // A note longer than the column is cut, not a failure of the logged action.
        writeLog(a.ctx, QString(250, QChar(u'长')));
        // SQLite's length() counts characters in a text, not bytes, so 200 is the cut length in
        // characters even though 长 takes three bytes in UTF-8.
        QCOMPARE(a.db.queryValue(QStringLiteral("select length(log_note) from jxc_log order by id desc limit 1")),
                 QStringLiteral("200"));
    }

    void tempGoodsOfOperatorOnly()
    {
        AccountSet a;
        // Rows 1 and 3 belong to the logged-in admin and row 2 to another operator. Only row 2 may
        // be left, so that clearing one operator's list does not empty somebody else's.
        a.db.runSql(QStringLiteral("insert into jxc_tempspxf (g_sn, a_name) values ('1', 'admin'), ('2', 'other'), "
                                   "('3', 'admin')"));
        clearTempGoods(a.ctx);
        QCOMPARE(a.db.queryValue(QStringLiteral("select group_concat(g_sn) from jxc_tempspxf")), QStringLiteral("2"));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file has to be
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstComm)
#include "tst_comm.moc"
