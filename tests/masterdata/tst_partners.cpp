/*
 * Tests suppliers and customers, their type and region lists, and the account ledger rows that go
 * with them. Much of it runs once for each PartnerKind, since PartnerBook serves both through one
 * set of calls while the tables, texts and balance columns differ. A test creates or changes a
 * partner through PartnerBook or PartnerDictionary and then reads the tables directly, so that
 * side effects in the ledger are seen too. A new TestHome holds one built-in supplier and one
 * built-in customer, both coded 100001, and the expected counts and codes build on that. Two tests
 * bring in other writers to check locking.
 */
#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Comm.h"
#include "core/Errors.h"
#include "masterdata/PartnerBook.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/PartnerDictionary.h"

#include <QDate>
#include <QSet>
#include <QtTest>

#include <future>
#include <thread>

using namespace Qt::StringLiterals;

// Registers the enum as a metatype, the form in which the test tables carry it from a column to
// QFETCH.
Q_DECLARE_METATYPE(PartnerKind)

class TestPartners : public QObject
{
    Q_OBJECT

    static QString value(TestHome &home, const QString &sql, const SqlParams &params = {})
    {
        // The result comes back as text, so counts are turned into numbers with toInt() by the
        // caller.
        return home.db().queryValue(sql, params);
    }
    static PartnerInput named(const QString &name, Decimal opening = Decimal())
    {
        PartnerInput in;
        in.name = name;
        in.opening = opening;
        return in;
    }
    // Gives a supplier's two balance columns as one text, such as "40/40", so that one comparison
    // shows whether they agree. A customer has one column and gives "40".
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
        // Writes the ledger row alone and leaves the balance in the partner's row as it was. Its
        // k_djtxt is a document name and not 期初金额, so the row counts as business and not as an
        // opening amount.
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
        QTest::addColumn<QString>("openingText");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("supplier 0") << PartnerKind::Supplier << u"0"_s << u"YF"_s;
        QTest::newRow("supplier 100") << PartnerKind::Supplier << u"100"_s << u"YF"_s;
        QTest::newRow("customer 0") << PartnerKind::Customer << u"0"_s << u"YS"_s;
        QTest::newRow("customer 12.5") << PartnerKind::Customer << u"12.5"_s << u"YS"_s;
        // Guards the decimal path: 0.1 has no exact binary form, so the amount is compared as
        // Decimal and not as a double.
        QTest::newRow("customer 0.1 exact") << PartnerKind::Customer << u"0.1"_s << u"YS"_s;
    }
    void openingRowIsWrittenAlsoForZero()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, openingText);
        QFETCH(QString, prefix);
        const Decimal opening = *Decimal::parse(openingText);
        TestHome home;
        const QString code = PartnerBook::create(home.ctx(), kind, named(u"华强"_s, opening));
        // The built-in partner has 100001 in both tables, so the first one created gets 100002
        // whichever the kind.
        QCOMPARE(code, u"100002"_s);
        QSqlQuery q = home.db().openSelect(
            u"select gl_djh, k_rq, k_type, k_djlx, k_djtxt, k_note, k_qcje, k_ljje, k_yfje, k_sfje, k_flag, a_name "
            "from jxc_ysyfk where k_ghskh = ?"_s,
            {code});
        QVERIFY(q.next());
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        // The document number is the two-letter prefix, six digits of today's date and 010001,
        // which makes 14 characters.
        QCOMPARE(q.value(0).toString(), prefix + QDate::currentDate().toString(u"yyMMdd"_s) + u"010001"_s);
        QCOMPARE(q.value(1).toString(), today);
        QCOMPARE(q.value(2).toString(), kind == PartnerKind::Supplier ? u"ghs"_s : u"kh"_s);
        QCOMPARE(q.value(3).toString(), prefix);
        QCOMPARE(q.value(4).toString(), u"期初金额"_s);
        QCOMPARE(q.value(5).toString(), u"期初应付金额"_s);
        // The opening amount is stored in both k_qcje and k_ljje, while k_yfje and k_sfje stay at
        // zero.
        QCOMPARE(Decimal::fromVariant(q.value(6)), opening);
        QCOMPARE(Decimal::fromVariant(q.value(7)), opening);
        QCOMPARE(q.value(8).toDouble(), 0.0);
        QCOMPARE(q.value(9).toDouble(), 0.0);
        QCOMPARE(q.value(10).toInt(), 1);
        QCOMPARE(q.value(11).toString(), u"admin"_s);
        // There must be one opening row and no more.
        QVERIFY(!q.next());
        const QString amount = opening.toString();
        QCOMPARE(balance(home, kind, code),
                 kind == PartnerKind::Supplier ? amount + u"/"_s + amount : amount);
        QCOMPARE(PartnerBook::load(home.ctx(), kind, code).input.name, u"华强"_s);
        // The opening row must not count as business. Otherwise a partner could be neither deleted
        // nor given another opening amount from the moment it was created.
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
        // Two spaces count as no name, because the text is trimmed before it is checked.
        QTest::newRow("supplier without name") << S << u"name"_s << u"  "_s << u"供货商名称必须填写！"_s;
        QTest::newRow("customer without name") << C << u"name"_s << u""_s << u"客户名称必须填写！"_s;
        // The built-in supplier's name with spaces around it: trimming has to come before the
        // search for duplicates too.
        QTest::newRow("supplier name exists") << S << u"name"_s << u" 普通供货商 "_s << u"供货商已经存在！"_s;
        QTest::newRow("customer name exists") << C << u"name"_s << u"普通客户"_s << u"客户已经存在！"_s;
        // One character over the limit of 128.
        QTest::newRow("name too long") << S << u"name"_s << QString(129, u'名') << u"供货商名称不能超过128个字符！"_s;
        QTest::newRow("contact too long") << C << u"contact"_s << QString(33, u'x') << u"联系人不能超过32个字符！"_s;
        // This type does exist, but among the customer types; the two lists must not be mixed up.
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
        // Starts from valid input with an opening amount, so the one field changed below is the
        // cause of the refusal.
        PartnerInput in = named(u"新伙伴"_s, 5);
        if (field == u"name"_s)
            in.name = text;
        else if (field == u"contact"_s)
            in.contact = text;
        else if (field == u"type"_s)
            in.type = text;
        else
            in.zone = text;
        // A refusal must leave no trace: the ledger keeps its size and both partner tables still
        // hold just the built-in row.
        const int ledger = value(home, u"select count(*) from jxc_ysyfk"_s).toInt();
        QCOMPARE(refusalOf([&] { PartnerBook::create(home.ctx(), kind, in); }), refusal);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx"_s).toInt(), 1);
        QCOMPARE(value(home, u"select count(*) from jxc_khxx"_s).toInt(), 1);
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk"_s).toInt(), ledger);
    }

    void notesAndCleaning()
    {
        TestHome home;
        // The name is trimmed, and the apostrophe, comma and full stop in it are replaced by their
        // Chinese forms.
        PartnerInput in = named(u" O'Neil, Ltd. "_s);
        // A supplier's note is cut to 64 characters without a refusal, whereas a customer's keeps
        // all 70, as the last check shows.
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
        // Saving the loaded record unchanged is enough to turn the comma in the address into the
        // Chinese one.
        PartnerBook::modify(home.ctx(), PartnerKind::Supplier, s, r.input);
        QCOMPARE(PartnerBook::load(home.ctx(), PartnerKind::Supplier, s).input.address, u"北京， 1号"_s);

        // The type has to go, since a supplier type would be refused as unknown for a customer.
        // The name can stay, because duplicates are looked for within one kind.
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
        // At most one supplier may carry the mark, so giving it to the new one has to take it from
        // the built-in one.
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx where ghs_default = 1"_s).toInt(), 1);
        // Ticking it on another in the modification window moves the mark.
        PartnerRecord b = PartnerBook::load(ctx, PartnerKind::Supplier, u"100001"_s);
        b.input.isDefault = true;
        PartnerBook::modify(ctx, PartnerKind::Supplier, u"100001"_s, b.input);
        QCOMPARE(defaultSupplierCode(ctx.db), u"100001"_s);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx where ghs_default = 1"_s).toInt(), 1);
        // A forbidden supplier cannot be the default, so the lookup must now answer with the other
        // one. The check covers the answer, not which row carries the mark.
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
        // Without business the opening row is rewritten in place from 100 to 40. The text reads
        // 40.0 because SQLite joins real numbers that way; read alone, as further down, the value
        // comes back as 40.
        QCOMPARE(value(home, u"select k_qcje || '/' || k_ljje from jxc_ysyfk where k_ghskh = ?"_s, {code}), u"40.0/40.0"_s);
        QCOMPARE(balance(home, kind, code), kind == PartnerKind::Supplier ? u"40/40"_s : u"40"_s);

        addBusiness(home, kind, code);
        const PartnerTraits &t = partnerTraits(kind);
        QCOMPARE(refusalOf([&] { PartnerBook::remove(ctx, kind, code); }), t.hasBusiness);
        QVERIFY(PartnerBook::hasBusiness(ctx, kind, code));
        // The planted ledger row did not touch the partner's own row, so the balance of 40 + 30 =
        // 70 is set by hand. For a supplier ghs_lwje2 is left behind on purpose to see whether
        // saving brings it level.
        home.db().runSql(kind == PartnerKind::Supplier ? u"update jxc_ghsxx set ghs_lwje = 70 where ghs_sn = ?"_s
                                                       : u"update jxc_khxx set kh_lwje = 70 where kh_sn = ?"_s,
                         {code});
        // With business on the books the new opening amount is passed over without a refusal,
        // while the contact in the same input is saved. Code that calls modify must not take its
        // return as proof that the amount was changed.
        r.input.opening = 999;
        r.input.contact = u"王"_s;
        PartnerBook::modify(ctx, kind, code, r.input);
        // The partner now has two ledger rows, so the opening one is picked by its k_djtxt.
        QCOMPARE(value(home, u"select k_qcje from jxc_ysyfk where k_ghskh = ? and k_djtxt = '期初金额'"_s, {code}),
                 u"40"_s);
        // The balance stays at 70 and is not worked out again from 999; saving has also brought
        // the supplier's second column to 70.
        QCOMPARE(balance(home, kind, code), kind == PartnerKind::Supplier ? u"70/70"_s : u"70"_s);
        QCOMPARE(PartnerBook::load(ctx, kind, code).input.contact, u"王"_s);
    }

    void deleteRules()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // The built-in partners are protected by rule, even though this one has no business.
        QCOMPARE(refusalOf([&] { PartnerBook::remove(ctx, PartnerKind::Supplier, u"100001"_s); }),
                 u"该供货商为系统内置供货商，不能删除！"_s);
        QCOMPARE(refusalOf([&] { PartnerBook::remove(ctx, PartnerKind::Customer, u"100001"_s); }),
                 u"该客户为系统内置客户，不能删除！"_s);
        const QString s = PartnerBook::create(ctx, PartnerKind::Supplier, named(u"丙"_s, 10));
        const QString c = PartnerBook::create(ctx, PartnerKind::Customer, named(u"丙"_s, 10));
        // With equal codes, k_type is what keeps the two partners' ledger rows apart. A deletion
        // by k_ghskh alone would take the customer's opening row as well.
        QCOMPARE(s, c);   // the two tables count their codes apart
        PartnerBook::remove(ctx, PartnerKind::Supplier, s);
        // For a code that does not exist, load gives a record with an empty code.
        QVERIFY(PartnerBook::load(ctx, PartnerKind::Supplier, s).code.isEmpty());
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk where k_type = 'ghs' and k_ghskh = ?"_s, {s}).toInt(), 0);
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk where k_type = 'kh' and k_ghskh = ?"_s, {c}).toInt(), 1);
    }

    // A pending document names its partner by code only: deleting the
    // partner would let the document post against the next one given it.
    void deleteIsRefusedWhileAPendingDocumentNamesThePartner_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        // The statement that plants the document; its one placeholder takes the code of the
        // partner created in the test.
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("refused");
        const auto S = PartnerKind::Supplier;
        const auto C = PartnerKind::Customer;
        QTest::newRow("pending receipt") << S << u"insert into jxc_jhd (gl_djh, ghs_sn, j_status) values ('CJ1', ?, 0)"_s
                                         << true;
        QTest::newRow("pending purchase return")
            << S << u"insert into jxc_thd (gl_djh, ghs_sn, th_status) values ('CT1', ?, 0)"_s << true;
        // The status column is left out of the insert, so a document without a status given must
        // count as pending too.
        QTest::newRow("pending sale, status never set")
            << C << u"insert into jxc_lsxsd (gl_djh, kh_sn) values ('XS1', ?)"_s << true;
        QTest::newRow("pending sales return")
            << C << u"insert into jxc_xsthd (gl_djh, kh_sn, th_status) values ('XT1', ?, 0)"_s << true;
        // Posted documents are judged by the account ledger alone.
        QTest::newRow("posted receipt, no ledger row")
            << S << u"insert into jxc_jhd (gl_djh, ghs_sn, j_status) values ('CJ1', ?, 1)"_s << false;
        // Supplier and customer codes overlap, so the search for pending documents must keep to
        // the document tables of the partner's own kind.
        QTest::newRow("a customer's pending sale does not hold the supplier of that code")
            << S << u"insert into jxc_lsxsd (gl_djh, kh_sn, ls_status) values ('XS1', ?, 0)"_s << false;
    }
    void deleteIsRefusedWhileAPendingDocumentNamesThePartner()
    {
        QFETCH(PartnerKind, kind);
        QFETCH(QString, header);
        QFETCH(bool, refused);
        TestHome home;
        Context &ctx = home.ctx();
        const QString code = PartnerBook::create(ctx, kind, named(u"庚"_s, 5));
        home.db().runSql(header, {code});
        // A pending document is refused with the same text as business in the ledger; an empty
        // text means the deletion went through.
        QCOMPARE(refusalOf([&] { PartnerBook::remove(ctx, kind, code); }),
                 refused ? partnerTraits(kind).hasBusiness : QString());
        QCOMPARE(PartnerBook::load(ctx, kind, code).code.isEmpty(), !refused);
        // The opening row shares the partner's fate: it stays after a refusal and goes with a
        // deletion.
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk where k_ghskh = ?"_s, {code}).toInt(), refused ? 1 : 0);
    }

    void namesIgnoreLetterCase_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::newRow("supplier") << PartnerKind::Supplier;
        QTest::newRow("customer") << PartnerKind::Customer;
    }
    void namesIgnoreLetterCase()
    {
        QFETCH(PartnerKind, kind);
        TestHome home;
        Context &ctx = home.ctx();
        PartnerInput in = named(u"abc"_s);
        // The type is given in lower case but must be found, and what gets stored is the spelling
        // of the type list.
        in.type = kind == PartnerKind::Supplier ? u"a级供货商"_s : u"a级客户"_s;
        const QString code = PartnerBook::create(ctx, kind, in);
        QCOMPARE(PartnerBook::load(ctx, kind, code).input.type,
                 kind == PartnerKind::Supplier ? u"A级供货商"_s : u"A级客户"_s);
        QCOMPARE(refusalOf([&] { PartnerBook::create(ctx, kind, named(u"ABC"_s)); }), partnerTraits(kind).nameExists);
        QCOMPARE(refusalOf([&] { PartnerBook::create(ctx, kind, named(u" Abc "_s)); }), partnerTraits(kind).nameExists);
        // The built-in partner and abc; neither of the two refused attempts left a row.
        QCOMPARE(value(home, u"select count(*) from %1"_s.arg(partnerTraits(kind).table)).toInt(), 2);
    }

    // Fields left empty are stored as empty text, in the partner row and in
    // its opening row (u_sn, k_fkfs), so readers comparing with '' find them.
    void emptyFieldsAreStoredAsEmptyText()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // The fields not set here are null strings, which QtSql would bind as NULL. In SQL, NULL =
        // '' is not true, so the counts below would drop to 0 if the nulls were stored as they
        // are.
        PartnerInput in;
        in.name = u"辛"_s;
        const QString s = PartnerBook::create(ctx, PartnerKind::Supplier, in);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx where ghs_sn = ? and ghs_lxr = '' and ghs_tele = '' "
                             "and ghs_address = '' and ghs_note = '' and gt_name = '' and z_name = ''"_s, {s}).toInt(),
                 1);
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk where k_ghskh = ? and u_sn = '' and k_fkfs = ''"_s, {s})
                     .toInt(),
                 1);
        const QString c = PartnerBook::create(ctx, PartnerKind::Customer, in);
        // Modifying writes the same fields again, so it has to turn nulls into empty text as well.
        PartnerBook::modify(ctx, PartnerKind::Customer, c, in);
        QCOMPARE(value(home, u"select count(*) from jxc_khxx where kh_sn = ? and kh_lxr = '' and kh_tele = '' "
                             "and kh_address = '' and kh_note = '' and kt_name = '' and z_name = ''"_s, {c}).toInt(),
                 1);
    }

    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");   // empty: accepted
        const QString control = u"不能包含控制字符（如换行、制表符），请重新输入！"_s;
        QTest::newRow("escape in the name") << u"name"_s << u"甲\x1b[2J乙"_s << u"供货商名称"_s + control;
        QTest::newRow("direction mark in the name") << u"name"_s << u"甲\u202E乙"_s
                                                   << u"供货商名称不能包含文字方向控制符，请重新输入！"_s;
        QTest::newRow("tab in the telephone") << u"tele"_s << u"010\t123"_s << u"联系电话"_s + control;
        QTest::newRow("line break in the address") << u"address"_s << u"北京\n1号"_s << u"联系地址"_s + control;
        // The note may run over several lines, so line breaks pass there while the tab in the next
        // row is still refused.
        QTest::newRow("line breaks in the note") << u"note"_s << u"第一行\r\n第二行"_s << QString();
        QTest::newRow("tab in the note") << u"note"_s << u"第一行\t"_s + u"x"_s << u"备注"_s + control;
    }
    void controlCharactersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        TestHome home;
        PartnerInput in = named(u"壬"_s);
        if (field == u"name"_s) in.name = text;
        if (field == u"tele"_s) in.tele = text;
        if (field == u"address"_s) in.address = text;
        if (field == u"note"_s) in.note = text;
        QCOMPARE(refusalOf([&] { PartnerBook::create(home.ctx(), PartnerKind::Supplier, in); }), refusal);
        // The built-in supplier alone after a refusal, or two suppliers when the input was
        // accepted.
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx"_s).toInt(), refusal.isEmpty() ? 2 : 1);
        // An accepted note must come back with its line breaks unchanged.
        if (refusal.isEmpty())
            QCOMPARE(PartnerBook::load(home.ctx(), PartnerKind::Supplier, u"100002"_s).input.note, text);
        // Region names go through a check of this kind too; U+2066 is another direction control.
        // Some refusal is required here, whatever its wording.
        QVERIFY(!refusalOf([&] { PartnerDictionary::add(home.ctx(), PartnerDictionaryKind::Zone, u"海\u2066外"_s, false); })
                     .isEmpty());
    }

    // Another program holds the write lock with supplier "X" (and goods
    // "abc") inserted but not yet committed. Our check must wait for that
    // write and then see the new row, instead of reading the old state first
    // and writing a duplicate after the lock is free.
    void checksWaitForAnotherWritersUncommittedRow()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const QString file = home.db().filePath();
        // Gives node 2 with code 1000, which both the planted goods row and the goods input below
        // refer to.
        GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"五金"_s);
        std::promise<void> holding;
        std::thread other([&] {
            // The thread opens a connection of its own, because a QtSql connection may be used
            // only in the thread that created it.
            Database writer(home.path());
            writer.openFile(file);
            // IMMEDIATE takes the write lock at once and not at the first insert.
            writer.runSql(u"BEGIN IMMEDIATE"_s);
            writer.runSql(u"insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100009', 'X')"_s);
            writer.runSql(u"insert into jxc_goods (g_sn, g_name, gc_sn, gc_cid) values ('abc', 'n', '1000', 2)"_s);
            // Signalled after the inserts, so the main thread starts while the rows exist but are
            // not yet committed. The pause that follows keeps the lock held while the main thread
            // runs into it.
            holding.set_value();
            QThread::msleep(400);
            writer.runSql(u"COMMIT"_s);
            writer.closeDatabase();
        });
        holding.get_future().wait();
        // Lower-case x against the stored X, and ABC against abc below: the check must wait for
        // the row and also ignore letter case.
        const QString supplier = refusalOf([&] { PartnerBook::create(ctx, PartnerKind::Supplier, named(u"x"_s)); });
        GoodsInput goods;
        goods.classCid = 2;
        goods.code = u"ABC"_s;
        goods.name = u"钉"_s;
        goods.unit = u"台"_s;
        const QString goodsRefusal = refusalOf([&] { GoodsEditor::create(ctx, goods); });
        // Joined before the comparisons, because a failing QCOMPARE leaves the function, and
        // destroying a thread that was not joined ends the whole program.
        other.join();
        QCOMPARE(supplier, u"供货商已经存在！"_s);
        QCOMPARE(goodsRefusal, u"商品编号已经存在，请重新输入！"_s);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx where ghs_name = 'X' collate nocase"_s).toInt(), 1);
        QCOMPARE(value(home, u"select count(*) from jxc_goods where g_sn = 'abc' collate nocase"_s).toInt(), 1);
    }

    // Several programs writing one account set: the duplicate check and the
    // automatic codes run inside the write, so no name or code is doubled and
    // no writer fails with a code another one took.
    void concurrentWritersCreateNoDuplicates()
    {
        TestHome home;
        Context &ctx = home.ctx();
        GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"五金"_s);   // node 2, code "1000"
        const QString homePath = home.path();
        constexpr int writers = 4;
        // Starts the same command line four times at once and returns the results in starting
        // order, whichever finishes first.
        auto startAll = [&](const QStringList &args) {
            // All the runs are started before the first get(), which waits for its result; calling
            // it inside the starting loop would run them one after another.
            std::vector<std::future<CliResult>> runs;
            for (int i = 0; i < writers; ++i)
                runs.push_back(std::async(std::launch::async, [&, args] {
                    // The home path goes in front so that the runs work on one and the same
                    // account set.
                    return runPeloraCli(QStringList{u"--home"_s, homePath} + args);
                }));
            QList<CliResult> results;
            for (auto &r : runs)
                results << r.get();
            return results;
        };

        int added = 0;
        for (const CliResult &r : startAll({u"supplier"_s, u"add"_s, u"--name"_s, u"X"_s})) {
            // The losers must fail with the duplicate message; an error about a locked database
            // would not pass.
            if (r.exitCode == 0)
                ++added;
            else
                QCOMPARE(r.err.trimmed(), u"供货商已经存在！"_s);
        }
        QCOMPARE(added, 1);
        QCOMPARE(value(home, u"select count(*) from jxc_ghsxx where ghs_name = 'X'"_s).toInt(), 1);
        // One opening row belongs to the one supplier, so the refused runs have left nothing in
        // the ledger.
        QCOMPARE(value(home, u"select count(*) from jxc_ysyfk where k_type = 'ghs' and k_ghskh in "
                             "(select ghs_sn from jxc_ghsxx where ghs_name = 'X')"_s).toInt(), 1);

        // Goods may share a name, so here the four runs must all succeed. Which run gets which
        // code is open, hence a set; a code given out twice would leave it with fewer than four
        // members.
        QSet<QString> codes;
        for (const CliResult &r : startAll({u"goods"_s, u"add"_s, u"--name"_s, u"钉"_s, u"--unit"_s, u"台"_s,
                                            u"--class"_s, u"1000"_s})) {
            QCOMPARE(r.err, QString());
            QCOMPARE(r.exitCode, 0);
            codes.insert(r.out.trimmed());
        }
        QCOMPARE(codes, (QSet<QString>{u"20000001"_s, u"20000002"_s, u"20000003"_s, u"20000004"_s}));
        // One row flagged qc for each of the new goods.
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist where gl_flag = 'qc'"_s).toInt(), writers);
    }

    void renameReachesOnlyThePartnersOwnLedgerRows()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // Supplier and customer get the same name and the same code, so the rows planted below
        // differ in gl_flag alone: cj and qc belong to the supplier, xs to the customer.
        const QString s = PartnerBook::create(ctx, PartnerKind::Supplier, named(u"丁"_s));
        const QString c = PartnerBook::create(ctx, PartnerKind::Customer, named(u"丁"_s));
        const QString insert = u"insert into jxc_goodslist (gl_flag, gl_djh, g_sn, ghs_sn, ghs_name) values (?, ?, 'G', ?, '丁')"_s;
        home.db().runSql(insert, {u"cj"_s, u"CJ1"_s, s});
        home.db().runSql(insert, {u"qc"_s, QString(), s});
        home.db().runSql(insert, {u"xs"_s, u"XS1"_s, c});
        PartnerRecord r = PartnerBook::load(ctx, PartnerKind::Supplier, s);
        r.input.name = u"丁二"_s;
        PartnerBook::modify(ctx, PartnerKind::Supplier, s, r.input);
        // The inner query sorts by id so that the joined text follows the order of the inserts.
        // The xs row must keep the old name.
        QCOMPARE(value(home, u"select group_concat(gl_flag || ghs_name, ',') from "
                             "(select gl_flag, ghs_name from jxc_goodslist order by id)"_s),
                 u"cj丁二,qc丁二,xs丁"_s);
    }

    void displayCopyFollowsTheBalanceOnOpening()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // Changes the balance behind PartnerBook's back, so that ghs_lwje2 is out of date until
        // the list is opened.
        home.db().runSql(u"update jxc_ghsxx set ghs_lwje = 55"_s);
        QSqlQuery q = PartnerBook::open(ctx, PartnerKind::Supplier);
        QVERIFY(q.next());
        QCOMPARE(q.value(u"ghs_lwje2"_s).toDouble(), 55.0);
        // Positions count from 0, so this is the sixth column for both kinds.
        QCOMPARE(PartnerBook::columns(PartnerKind::Supplier).at(5).caption, u"我方应付金额"_s);
        QCOMPARE(PartnerBook::columns(PartnerKind::Customer).at(5).field, u"kh_lwje"_s);
    }

    void rightsAreChecked()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // The third flag of qtcz is the one right this role has. The other groups are empty
        // strings, which must be read as no rights and not as an error.
        home.db().runSql(u"insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) values "
                         "('100002', 'clerk', '', '', '', '', '', '', '0010000000000')"_s);
        ctx.session.roleCode = u"100002"_s;
        QCOMPARE(refusalOf([&] { PartnerBook::create(ctx, PartnerKind::Supplier, named(u"戊"_s)); }),
                 u"您没有权限进行供货商管理！"_s);
        PartnerBook::create(ctx, PartnerKind::Customer, named(u"戊"_s));
        // Supplier types ask for the right to manage suppliers, while a region can be added by a
        // role that may manage customers.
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
        // The start of the message depends on the kind, so just its ending is compared.
        QVERIFY(refusalOf([&] { PartnerDictionary::add(ctx, kind, QString(33, u'类'), false); })
                    .endsWith(u"不能超过32个字符！"_s));

        // Three entries are seeded in each list, so the first new code is 100004. The apostrophe
        // is replaced as in partner names.
        const QString first = PartnerDictionary::add(ctx, kind, u"新的'一"_s, true);
        QCOMPARE(first, u"100004"_s);
        // Also added as default, so it must take the mark from the entry added just before.
        const QString second = PartnerDictionary::add(ctx, kind, u"新的二"_s, true);
        QList<PartnerDictionaryEntry> list = PartnerDictionary::entries(ctx, kind);
        QCOMPARE(list.size(), 5);
        QCOMPARE(list.at(3).name, u"新的‘一"_s);
        QVERIFY(!list.at(3).isDefault);
        QVERIFY(list.at(4).isDefault);
        // Changing an entry moves the mark as well: from the second new one (index 4) back to the
        // first (index 3).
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
        // For regions the partner is a customer, which shows that customers hold a region in use
        // just as suppliers do.
        PartnerBook::create(ctx, kind == PartnerDictionaryKind::SupplierType ? PartnerKind::Supplier : PartnerKind::Customer, in);
        // The entry used above is the first of its list, so its code is taken from index 0.
        const QString usedCode = PartnerDictionary::entries(ctx, kind).at(0).code;
        // The check made ahead and the deletion itself must give the same answer, so that a caller
        // asking first is not surprised later.
        QCOMPARE(refusalOf([&] { PartnerDictionary::checkDeletable(ctx, kind, usedCode); }), inUse);
        QCOMPARE(refusalOf([&] { PartnerDictionary::remove(ctx, kind, usedCode); }), inUse);
        // The second new entry is used by no partner and has lost the default mark, so it may go.
        // The check itself must not delete it, hence the count of 5.
        QCOMPARE(refusalOf([&] { PartnerDictionary::checkDeletable(ctx, kind, second); }), QString());
        QCOMPARE(PartnerDictionary::entries(ctx, kind).size(), 5);
        PartnerDictionary::remove(ctx, kind, second);
        QCOMPARE(PartnerDictionary::entries(ctx, kind).size(), 4);
    }
};

// These tests form a program of their own, again without a need for a display.
QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
