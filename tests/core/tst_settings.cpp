#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/InstallSettings.h"
#include "core/SystemParameters.h"
#include "RefusalOf.h"
#include "TestHome.h"

#include <QtTest>

namespace {

XtcsValues changedValues()
{
    XtcsValues v;
    v.companyName = QStringLiteral("  北京A.B贸易有限公司 ");
    v.companyShortName = QStringLiteral("A.B贸易");
    v.companyTele = QStringLiteral("(010)-1234");
    v.companyAddress = QStringLiteral("北京市'海淀区'");
    v.moneyDecimals = 3;
    v.quantityDecimals = 1;
    v.returnOnlySupplied = false;
    v.returnOnlySold = true;
    v.allowPriceChange = false;
    v.allowZeroStock = false;
    v.autoGoodsCode = true;
    v.showAlarm = false;
    v.showDailyTip = false;
    return v;
}

} // namespace

class TstSettings : public QObject
{
    Q_OBJECT

private slots:
    void loadsFreshAccountSet()
    {
        TestHome home;
        Context &ctx = home.ctx();
        loadSystemParameters(ctx);
        const Settings &s = ctx.settings;
        QCOMPARE(s.companyName, InstallSettings::load(home.path()).publisherName);
        QCOMPARE(s.companyShortName, QStringLiteral("Pelora软件"));
        QCOMPARE(s.param(QStringLiteral("cs_cgdj")), QStringLiteral("0"));
        QCOMPARE(s.param(QStringLiteral("cs_xsdj")), QStringLiteral("1"));
        QCOMPARE(s.param(QStringLiteral("cs_kc")), QStringLiteral("True"));
        QCOMPARE(s.param(QStringLiteral("cs_ysdh")), QStringLiteral("False"));
        QVERIFY(s.paramOn(QStringLiteral("cs_spbh")));
        QVERIFY(!s.paramOn(QStringLiteral("cs_zerocost")));
        QVERIFY(!s.params.contains(QStringLiteral("cs_ts"))); // not a loaded column
        QCOMPARE(s.moneyDecimals, 2);
        QCOMPARE(s.quantityDecimals, 0);
        QCOMPARE(s.quantityDecimalsText, QStringLiteral("0"));
        // No backup row: no automatic backup, none on exit.
        QCOMPARE(s.backupHours, 0);
        QCOMPARE(s.backupAuto, QString());
        QCOMPARE(s.backupOnExit, QString());
    }

    void backupFlags()
    {
        TestHome home;
        Context &ctx = home.ctx();
        ctx.db.runSql(QStringLiteral("insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (1, 3, '/tmp', 0)"));
        loadSystemParameters(ctx);
        QCOMPARE(ctx.settings.backupHours, 3);
        QCOMPARE(ctx.settings.backupAuto, QStringLiteral("1"));
        QCOMPARE(ctx.settings.backupOnExit, QStringLiteral("False"));
    }

    void saveRoundTripKeepsHiddenColumns()
    {
        TestHome home;
        Context &ctx = home.ctx();
        Database &db = ctx.db;
        db.runSql(QStringLiteral("update jxc_xtcs set cs_cgdj = 2, cs_xsdj = 0, cs_ts = 'x', cs_barcode = 1"));

        saveSystemSettings(ctx, changedValues());

        // The settings in memory were reloaded.
        const Settings &s = ctx.settings;
        QCOMPARE(s.companyName, QStringLiteral("北京A。B贸易有限公司"));
        QCOMPARE(s.companyShortName, QStringLiteral("A。B贸易"));
        QCOMPARE(s.companyTele, QStringLiteral("(010)-1234")); // the short form keeps brackets and minus
        QCOMPARE(s.companyAddress, QStringLiteral("北京市‘海淀区‘"));
        QCOMPARE(s.moneyDecimals, 3);
        QCOMPARE(s.quantityDecimals, 1);
        QCOMPARE(s.param(QStringLiteral("cs_ct")), QStringLiteral("False"));
        QCOMPARE(s.param(QStringLiteral("cs_xt")), QStringLiteral("True"));
        QCOMPARE(s.param(QStringLiteral("cs_xgdj")), QStringLiteral("False"));
        QVERIFY(!s.paramOn(QStringLiteral("cs_kc")));
        QVERIFY(!s.paramOn(QStringLiteral("cs_tx")));
        QVERIFY(!s.paramOn(QStringLiteral("cs_mryt")));
        // The columns the window does not show keep their values.
        QCOMPARE(s.param(QStringLiteral("cs_cgdj")), QStringLiteral("2"));
        QCOMPARE(s.param(QStringLiteral("cs_xsdj")), QStringLiteral("0"));
        QCOMPARE(s.param(QStringLiteral("cs_barcode")), QStringLiteral("True"));
        QCOMPARE(db.queryValue(QStringLiteral("select cs_ts from jxc_xtcs")), QStringLiteral("x"));
        QCOMPARE(db.queryValue(QStringLiteral("select count(*) from jxc_xtcs")), QStringLiteral("1"));

        // The window reopens with what was saved.
        const XtcsValues back = readSystemSettings(db);
        QCOMPARE(back.companyName, s.companyName);
        QCOMPARE(back.moneyDecimals, 3);
        QCOMPARE(back.quantityDecimals, 1);
        QCOMPARE(back.returnOnlySupplied, false);
        QCOMPARE(back.returnOnlySold, true);
        QCOMPARE(back.allowPriceChange, false);
        QCOMPARE(back.autoGoodsCode, true);
        QCOMPARE(back.showDailyTip, false);
    }

    void companyRequired_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("no name") << QStringLiteral("   ") << QStringLiteral("简名");
        QTest::newRow("no short name") << QStringLiteral("全名") << QString();
        QTest::newRow("nothing left after cleaning") << QStringLiteral("全名") << QStringLiteral("^`");
    }
    void companyRequired()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        TestHome home;
        Context &ctx = home.ctx();
        const QString companyBefore = ctx.db.queryValue(QStringLiteral("select c_name || '|' || c_jc from jxc_company"));
        XtcsValues v = changedValues();
        v.companyName = name;
        v.companyShortName = shortName;
        QCOMPARE(refusalOf([&] { saveSystemSettings(ctx, v); }), QStringLiteral("公司信息必须填写！"));
        // Nothing was written.
        QCOMPARE(ctx.db.queryValue(QStringLiteral("select c_name || '|' || c_jc from jxc_company")), companyBefore);
        QCOMPARE(ctx.db.queryValue(QStringLiteral("select cs_xsws from jxc_xtcs")), QStringLiteral("2"));
    }

    void overlongCompanyTextIsRefused()
    {
        TestHome home;
        Context &ctx = home.ctx();
        XtcsValues v = changedValues();
        v.companyName = QString(33, QChar(u'名'));
        QVERIFY(!refusalOf([&] { saveSystemSettings(ctx, v); }).isEmpty());
        QCOMPARE(ctx.db.queryValue(QStringLiteral("select cs_xsws from jxc_xtcs")), QStringLiteral("2"));
    }

    void missingRowsAreCreated()
    {
        TestHome home;
        Context &ctx = home.ctx();
        ctx.db.runSql(QStringLiteral("delete from jxc_company"));
        ctx.db.runSql(QStringLiteral("delete from jxc_xtcs"));
        loadSystemParameters(ctx);
        QCOMPARE(ctx.settings.companyName, QString());
        QCOMPARE(ctx.settings.param(QStringLiteral("cs_xsdj")), QString());

        saveSystemSettings(ctx, changedValues());
        QCOMPARE(ctx.settings.companyShortName, QStringLiteral("A。B贸易"));
        QCOMPARE(ctx.settings.moneyDecimals, 3);
        // The other columns start from the seed values.
        QCOMPARE(ctx.settings.param(QStringLiteral("cs_xsdj")), QStringLiteral("1"));
        QCOMPARE(ctx.db.queryValue(QStringLiteral("select count(*) from jxc_company")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
