// The one end-of-day rule of every date range: the last day counts to its
// last second, whether a stored date carries a time or not.

#include "TestHome.h"
#include "core/DateRange.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDateRange : public QObject
{
    Q_OBJECT

private slots:
    void bounds_data();
    void bounds();
    void storedDatesInside_data();
    void storedDatesInside();
};

void TestDateRange::bounds_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("toBound");

    QTest::newRow("a day") << u"2024-03-10"_s << u"2024-03-10 23:59:59"_s;
    QTest::newRow("leap day") << u"2024-02-29"_s << u"2024-02-29 23:59:59"_s;
    QTest::newRow("year end") << u"2024-12-31"_s << u"2024-12-31 23:59:59"_s;
    QTest::newRow("open end") << QString() << QString();
}

void TestDateRange::bounds()
{
    QFETCH(QString, to);
    QFETCH(QString, toBound);
    const DateRange range{u"2024-01-01"_s, to};
    QCOMPARE(range.toBound(), toBound);
    QCOMPARE(DateRange::endOfDay(to), toBound);
    QCOMPARE(range.fromBound(), u"2024-01-01"_s);
}

// What the engine finds between the bounds, for dates stored as the books
// store them: plain days, days with a time, and opening rows without a date.
void TestDateRange::storedDatesInside_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("inside");

    QTest::newRow("first day") << u"2024-03-01"_s << true;
    QTest::newRow("last day") << u"2024-03-10"_s << true;
    QTest::newRow("last day, afternoon") << u"2024-03-10 14:05:00"_s << true;
    QTest::newRow("last day, last second") << u"2024-03-10 23:59:59"_s << true;
    QTest::newRow("next day") << u"2024-03-11"_s << false;
    QTest::newRow("next day, midnight") << u"2024-03-11 00:00:00"_s << false;
    QTest::newRow("day before") << u"2024-02-29 23:59:59"_s << false;
    QTest::newRow("no date") << QString() << false;
}

void TestDateRange::storedDatesInside()
{
    QFETCH(QString, stored);
    QFETCH(bool, inside);
    TestHome home;
    Database &db = home.db();
    const DateRange range{u"2024-03-01"_s, u"2024-03-10"_s};
    db.runSql(u"insert into jxc_goodslist (g_sn, gl_kdrq, gl_flag) values ('G1', ?, 'cj')"_s, {stored});
    const QString found = db.queryValue(u"select count(*) from jxc_goodslist where gl_kdrq >= ? and gl_kdrq <= ?"_s,
                                        {range.fromBound(), range.toBound()});
    QCOMPARE(found, inside ? u"1"_s : u"0"_s);
}

QTEST_MAIN(TestDateRange)
#include "tst_daterange.moc"
