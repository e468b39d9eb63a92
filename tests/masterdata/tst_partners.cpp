#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Comm.h"
#include "core/Errors.h"
#include "masterdata/PartnerBook.h"
#include "masterdata/PartnerDictionary.h"

#include <QDate>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PartnerKind)

class TestPartners : public QObject
{
    Q_OBJECT

    static QString value(TestHome &home, const QString &sql, const SqlParams &params = {})
    {
        return home.db().queryValue(sql, params);
    }
    static PartnerInput named(const QString &name, double opening = 0)
    {
        PartnerInput in;
        in.name = name;
        in.opening = opening;
        return in;
    }
    static QString balance(TestHome &home, PartnerKind kind, const QString &code)
    {
        if (kind == PartnerKind::Customer)
            return value(home, u"select kh_lwje from jxc_khxx where kh_sn = ?"_s, {code});
        return value(home, u"select ghs_lwje from jxc_ghsxx where ghs_sn = ?"_s, {code}) + u"/"_s
               + value(home, u"select ghs_lwje2 from jxc_ghsxx where ghs_sn = ?"_s, {code});
    }
    // A posted document's row in the account ledger.
    static void addBusiness(TestHome &home, PartnerKind kind, const QString &code)
    {
        const bool supplier = kind == PartnerKind::Supplier;
        home.db().runSql(u"insert into jxc_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, k_flag, k_type, "
                         "k_djlx, k_djtxt, k_ghskh) values ('X1', '2099-01-01', 30, 0, 0, 0, 1, ?, ?, ?, ?)"_s,
                         {supplier ? u"ghs"_s : u"kh"_s, supplier ? u"CJ"_s : u"XS"_s,
                          supplier ? u"采购进货单"_s : u"商品销售单"_s, code});
    }
private slots:
    void openingRowIsWrittenAlsoForZero_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<double>("opening");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("supplier 0") << PartnerKind::Supplier << 0.0 << u"YF"_s;
        QTest::newRow("supplier 100") << PartnerKind::Supplier << 100.0 << u"YF"_s;
        QTest::newRow("customer 0") << PartnerKind::Customer << 0.0 << u"YS"_s;
        QTest::newRow("customer 12.5") << PartnerKind::Customer << 12.5 << u"YS"_s;
    }
    void openingRowIsWrittenAlsoForZero()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(double, opening);
        QFETCH(QString, prefix);
        TestHome home;
        const QString code = PartnerBook::create(home.ctx(), kind, named(u"华强"_s, opening));
        QCOMPARE(code, u"100002"_s);
        QSqlQuery q = home.db().openSelect(
            u"select gl_djh, k_rq, k_type, k_djlx, k_djtxt, k_note, k_qcje, k_ljje, k_yfje, k_sfje, k_flag, a_name "
            "from jxc_ysyfk where k_ghskh = ?"_s,
            {code});
        QVERIFY(q.next());
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QCOMPARE(q.value(0).toString(), prefix + QDate::currentDate().toString(u"yyMMdd"_s) + u"010001"_s);
        QCOMPARE(q.value(1).toString(), today);
        QCOMPARE(q.value(2).toString(), kind == PartnerKind::Supplier ? u"ghs"_s : u"kh"_s);
        QCOMPARE(q.value(3).toString(), prefix);
        QCOMPARE(q.value(4).toString(), u"期初金额"_s);
        QCOMPARE(q.value(5).toString(), u"期初应付金额"_s);
        QCOMPARE(q.value(6).toDouble(), opening);
        QCOMPARE(q.value(7).toDouble(), opening);
        QCOMPARE(q.value(8).toDouble(), 0.0);
        QCOMPARE(q.value(9).toDouble(), 0.0);
        QCOMPARE(q.value(10).toInt(), 1);
        QCOMPARE(q.value(11).toString(), u"admin"_s);
        QVERIFY(!q.next());
        const QString amount = QString::number(opening);
        QCOMPARE(balance(home, kind, code),
                 kind == PartnerKind::Supplier ? amount + u"/"_s + amount : amount);
        QCOMPARE(PartnerBook::load(home.ctx(), kind, code).input.name, u"华强"_s);
        QVERIFY(!PartnerBook::hasBusiness(home.ctx(), kind, code));
    }

    void refusals_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        const auto S = PartnerKind::Supplier;
        const auto C = PartnerKind::Customer;
        QTest::newRow("supplier without name") << S << u"name"_s << u"  "_s << u"供货商名称必须填写！"_s;
        QTest::newRow("customer without name") << C << u"name"_s << u""_s << u"客户名称必须填写！"_s;
        QTest::newRow("supplier name exists") << S << u"name"_s << u" 普通供货商 "_s << u"供货商已经存在！"_s;
        QTest::newRow("customer name exists") << C << u"name"_s << u"普通客户"_s << u"客户已经存在！"_s;
        QTest::newRow("name too long") << S << u"name"_s << QString(129, u'名') << u"供货商名称不能超过128个字符！"_s;
        QTest::newRow("contact too long") << C << u"contact"_s << QString(33, u'x') << u"联系人不能超过32个字符！"_s;
        QTest::newRow("unknown type") << S << u"type"_s << u"A级客户"_s << u"供货商类型“A级客户”不存在！"_s;
        QTest::newRow("unknown region") << C << u"zone"_s << u"火星"_s << u"所属地区“火星”不存在！"_s;
    }
    void refusals()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        TestHome home;
        PartnerInput in = named(u"新伙伴"_s, 5);
        if (field == u"name"_s)
            in.name = text;
        else if (field == u"contact"_s)
            in.contact = text;
        else if (field == u"type"_s)
            in.type = text;
        else
            in.zone = text;
        const int ledger = value(home, u"select count(*) from jxc_ysyfk"_s).toInt();
        QCOMPARE(refusalOf([&] { PartnerBook::create(home.ctx(), kind, in); }), refusal);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx"_s).toInt(), 1);
        QCOMPARE(value(home, u"select count(*) from jxc_khxx"_s).toInt(), 1);
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk"_s).toInt(), ledger);
    }

    void notesAndCleaning()
    {
        TestHome home;
        PartnerInput in = named(u" O'Neil, Ltd. "_s);
        in.note = QString(70, u'x');
        in.address = u" 北京, 1号 "_s;
        in.type = u"A级供货商"_s;
        in.zone = u"省会地区"_s;
        const QString s = PartnerBook::create(home.ctx(), PartnerKind::Supplier, in);
        const PartnerRecord r = PartnerBook::load(home.ctx(), PartnerKind::Supplier, s);
        QCOMPARE(r.input.name, u"O‘Neil， Ltd。"_s);
        QCOMPARE(r.input.note, QString(64, u'x'));
        QCOMPARE(r.input.address, u"北京, 1号"_s);   // trimmed on entry, cleaned on modification
        QCOMPARE(r.input.type, u"A级供货商"_s);
        PartnerBook::modify(home.ctx(), PartnerKind::Supplier, s, r.input);
        QCOMPARE(PartnerBook::load(home.ctx(), PartnerKind::Supplier, s).input.address, u"北京， 1号"_s);

        in.type.clear();
        const QString c = PartnerBook::create(home.ctx(), PartnerKind::Customer, in);
        QCOMPARE(PartnerBook::load(home.ctx(), PartnerKind::Customer, c).input.note, QString(70, u'x'));
    }

    void defaultSupplierSwitches()
    {
        TestHome home;
        Context &ctx = home.ctx();
        QCOMPARE(defaultSupplierCode(ctx.db), u"100001"_s);
        PartnerInput in = named(u"甲"_s);
        in.isDefault = true;
        const QString a = PartnerBook::create(ctx, PartnerKind::Supplier, in);
        QCOMPARE(defaultSupplierCode(ctx.db), a);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx where ghs_default = 1"_s).toInt(), 1);
        // Ticking it on another in the modification window moves the mark.
        PartnerRecord b = PartnerBook::load(ctx, PartnerKind::Supplier, u"100001"_s);
        b.input.isDefault = true;
        PartnerBook::modify(ctx, PartnerKind::Supplier, u"100001"_s, b.input);
        QCOMPARE(defaultSupplierCode(ctx.db), u"100001"_s);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx where ghs_default = 1"_s).toInt(), 1);
        PartnerBook::setForbidden(ctx, PartnerKind::Supplier, u"100001"_s, true);
        QCOMPARE(defaultSupplierCode(ctx.db), a);
    }

    void openingAmountOnlyWithoutBusiness_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::newRow("supplier") << PartnerKind::Supplier;
        QTest::newRow("customer") << PartnerKind::Customer;
    }
    void openingAmountOnlyWithoutBusiness()
    {
        QFETCH(PartnerKind, kind);
        TestHome home;
        Context &ctx = home.ctx();
        const QString code = PartnerBook::create(ctx, kind, named(u"乙"_s, 100));
        PartnerRecord r = PartnerBook::load(ctx, kind, code);
        r.input.opening = 40;
        PartnerBook::modify(ctx, kind, code, r.input);
        QCOMPARE(value(home, u"select k_qcje || '/' || k_ljje from jxc_ysyfk where k_ghskh = ?"_s, {code}), u"40.0/40.0"_s);
        QCOMPARE(balance(home, kind, code), kind == PartnerKind::Supplier ? u"40/40"_s : u"40"_s);

        addBusiness(home, kind, code);
        const PartnerTraits &t = partnerTraits(kind);
        QCOMPARE(refusalOf([&] { PartnerBook::remove(ctx, kind, code); }), t.hasBusiness);
        QVERIFY(PartnerBook::hasBusiness(ctx, kind, code));
        home.db().runSql(kind == PartnerKind::Supplier ? u"update jxc_ghsxx set ghs_lwje = 70 where ghs_sn = ?"_s
                                                       : u"update jxc_khxx set kh_lwje = 70 where kh_sn = ?"_s,
                         {code});
        r.input.opening = 999;
        r.input.contact = u"王"_s;
        PartnerBook::modify(ctx, kind, code, r.input);
        QCOMPARE(value(home, u"select k_qcje from jxc_ysyfk where k_ghskh = ? and k_djtxt = '期初金额'"_s, {code}),
                 u"40"_s);
        QCOMPARE(balance(home, kind, code), kind == PartnerKind::Supplier ? u"70/70"_s : u"70"_s);
        QCOMPARE(PartnerBook::load(ctx, kind, code).input.contact, u"王"_s);
    }

    void deleteRules()
    {
        TestHome home;
        Context &ctx = home.ctx();
        QCOMPARE(refusalOf([&] { PartnerBook::remove(ctx, PartnerKind::Supplier, u"100001"_s); }),
                 u"该供货商为系统内置供货商，不能删除！"_s);
        QCOMPARE(refusalOf([&] { PartnerBook::remove(ctx, PartnerKind::Customer, u"100001"_s); }),
                 u"该客户为系统内置客户，不能删除！"_s);
        const QString s = PartnerBook::create(ctx, PartnerKind::Supplier, named(u"丙"_s, 10));
        const QString c = PartnerBook::create(ctx, PartnerKind::Customer, named(u"丙"_s, 10));
        QCOMPARE(s, c);   // the two tables count their codes apart
        PartnerBook::remove(ctx, PartnerKind::Supplier, s);
        QVERIFY(PartnerBook::load(ctx, PartnerKind::Supplier, s).code.isEmpty());
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk where k_type = 'ghs' and k_ghskh = ?"_s, {s}).toInt(), 0);
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk where k_type = 'kh' and k_ghskh = ?"_s, {c}).toInt(), 1);
    }

    void renameReachesOnlyThePartnersOwnLedgerRows()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const QString s = PartnerBook::create(ctx, PartnerKind::Supplier, named(u"丁"_s));
        const QString c = PartnerBook::create(ctx, PartnerKind::Customer, named(u"丁"_s));
        const QString insert = u"insert into jxc_goodslist (gl_flag, gl_djh, g_sn, ghs_sn, ghs_name) values (?, ?, 'G', ?, '丁')"_s;
        home.db().runSql(insert, {u"cj"_s, u"CJ1"_s, s});
        home.db().runSql(insert, {u"qc"_s, QString(), s});
        home.db().runSql(insert, {u"xs"_s, u"XS1"_s, c});
        PartnerRecord r = PartnerBook::load(ctx, PartnerKind::Supplier, s);
        r.input.name = u"丁二"_s;
        PartnerBook::modify(ctx, PartnerKind::Supplier, s, r.input);
        QCOMPARE(value(home, u"select group_concat(gl_flag || ghs_name, ',') from "
                             "(select gl_flag, ghs_name from jxc_goodslist order by id)"_s),
                 u"cj丁二,qc丁二,xs丁"_s);
    }

    void displayCopyFollowsTheBalanceOnOpening()
    {
        TestHome home;
        Context &ctx = home.ctx();
        home.db().runSql(u"update jxc_ghsxx set ghs_lwje = 55"_s);
        QSqlQuery q = PartnerBook::open(ctx, PartnerKind::Supplier);
        QVERIFY(q.next());
        QCOMPARE(q.value(u"ghs_lwje2"_s).toDouble(), 55.0);
        QCOMPARE(PartnerBook::columns(PartnerKind::Supplier).at(5).caption, u"我方应付金额"_s);
        QCOMPARE(PartnerBook::columns(PartnerKind::Customer).at(5).field, u"kh_lwje"_s);
    }

    void rightsAreChecked()
    {
        TestHome home;
        Context &ctx = home.ctx();
        home.db().runSql(u"insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) values "
                         "('100002', 'clerk', '', '', '', '', '', '', '0010000000000')"_s);
        ctx.session.roleCode = u"100002"_s;
        QCOMPARE(refusalOf([&] { PartnerBook::create(ctx, PartnerKind::Supplier, named(u"戊"_s)); }),
                 u"您没有权限进行供货商管理！"_s);
        PartnerBook::create(ctx, PartnerKind::Customer, named(u"戊"_s));
        QCOMPARE(refusalOf([&] { PartnerDictionary::add(ctx, PartnerDictionaryKind::SupplierType, u"D级"_s, false); }),
                 u"您没有权限进行供货商管理！"_s);
        PartnerDictionary::add(ctx, PartnerDictionaryKind::Zone, u"海外"_s, false);
    }

    void typesAndRegions_data()
    {
        QTest::addColumn<PartnerDictionaryKind>("kind");
        QTest::addColumn<QString>("used");        // the entry a partner uses
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("inUse");
        QTest::newRow("supplier types") << PartnerDictionaryKind::SupplierType << u"A级供货商"_s
                                        << u"供货商类型名称必须填写！"_s << u"该类型供货商在使用，不能删除！"_s;
        QTest::newRow("customer types") << PartnerDictionaryKind::CustomerType << u"A级客户"_s
                                        << u"客户类型名称必须填写！"_s << u"该类型客户在使用，不能删除！"_s;
        QTest::newRow("regions") << PartnerDictionaryKind::Zone << u"省会地区"_s << u"地区名称必须填写！"_s
                                 << u"该地区供货商在使用，不能删除！"_s;
    }
    void typesAndRegions()
    {
        QFETCH(PartnerDictionaryKind, kind);
        QFETCH(QString, used);
        QFETCH(QString, required);
        QFETCH(QString, inUse);
        TestHome home;
        Context &ctx = home.ctx();
        QCOMPARE(refusalOf([&] { PartnerDictionary::add(ctx, kind, u" "_s, false); }), required);
        QVERIFY(refusalOf([&] { PartnerDictionary::add(ctx, kind, QString(33, u'类'), false); })
                    .endsWith(u"不能超过32个字符！"_s));

        const QString first = PartnerDictionary::add(ctx, kind, u"新的'一"_s, true);
        QCOMPARE(first, u"100004"_s);
        const QString second = PartnerDictionary::add(ctx, kind, u"新的二"_s, true);
        QList<PartnerDictionaryEntry> list = PartnerDictionary::entries(ctx, kind);
        QCOMPARE(list.size(), 5);
        QCOMPARE(list.at(3).name, u"新的‘一"_s);
        QVERIFY(!list.at(3).isDefault);
        QVERIFY(list.at(4).isDefault);
        PartnerDictionary::change(ctx, kind, first, u"改名"_s, true);
        list = PartnerDictionary::entries(ctx, kind);
        QCOMPARE(list.at(3).name, u"改名"_s);
        QVERIFY(list.at(3).isDefault && !list.at(4).isDefault);

        // The customer side uses regions too.
        PartnerInput in = named(u"己"_s);
        if (kind == PartnerDictionaryKind::Zone)
            in.zone = used;
        else
            in.type = used;
        PartnerBook::create(ctx, kind == PartnerDictionaryKind::SupplierType ? PartnerKind::Supplier : PartnerKind::Customer, in);
        const QString usedCode = PartnerDictionary::entries(ctx, kind).at(0).code;
        QCOMPARE(refusalOf([&] { PartnerDictionary::remove(ctx, kind, usedCode); }), inUse);
        PartnerDictionary::remove(ctx, kind, second);
        QCOMPARE(PartnerDictionary::entries(ctx, kind).size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
