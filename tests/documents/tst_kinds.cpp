// The table of document kinds: filled once by the subsystems through
// registerAllKinds(), in menu order, each kind findable by its prefix and its
// command-line name; and what each kind says it is, which the windows, the
// printed forms, the imports and the kit issue go by.

#include "RegisterAllKinds.h"
#include "documents/DocumentKind.h"
#include "sales/SalesKinds.h"

#include <QtTest>
#include <stdexcept>

using namespace Qt::StringLiterals;

class TestKinds : public QObject
{
    Q_OBJECT

private slots:
    void nothingBeforeRegistration();
    void everyKindOnceInMenuOrder();
    void lookups_data();
    void lookups();
    void secondRegistrationRefused();
    void whatEachKindIs_data();
    void whatEachKindIs();
};

// Runs first: no kind is there until a program registers them, and asking
// for them then is an error, never an empty table.
void TestKinds::nothingBeforeRegistration()
{
    QVERIFY_THROWS_EXCEPTION(std::logic_error, documentKinds());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, findDocumentKind(u"CJ"_s));
    registerAllKinds();
    QCOMPARE(documentKinds().size(), 9);
}

void TestKinds::everyKindOnceInMenuOrder()
{
    registerAllKinds();
    registerAllKinds(); // a second call adds nothing
    QStringList codes, names;
    for (const DocumentKind *k : documentKinds()) {
        codes << k->code;
        names << k->cliName;
    }
    QCOMPARE(codes, (QStringList{u"CJ"_s, u"CT"_s, u"XS"_s, u"XT"_s, u"SC"_s, u"ST"_s, u"LY"_s, u"LT"_s, u"PD"_s}));
    QCOMPARE(names, (QStringList{u"cj"_s, u"ct"_s, u"xs"_s, u"xt"_s, u"sc"_s, u"st"_s, u"ly"_s, u"lt"_s, u"pd"_s}));
}

void TestKinds::lookups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("byName");   // findDocumentKind; empty: none
    QTest::addColumn<QString>("byNumber"); // documentKindOfNumber; empty: none

    QTest::newRow("prefix") << u"XT"_s << u"XT"_s << u"XT"_s;
    QTest::newRow("command-line name") << u"ly"_s << u"LY"_s << u"LY"_s;
    QTest::newRow("mixed case") << u"Pd"_s << u"PD"_s << u"PD"_s;
    QTest::newRow("a whole number") << u"SC240310010001"_s << QString() << u"SC"_s;
    QTest::newRow("unknown prefix") << u"ZZ"_s << QString() << QString();
    QTest::newRow("unknown number") << u"YS240310010001"_s << QString() << QString();
    QTest::newRow("too short") << u"C"_s << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestKinds::lookups()
{
    QFETCH(QString, text);
    QFETCH(QString, byName);
    QFETCH(QString, byNumber);
    registerAllKinds();
    const DocumentKind *named = findDocumentKind(text);
    QCOMPARE(named ? named->code : QString(), byName);
    const DocumentKind *numbered = documentKindOfNumber(text);
    QCOMPARE(numbered ? numbered->code : QString(), byNumber);
    // One kind, one object: every look-up hands out the registered one.
    if (named)
        QVERIFY(documentKinds().contains(named));
}

void TestKinds::secondRegistrationRefused()
{
    registerAllKinds();
    const DocumentKind *before = findDocumentKind(u"XS"_s);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, registerDocumentKind(saleKind()));
    // The same command-line name under another prefix is refused too.
    DocumentKind twin = saleKind();
    twin.code = u"QQ"_s;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, registerDocumentKind(twin));
    QCOMPARE(documentKinds().size(), 9);
    QCOMPARE(findDocumentKind(u"XS"_s), before);
    QCOMPARE(findDocumentKind(u"QQ"_s), nullptr);
}

// What the windows and reports asked of a kind's prefix before, now asked of
// the kind itself: the answers are the same.
void TestKinds::whatEachKindIs_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("isReturn");
    QTest::addColumn<int>("importLayout");
    QTest::addColumn<QString>("kitIssueNote");
    QTest::addColumn<bool>("holdsLines");
    QTest::addColumn<QString>("printForm");
    QTest::addColumn<QString>("owedTotal"); // the list print; "-": none
    QTest::addColumn<QString>("rangeLabel");

    const int purchase = int(DocFamily::Purchase), sale = int(DocFamily::Sale),
              production = int(DocFamily::Production), department = int(DocFamily::Department),
              count = int(DocFamily::Count);
    const QString none = u"-"_s;
    QTest::newRow("CJ") << u"CJ"_s << purchase << false << int(ImportLayout::Purchase) << QString() << false
                        << u"cgjh"_s << u"欠款合计金额："_s << u"统计日期："_s;
    QTest::newRow("CT") << u"CT"_s << purchase << true << int(ImportLayout::None) << QString() << false << u"cgth"_s
                        << QString() << u"统计日期："_s;
    QTest::newRow("XS") << u"XS"_s << sale << false << int(ImportLayout::Sale) << u"】 配料出库。"_s << true
                        << u"spxs"_s << u"欠款合计金额："_s << u"统计日期："_s;
    QTest::newRow("XT") << u"XT"_s << sale << true << int(ImportLayout::None) << QString() << false << u"xsth"_s
                        << QString() << u"查询日期："_s;
    QTest::newRow("SC") << u"SC"_s << production << false << int(ImportLayout::None) << QString() << false
                        << u"scrkd"_s << none << QString();
    QTest::newRow("ST") << u"ST"_s << production << true << int(ImportLayout::None) << QString() << false
                        << u"sctkd"_s << none << QString();
    QTest::newRow("LY") << u"LY"_s << department << false << int(ImportLayout::None) << u"】  配料领用出库。"_s
                        << false << u"bmlyd"_s << none << QString();
    QTest::newRow("LT") << u"LT"_s << department << true << int(ImportLayout::None) << QString() << false
                        << u"bmthd"_s << none << QString();
    QTest::newRow("PD") << u"PD"_s << count << false << int(ImportLayout::Count) << QString() << false << u"kcpdd"_s
                        << none << QString();
}

void TestKinds::whatEachKindIs()
{
    QFETCH(QString, code);
    QFETCH(int, family);
    QFETCH(bool, isReturn);
    QFETCH(int, importLayout);
    QFETCH(QString, kitIssueNote);
    QFETCH(bool, holdsLines);
    QFETCH(QString, printForm);
    QFETCH(QString, owedTotal);
    QFETCH(QString, rangeLabel);
    registerAllKinds();
    const DocumentKind &k = *findDocumentKind(code);
    QCOMPARE(int(k.family), family);
    QCOMPARE(k.isReturn, isReturn);
    QCOMPARE(int(k.importLayout), importLayout);
    QCOMPARE(k.importable(), importLayout != int(ImportLayout::None));
    QCOMPARE(k.kitIssueNote, kitIssueNote);
    QCOMPARE(k.issuesKits(), !kitIssueNote.isEmpty());
    QCOMPARE(k.holdsLines, holdsLines);
    QCOMPARE(k.printForm, printForm);
    QCOMPARE(k.printSkipsLinesWithoutGoods, code == u"CJ"_s);
    QCOMPARE(k.printNewestLineFirst, code == u"PD"_s);
    QCOMPARE(k.hasListPrint(), owedTotal != u"-"_s);
    if (k.hasListPrint()) {
        QCOMPARE(k.listPrint.owedTotal, owedTotal);
        QCOMPARE(k.listPrint.rangeLabel, rangeLabel);
    }
    // The two returns that settle with a partner (the windows' and pickers'
    // "CT or XT") are exactly the returns with an account.
    QCOMPARE(k.isReturn && k.hasAccount(), code == u"CT"_s || code == u"XT"_s);
}

QTEST_MAIN(TestKinds)
#include "tst_kinds.moc"
