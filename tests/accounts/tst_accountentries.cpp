/*
 * Tests hand entries, settlements and the account overviews against figures worked out by hand.
 * postRow puts in the rows a document would leave, add goes through AccountEntries, and the cases
 * then read back running balances, the balance on the partner's record and the overview rows. One
 * TestHome serves the whole run; init empties the ledger and resets role, balances and disabled
 * flags before each case and data row, so a case relies on the partners made in initTestCase but
 * not on another case. Refusals are proved by comparing a snapshot from before with one from
 * after.
 */
#include "accounts/AccountEntries.h"
#include "accounts/AccountOverview.h"
#include "core/AccountLedger.h"
#include "core/LedgerCheck.h"
#include "masterdata/PartnerBook.h"
#include "users/Rights.h"
#include "RefusalOf.h"
#include "TestHome.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Hand entries and settlements on top of the rows posted documents leave, and
// the overviews over them. Every case runs for a supplier and a customer.
class TstAccountEntries : public QObject
{
    Q_OBJECT

private:
    // Owns the context that ctx points into, so ctx is usable from initTestCase until
    // cleanupTestCase, which clears it before home goes.
    std::unique_ptr<TestHome> home;
    Context *ctx = nullptr;
    // The seeded general supplier and general customer share this code.
    const QString code = QStringLiteral("100001");
    QString other;    // a second partner of each kind, same code on both sides
    QString third;    // a third one

    // Gives the k_type value under which a kind's rows are kept. An owed kind and its settlement
    // share one value per side, which is why the cases ask for the type of owedKind alone and then
    // find the settlements in the same ledger.
    static QString typeOf(EntryKind kind) { return entryKindTraits(kind).ledgerType; }

    // A row as a posting writes it (opening amounts, documents, returns).
    qint64 postRow(const QString &type, const QString &partner, const QString &djlx, const QString &djtxt,
                   const QString &date, const char *qcje, const char *yfje, const char *sfje)
    {
        Database &db = ctx->db;
        const Decimal q = Decimal::of(qcje), y = Decimal::of(yfje), s = Decimal::of(sfje);
        // The new row's running balance builds on this one: with 100 before it, an opening of 0,
        // 500 owed and 200 paid, the sum below is 100 + 0 + 500 - 200 = 400.
        const Decimal before = lastAccountBalance(db, partner, type, date);
        // The number is simply the kind followed by the date, so two posted rows of one kind on
        // one day would share it. The amounts are bound as owed, paid, opening, which is not the
        // order of the parameters.
        QSqlQuery ins = db.prepare(QStringLiteral(
            "insert into jxc_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, k_type, k_djlx,"
            " k_djtxt, k_ghskh, k_fkfs, k_note, u_sn, a_name) values (?, ?, ?, ?, ?, 0, ?, 1, ?, ?, ?, ?, '', '', '', 'admin')"));
        Database::exec(ins, {djlx + date, date, y.toVariant(), s.toVariant(), q.toVariant(),
                             (before + q + y - s).toVariant(), type, djlx, djtxt, partner});
        // The replay starts at the row's date and runs after the insert, so it takes the new row
        // in, wherever its date falls among the existing ones.
        replayAccountLedger(db, partner, type, date);
        return ins.lastInsertId().toLongLong();
    }

    QString add(EntryKind kind, const QString &date, const char *amount, const QString &partner = QString(),
                const QString &note = QString())
    {
        // An empty partner stands for 100001 here, so a case names a partner when it needs a
        // different one. A case that wants to submit no partner at all has to call
        // AccountEntries::add itself, as refusalsWriteNothing does.
        return AccountEntries::add(*ctx, kind, {partner.isEmpty() ? code : partner, Decimal::of(amount), date, note});
    }

    qint64 idOf(const QString &number)
    {
        return ctx->db.queryValue(QStringLiteral("select id from jxc_ysyfk where gl_djh = ?"), {number}).toLongLong();
    }

    // The partner's running balances in replay order.
    QStringList balances(const QString &type, const QString &partner)
    {
        // Dates written as yyyy-MM-dd sort in calendar order, and id settles the order of rows on
        // one day. An entry put in late but dated early therefore appears in the middle of the
        // list, not at its end.
        QSqlQuery q = ctx->db.openSelect(
            QStringLiteral("select k_ljje from jxc_ysyfk where k_type = ? and k_ghskh = ? order by k_rq, id"),
            {type, partner});
        QStringList out;
        while (q.next())
            out << Decimal::fromVariant(q.value(0)).toString();
        return out;
    }

    QString partnerBalance(const QString &type, const QString &partner)
    {
        // Reads the balance kept on the partner's own record. It is stored apart from the k_ljje
        // values of the ledger rows, so a case that changes the ledger has to check both.
        return Decimal::fromVariant(
                   ctx->db.queryValue(type == QLatin1String("ghs")
                                          ? QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn = ?")
                                          : QStringLiteral("select kh_lwje from jxc_khxx where kh_sn = ?"),
                                      {partner}))
            .toString();
    }

    // Every stored value of the ledger, to see that a refusal wrote nothing.
    QString snapshot()
    {
        QString out;
        QSqlQuery q = ctx->db.openSelect(QStringLiteral("select * from jxc_ysyfk order by id"));
        // The column count is taken from the record, so a column added to the table later is
        // compared as well. The bar after each value keeps neighbours apart: without it "1", "23"
        // and "12", "3" would read the same.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out += q.value(i).toString() + QLatin1Char('|');
        // The partner balances belong to the picture too: a refused entry that had already moved
        // one of them would leave the ledger rows unchanged and go unnoticed.
        out += ctx->db.queryValue(QStringLiteral("select group_concat(ghs_lwje) from jxc_ghsxx"));
        out += ctx->db.queryValue(QStringLiteral("select group_concat(kh_lwje) from jxc_khxx"));
        return out;
    }

    static QStringList summaryLines(const OverviewSummary &s)
    {
        // Writes a row as code, opening, owed, paid and closing, such as "100002 60 0 0 60".
        // Comparing the whole list then checks the number of rows, their order and their figures
        // in one step.
        QStringList out;
        for (const OverviewSummaryRow &r : s.rows)
            out << QStringList{r.partnerCode, r.opening.toString(), r.owed.toString(), r.paid.toString(),
                               r.closing.toString()}
                       .join(QLatin1Char(' '));
        return out;
    }

    static Decimal lastDetailBalance(const OverviewDetail &d, const QString &partner)
    {
        // Each matching row overwrites the one before, so the result is the balance on the
        // partner's last row in display order. A partner without rows leaves the default value.
        Decimal last;
        for (const OverviewDetailRow &r : d.rows)
            if (r.partnerCode == partner)
                last = r.balance;
        return last;
    }

    qint64 ledgerDifferences()
    {
        // Sets the ledger check of the program beside the hand-worked figures. Cases call it after
        // their last change and expect 0.
        return checkLedgers(ctx->db, false).differences;
    }

    // Shared data table: a case that uses it runs once per side with the same amounts, so
    // suppliers and customers must give the same figures. owedKind raises the balance and paidKind
    // lowers it; docKind and returnKind are the kinds given to posted rows. A case fetches just
    // the columns it needs.
    static void sides()
    {
        QTest::addColumn<EntryKind>("owedKind");
        QTest::addColumn<EntryKind>("paidKind");
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("returnKind");
        QTest::newRow("supplier") << EntryKind::Payable << EntryKind::Payment << "CJ" << "CT";
        QTest::newRow("customer") << EntryKind::Receivable << EntryKind::Collection << "XS" << "XT";
    }

    // Switches the session to a clerk role whose single varying group is wlzk; the other groups
    // are denied, so a grant cannot come from one of them. The row is deleted first because init
    // resets the session's role but leaves 100009 in the table, and one case calls this twice.
    void useRole(const QString &wlzk)
    {
        ctx->db.runSql(QStringLiteral("delete from jxc_role where r_sn = '100009'"));
        ctx->db.runSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz)"
                                      " values ('100009', 'clerk', '0', '0', '0', ?, '0', '', '0')"),
                       {wlzk});
        ctx->session.roleCode = QStringLiteral("100009");
    }

private slots:
    void initTestCase()
    {
        home = std::make_unique<TestHome>();
        ctx = &home->ctx();
        // Both passes create the same two names. Numbering goes on from the seeded 100001 for each
        // kind, which gives 100002 and 100003 on either side, so one pair of fields serves
        // suppliers and customers.
        for (PartnerKind kind : {PartnerKind::Supplier, PartnerKind::Customer}) {
            PartnerInput in;
            in.name = QStringLiteral("第二家");
            other = PartnerBook::create(*ctx, kind, in);
            in.name = QStringLiteral("第三家");
            third = PartnerBook::create(*ctx, kind, in);
        }
        QCOMPARE(other, QStringLiteral("100002"));
        QCOMPARE(third, QStringLiteral("100003"));
    }
    // Qt Test calls this before each case and again for each data row. Ledger rows and stored
    // partner balances are cleared together, because either one alone would leave the two
    // disagreeing. Contact fields and the session's operator name are not reset, so a case that
    // changes the name has to put it back.
    void init()
    {
        ctx->session.roleCode = QStringLiteral("100001");
        ctx->db.runSql(QStringLiteral("delete from jxc_ysyfk"));
        ctx->db.runSql(QStringLiteral("update jxc_ghsxx set ghs_lwje = 0, ghs_forbid = 0"));
        ctx->db.runSql(QStringLiteral("update jxc_khxx set kh_lwje = 0, kh_forbid = 0"));
    }
    void cleanupTestCase()
    {
        ctx = nullptr;
        home.reset();
    }

    // Opening amount, a posted document and a return, a hand entry and a
    // settlement, a settlement back-dated before the return, and an entry
    // added and deleted again: every running balance by hand.
    void partnerHistoryReplaysExactly_data() { sides(); }
    void partnerHistoryReplaysExactly()
    {
        QFETCH(EntryKind, owedKind);
        QFETCH(EntryKind, paidKind);
        QFETCH(QString, docKind);
        QFETCH(QString, returnKind);
        const QString type = typeOf(owedKind);
        const QString opening = entryKindTraits(owedKind).prefix;

        postRow(type, code, opening, QStringLiteral("期初金额"), "2025-01-01", "100", "0", "0");
        postRow(type, code, docKind, QStringLiteral("单据"), "2025-01-05", "0", "500", "200");
        postRow(type, code, returnKind, QStringLiteral("退货"), "2025-01-10", "0", "-50", "0");
        add(owedKind, "2025-01-12", "80.5");
        add(paidKind, "2025-01-15", "300");
        // Worked by hand: the opening 100, then 100 + 500 - 200 = 400, the return makes 350, the
        // entry 430.5 and the settlement 130.5.
        QCOMPARE(balances(type, code), (QStringList{"100", "400", "350", "430.5", "130.5"}));

        // Dated between the document of 01-05 and the return of 01-10, it takes 25.25 off 400 and
        // gives 374.75. The three later rows each drop by the same 25.25, so 130.5 at the end
        // becomes 105.25.
        const QString back = add(paidKind, "2025-01-08", "25.25");
        QCOMPARE(balances(type, code), (QStringList{"100", "400", "374.75", "324.75", "405.25", "105.25"}));
        // Looks the row up by its number to show that the 374.75 in the list belongs to the
        // back-dated settlement and not to a neighbour.
        QCOMPARE(Decimal::fromVariant(ctx->db.queryValue(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh = ?"),
                                                         {back})).toString(),
                 QStringLiteral("374.75"));

        // The entry is the latest by date, so the partner's balance rises from 105.25 to 115.25.
        // Deleting it must bring back the earlier list and also the balance on the partner's
        // record.
        const QString later = add(owedKind, "2025-01-20", "10");
        QCOMPARE(partnerBalance(type, code), QStringLiteral("115.25"));
        AccountEntries::remove(*ctx, idOf(later));
        QCOMPARE(balances(type, code), (QStringList{"100", "400", "374.75", "324.75", "405.25", "105.25"}));
        QCOMPARE(partnerBalance(type, code), QStringLiteral("105.25"));
        QCOMPARE(ledgerDifferences(), 0);
    }

    // The amount is stored as a positive figure for either direction: an owed kind puts 300 in
    // k_yfje with flag 1 and lifts 1000 to 1300, a settlement puts it in k_sfje with flag -1 and
    // lowers 1000 to 700. The owed kinds carry a text in k_fkfs, the settlements leave it empty.
    void entryRowHoldsTheKindsValues_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("fkfs");
        QTest::addColumn<QString>("djtxt");
        QTest::addColumn<QString>("yfje");
        QTest::addColumn<QString>("sfje");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("balance");
        QTest::newRow("YS") << EntryKind::Receivable << "应收款" << "增加应收款" << "300" << "0" << 1 << "1300";
        QTest::newRow("SK") << EntryKind::Collection << "" << "收款" << "0" << "300" << -1 << "700";
        QTest::newRow("YF") << EntryKind::Payable << "应付款" << "增加应付款" << "300" << "0" << 1 << "1300";
        QTest::newRow("FK") << EntryKind::Payment << "" << "付款" << "0" << "300" << -1 << "700";
    }
    void entryRowHoldsTheKindsValues()
    {
        QFETCH(EntryKind, kind);
        QFETCH(QString, fkfs);
        QFETCH(QString, djtxt);
        QFETCH(QString, yfje);
        QFETCH(QString, sfje);
        QFETCH(int, flag);
        QFETCH(QString, balance);
        const EntryKindTraits &t = entryKindTraits(kind);
        // Starting from 1000 shows that the entry builds on the earlier balance; from an empty
        // ledger the balance would equal the amount and prove less.
        postRow(t.ledgerType, code, QStringLiteral("XX"), QStringLiteral("期初金额"), "2025-02-01", "1000", "0", "0");
        // The name differs from the usual "admin" for this one call, which shows that a_name is
        // taken from the session. It is put back before the first check, so a failing check, which
        // ends the case at once, cannot carry it into later ones.
        ctx->session.operatorName = QStringLiteral("张三");
        const QString number = add(kind, "2025-02-03", "300", code, QStringLiteral("  三月货款 \n"));
        ctx->session.operatorName = QStringLiteral("admin");

        QVERIFY(number.startsWith(t.prefix));
        QCOMPARE(number.size(), 14);
        QSqlQuery q = ctx->db.openSelect(
            QStringLiteral("select k_ghskh, a_name, u_sn, k_fkfs, k_yfje, k_sfje, k_yhje, k_qcje, k_ljje, k_type,"
                           " k_djlx, k_djtxt, k_note, k_flag, k_rq from jxc_ysyfk where gl_djh = ?"),
            {number});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), code);
        QCOMPARE(q.value(1).toString(), QStringLiteral("张三"));
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toString(), fkfs);
        QCOMPARE(Decimal::fromVariant(q.value(4)).toString(), yfje);
        QCOMPARE(Decimal::fromVariant(q.value(5)).toString(), sfje);
        QCOMPARE(Decimal::fromVariant(q.value(6)).toString(), QStringLiteral("0"));
        // The 1000 from before shows up in k_ljje alone; an entry's own opening column stays 0.
        QCOMPARE(Decimal::fromVariant(q.value(7)).toString(), QStringLiteral("0"));
        QCOMPARE(Decimal::fromVariant(q.value(8)).toString(), balance);
        QCOMPARE(q.value(9).toString(), t.ledgerType);
        QCOMPARE(q.value(10).toString(), t.prefix);
        QCOMPARE(q.value(11).toString(), djtxt);
        // The blanks and the line break around the typed note are gone in the stored one.
        QCOMPARE(q.value(12).toString(), QStringLiteral("三月货款"));
        QCOMPARE(q.value(13).toInt(), flag);
        QCOMPARE(q.value(14).toString(), QStringLiteral("2025-02-03"));
        // The balance has to agree in three places: the row just read, the partner's record and
        // what latestBalance reports.
        QCOMPARE(partnerBalance(t.ledgerType, code), balance);
        QCOMPARE(AccountEntries::latestBalance(*ctx, kind, code).toString(), balance);
    }

    // Each prefix counts on its own, whatever the other kinds did.
    void eachKindHasItsOwnNumberSeries()
    {
        // The payment is added between the two payables on purpose: a counter shared by the kinds
        // would give yf2 the ending 010003 instead of 010002.
        const QString yf1 = add(EntryKind::Payable, "2025-03-01", "1");
        const QString fk1 = add(EntryKind::Payment, "2025-03-01", "1");
        const QString yf2 = add(EntryKind::Payable, "2025-03-01", "1");
        const QString sk1 = add(EntryKind::Collection, "2025-03-01", "1");
        QCOMPARE(yf1.mid(8), QStringLiteral("010001"));
        QCOMPARE(fk1.mid(8), QStringLiteral("010001"));
        QCOMPARE(yf2.mid(8), QStringLiteral("010002"));
        QCOMPARE(sk1.mid(8), QStringLiteral("010001"));
        // The first eight characters are the same for both payables, so the two numbers differ in
        // the counting part at the end.
        QCOMPARE(yf2.left(8), yf1.left(8));
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("forbid");
        // The expected refusal text. "*" accepts whatever text comes, as long as there is one, for
        // refusals whose wording these cases do not pin down.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field"); // the field key the refusal names
        const QString ok = QStringLiteral("2025-04-02");
        QTest::newRow("zero YS") << EntryKind::Receivable << "100001" << "0" << ok << "" << false << "应收款不能为0！" << RefusalField::Amount;
        QTest::newRow("zero SK") << EntryKind::Collection << "100001" << "0" << ok << "" << false << "收款不能为0！" << RefusalField::Amount;
        QTest::newRow("zero YF") << EntryKind::Payable << "100001" << "0" << ok << "" << false << "应付款不能为0！" << RefusalField::Amount;
        // 0.00001 is not zero as typed, yet it must be refused as zero and not leave an entry that
        // moves nothing.
        QTest::newRow("zero FK") << EntryKind::Payment << "100001" << "0.00001" << ok << "" << false << "付款不能为0！" << RefusalField::Amount;
        QTest::newRow("negative FK") << EntryKind::Payment << "100001" << "-5" << ok << "" << false << "付款不能为负数！" << RefusalField::Amount;
        QTest::newRow("negative YS") << EntryKind::Receivable << "100001" << "-0.01" << ok << "" << false
                                     << "应收款不能为负数！" << RefusalField::Amount;
        // An unknown, an absent and a disabled partner meet the same text on both sides, and the
        // refusal names no field.
        QTest::newRow("unknown partner") << EntryKind::Payable << "999999" << "5" << ok << "" << false << "请选择客户！" << QString();
        QTest::newRow("no partner") << EntryKind::Collection << "" << "5" << ok << "" << false << "请选择客户！" << QString();
        QTest::newRow("forbidden supplier") << EntryKind::Payment << "100001" << "5" << ok << "" << true
                                            << "请选择客户！" << QString();
        QTest::newRow("forbidden customer") << EntryKind::Receivable << "100001" << "5" << ok << "" << true
                                            << "请选择客户！" << QString();
        // 2025-02-30 has the shape of a date but is not in the calendar. The row after it names a
        // real day followed by a time; since rows are ordered by k_rq and then id, a time in the
        // column would upset the order within a day.
        QTest::newRow("no date") << EntryKind::Payable << "100001" << "5" << "2025-02-30" << "" << false
                                 << "日期2025-02-30不正确！" << RefusalField::Date;
        QTest::newRow("date with time") << EntryKind::Payable << "100001" << "5" << "2025-02-03 10:00" << "" << false
                                        << "日期2025-02-03 10:00不正确！" << RefusalField::Date;
        // The control character stands between ordinary letters, where trimming the note would not
        // remove it.
        QTest::newRow("control character") << EntryKind::Payment << "100001" << "5" << ok << "a\x1b[2Jb" << false
                                           << "*" << RefusalField::Note;
        QTest::newRow("note too long") << EntryKind::Payment << "100001" << "5" << ok << QString(201, QChar(u'备'))
                                       << false << "*" << RefusalField::Note;
        // The balance would leave what a money column holds.
        QTest::newRow("balance out of range") << EntryKind::Payable << "100001" << "99999999999.9999" << ok << ""
                                              << false << "*" << QString();
    }
    void refusalsWriteNothing()
    {
        QFETCH(EntryKind, kind);
        QFETCH(QString, partner);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        QFETCH(QString, note);
        QFETCH(bool, forbid);
        QFETCH(QString, text);
        QFETCH(QString, field);
        const EntryKindTraits &t = entryKindTraits(kind);
        // The opening 100 matters to the last data row: 99999999999.9999 on top of it makes
        // 100000000099.9999, so there it is the new balance that is too large.
        postRow(t.ledgerType, code, t.prefix, QStringLiteral("期初金额"), "2025-04-01", "100", "0", "0");
        // Table and column names cannot be bound as parameters, so they come from the kind's
        // traits and one statement serves both sides; the partner code is bound.
        if (forbid)
            ctx->db.runSql(QStringLiteral("update %1 set %2 = 1 where %3 = ?").arg(t.partnerTable, t.forbidColumn, t.codeColumn),
                           {partner});
        // Taken after the opening row and the disabling, so a difference later on can come from
        // the refused call alone.
        const QString before = snapshot();
        // Calls AccountEntries::add directly because the helper would replace an empty partner by
        // 100001. The parse result is dereferenced unchecked, so the amounts in the data table
        // have to be readable numbers.
        const auto [refusal, key] = refusalAndFieldOf([&] {
            AccountEntries::add(*ctx, kind, {partner, *Decimal::parse(amount), date, note});
        });
        QCOMPARE(key, field);
        // An empty text would mean that the entry was accepted, so the "*" rows must still see
        // one.
        if (text == QLatin1String("*"))
            QVERIFY(!refusal.isEmpty());
        else
            QCOMPARE(refusal, text);
        QCOMPARE(snapshot(), before);
    }

    // Moving an entry to a later date takes its amount out of the rows it
    // passes over, not only out of those after its new date.
    void modifyReplaysFromTheEarlierDate_data() { sides(); }
    void modifyReplaysFromTheEarlierDate()
    {
        QFETCH(EntryKind, owedKind);
        QFETCH(EntryKind, paidKind);
        QFETCH(QString, docKind);
        const QString type = typeOf(owedKind);
        postRow(type, code, entryKindTraits(owedKind).prefix, QStringLiteral("期初金额"), "2025-01-01", "100", "0", "0");
        const QString paid = add(paidKind, "2025-01-05", "30");
        postRow(type, code, docKind, QStringLiteral("单据"), "2025-01-10", "0", "200", "0");
        // The opening 100, less the settlement of 30, plus the document's 200.
        QCOMPARE(balances(type, code), (QStringList{"100", "70", "270"}));

        // The settlement moves from before the document to after it and grows to 45.5. The
        // document's row goes from 270 to 100 + 200 = 300, and the last row is 300 - 45.5 = 254.5.
        // A replay that began at the new date would leave the document at 270. The empty partner
        // code leaves the entry with the partner it had.
        AccountEntries::modify(*ctx, idOf(paid), {QString(), Decimal::of("45.5"), "2025-01-20", QStringLiteral(" 改 ")});
        QCOMPARE(balances(type, code), (QStringList{"100", "300", "254.5"}));
        QCOMPARE(partnerBalance(type, code), QStringLiteral("254.5"));
        const std::optional<EntryRow> row = AccountEntries::find(*ctx, idOf(paid));
        QVERIFY(row.has_value());
        QCOMPARE(row->date, QStringLiteral("2025-01-20"));
        QCOMPARE(row->note, QStringLiteral("改"));
        QCOMPARE(row->amount.toString(), QStringLiteral("45.5"));

        // And back before everything else.
        AccountEntries::modify(*ctx, idOf(paid), {QString(), Decimal::of("45.5"), "2024-12-31", QString()});
        // The settlement now comes before the opening row, so the ledger starts below zero: 0 -
        // 45.5, then 54.5 and 254.5. The end is the same as before because the amounts are the
        // same and only their order changed.
        QCOMPARE(balances(type, code), (QStringList{"-45.5", "54.5", "254.5"}));
        QCOMPARE(ledgerDifferences(), 0);

        // The refused change carries a new date as well as the zero amount, and the snapshot shows
        // that neither reached the row. The text expected is that of the settlement kind.
        const QString before = snapshot();
        QCOMPARE(refusalOf([&] { AccountEntries::modify(*ctx, idOf(paid), {QString(), Decimal(0), "2025-01-02", {}}); }),
                 entryKindTraits(paidKind).zeroText);
        QCOMPARE(snapshot(), before);
    }

    // Opening rows and posted rows share the ledger but are not entries.
    void onlyHandEntriesCanBeChangedOrDeleted()
    {
        // The opening row carries YF, the same kind code as a payable entered by hand, so the code
        // alone does not tell the two apart.
        const qint64 opening =
            postRow("ghs", code, QStringLiteral("YF"), QStringLiteral("期初金额"), "2025-01-01", "100", "0", "0");
        const qint64 posted = postRow("ghs", code, QStringLiteral("CJ"), QStringLiteral("采购进货单"), "2025-01-02", "0", "9", "0");
        const QString before = snapshot();
        const QString notAnEntry = QStringLiteral("期初金额和单据生成的款项不能在此修改或删除！");
        for (qint64 id : {opening, posted}) {
            QCOMPARE(refusalOf([&] { AccountEntries::remove(*ctx, id); }), notAnEntry);
            QCOMPARE(refusalOf([&] { AccountEntries::modify(*ctx, id, {QString(), Decimal(5), "2025-01-03", {}}); }),
                     notAnEntry);
        }
        // The id lies 100 above the row inserted last, so no row has it. A vanished record gets a
        // text of its own, different from that for a row which exists but is no entry.
        const QString gone = QStringLiteral("该记录已不存在！");
        QCOMPARE(refusalOf([&] { AccountEntries::remove(*ctx, posted + 100); }), gone);
        QCOMPARE(snapshot(), before);
        // A row with this number does exist, namely the opening row from above; the lookup by
        // number must still not offer it as an entry.
        QVERIFY(!AccountEntries::findByNumber(*ctx, QStringLiteral("YF2025-01-01")).has_value());
    }

    // The dialog shows a number before saving; the save must store that one
    // when nobody else numbered in between, and move on afterwards.
    void dialogNumberIsTheOneSaved()
    {
        for (EntryKind kind : allEntryKinds()) {
            // Asking for the number does not use it up: the add two lines below still gets the
            // same one.
            const QString shown = AccountEntries::nextNumber(*ctx, kind);
            QVERIFY(shown.startsWith(entryKindTraits(kind).prefix));
            QCOMPARE(add(kind, "2025-03-01", "1"), shown);
            // Comparing the texts works because both numbers share their prefix and length and end
            // in a zero-padded counter.
            QVERIFY(AccountEntries::nextNumber(*ctx, kind) > shown);
        }
    }

    void panelOffersUsablePartnersById()
    {
        // Disables 100002 as a supplier while the customer with the same code stays usable, so the
        // two lists below must differ in that one partner.
        ctx->db.runSql(QStringLiteral("update jxc_ghsxx set ghs_forbid = 1, ghs_lxr = 'x' where ghs_sn = ?"), {other});
        ctx->db.runSql(QStringLiteral("update jxc_khxx set kh_lxr = '赵', kh_tele = '123', kh_address = '路' where kh_sn = ?"),
                       {third});
        auto codes = [&](PartnerKind kind) {
            QStringList out;
            for (const AccountEntries::PanelPartner &p : AccountEntries::panelPartners(*ctx, kind))
                out << p.code;
            return out;
        };
        QCOMPARE(codes(PartnerKind::Supplier), (QStringList{code, third}));
        QCOMPARE(codes(PartnerKind::Customer), (QStringList{code, other, third}));
        // The list is ordered by id, so the last customer is the third partner, whose contact
        // details were filled in above.
        const AccountEntries::PanelPartner p = AccountEntries::panelPartners(*ctx, PartnerKind::Customer).last();
        QCOMPARE((QStringList{p.name, p.contact, p.tele, p.address}),
                 (QStringList{QStringLiteral("第三家"), QStringLiteral("赵"), QStringLiteral("123"), QStringLiteral("路")}));
        QCOMPARE(AccountEntries::panelPartners(*ctx, PartnerKind::Customer).first().initials, QStringLiteral("PTKH"));
    }

    void listFiltersByKindDatesAndPartner()
    {
        // The two payments lie on the first and the last day of May, the third one a day past it.
        // The payable and the collection fall inside the month but are of other kinds, so a filter
        // that ignored the kind would let them through.
        const QString a = add(EntryKind::Payment, "2025-05-01", "1");
        const QString b = add(EntryKind::Payment, "2025-05-31", "2", other);
        add(EntryKind::Payment, "2025-06-01", "3");
        add(EntryKind::Payable, "2025-05-10", "4");
        add(EntryKind::Collection, "2025-05-10", "5");
        auto numbers = [](const QList<EntryRow> &rows) {
            QStringList out;
            for (const EntryRow &r : rows)
                out << r.number;
            return out;
        };
        // Both end days count as inside the period, and the payment with the later date comes
        // first.
        QCOMPARE(numbers(AccountEntries::list(*ctx, EntryKind::Payment, {"2025-05-01", "2025-05-31", {}})),
                 (QStringList{b, a}));
        QCOMPARE(numbers(AccountEntries::list(*ctx, EntryKind::Payment, {"2025-05-01", "2025-05-31", other})),
                 QStringList{b});
        // A period of a single day, with the same date at both ends, still finds that day's entry.
        const QList<EntryRow> rows = AccountEntries::list(*ctx, EntryKind::Payment, {"2025-05-31", "2025-05-31", {}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().partnerName, QStringLiteral("第二家"));
        QCOMPARE(rows.first().amount.toString(), QStringLiteral("2"));
    }

    void rightsGateEachWindow_data()
    {
        // Each refusing row has one "0", at the position of the right its kind needs: 1 for
        // "应收登记", 2 for "收款登记", 4 for "应付登记" and 5 for "付款登记". With the other five granted, the
        // refusal can only come from that position.
        QTest::addColumn<QString>("wlzk");
        QTest::addColumn<EntryKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("no YS") << "011111" << EntryKind::Receivable << noRightText(QStringLiteral("应收登记！"));
        QTest::newRow("no SK") << "101111" << EntryKind::Collection << noRightText(QStringLiteral("收款登记！"));
        QTest::newRow("no YF") << "111011" << EntryKind::Payable << noRightText(QStringLiteral("应付登记！"));
        QTest::newRow("no FK") << "111101" << EntryKind::Payment << noRightText(QStringLiteral("付款登记！"));
        QTest::newRow("all") << "111111" << EntryKind::Payment << QString();
    }
    void rightsGateEachWindow()
    {
        QFETCH(QString, wlzk);
        QFETCH(EntryKind, kind);
        QFETCH(QString, text);
        // The entry is made while the session still has the administrator role from init, so the
        // delete below is tried on a real row and is stopped by the missing right, not by a
        // missing record.
        const qint64 id = AccountEntries::find(*ctx, idOf(add(kind, "2025-01-01", "7")))->id;
        useRole(wlzk);
        const QString before = snapshot();
        // In the "all" row the expected text is empty, which means that the entry is accepted. The
        // ledger has then changed, so the comparisons inside the condition are for the refusing
        // rows.
        QCOMPARE(refusalOf([&] { add(kind, "2025-01-02", "1"); }), text);
        if (!text.isEmpty()) {
            QCOMPARE(snapshot(), before);
            QCOMPARE(refusalOf([&] { AccountEntries::remove(*ctx, id); }), text);
            QCOMPARE(refusalOf([&] { AccountEntries::list(*ctx, kind, {}); }), text);
            QCOMPARE(snapshot(), before);
        }
    }

    void overviewRightsFollowTheirWindows()
    {
        // "000001" grants position 6, "应付帐表", and nothing else; "001000" further down grants
        // position 3, "应收帐表". Each role opens one side and is refused on the other, so the two
        // rights cannot be swapped unnoticed.
        useRole(QStringLiteral("000001"));
        QCOMPARE(refusalOf([&] { AccountOverview::summary(*ctx, OverviewSide::Payables, {}); }), QString());
        QCOMPARE(refusalOf([&] { AccountOverview::detail(*ctx, OverviewSide::Receivables, {}); }),
                 noRightText(QStringLiteral("应收帐表！")));
        useRole(QStringLiteral("001000"));
        QCOMPARE(refusalOf([&] { AccountOverview::detail(*ctx, OverviewSide::Receivables, {}); }), QString());
        QCOMPARE(refusalOf([&] { AccountOverview::detail(*ctx, OverviewSide::Payables, {}); }),
                 noRightText(QStringLiteral("应付帐表！")));
    }

    // Partner 100001: a history across the period; 100002: only an opening
    // balance before it; 100003: rows only inside it.
    void overviewRowsAndTotals_data() { sides(); }
    void overviewRowsAndTotals()
    {
        QFETCH(EntryKind, owedKind);
        QFETCH(EntryKind, paidKind);
        QFETCH(QString, docKind);
        QFETCH(QString, returnKind);
        const QString type = typeOf(owedKind);
        // The overviews are asked for by side and not by entry kind, so the side is derived from
        // the ledger type.
        const OverviewSide side = type == QLatin1String("ghs") ? OverviewSide::Payables : OverviewSide::Receivables;
        const QString openingText = side == OverviewSide::Payables ? QStringLiteral("期初应付") : QStringLiteral("期初应收");
        const QString prefix = entryKindTraits(owedKind).prefix;

        postRow(type, code, prefix, QStringLiteral("期初金额"), "2025-01-01", "100", "0", "0");
        postRow(type, code, docKind, QStringLiteral("单据"), "2025-01-05", "0", "500", "200");
        postRow(type, code, returnKind, QStringLiteral("退货"), "2025-01-10", "0", "-50", "0");
        const QString entry = add(owedKind, "2025-01-12", "80.5", code, QStringLiteral("补记"));
        add(paidKind, "2025-01-15", "300");
        add(paidKind, "2025-01-16", "1");      // after the period
        postRow(type, other, prefix, QStringLiteral("期初金额"), "2024-12-01", "60", "0", "0");
        add(owedKind, "2025-01-09", "7", third);
        // Entered last, dated early: it counts where its date puts it.
        add(paidKind, "2025-01-03", "10");

        // For 100001 the rows before 01-09 add up to 100 - 10 + 500 - 200 = 390, its opening.
        // Inside the period come -50, +80.5 and -300, giving 340, 420.5 and 120.5. The settlement
        // of 1 on 01-16 lies after the end and must not show.
        const OverviewFilter period{QStringLiteral("2025-01-09"), QStringLiteral("2025-01-15"), QString()};
        const OverviewDetail d = AccountOverview::detail(*ctx, side, period);
        QStringList got;
        for (const OverviewDetailRow &r : d.rows)
            got << QStringList{r.partnerCode, r.date, r.kindText, r.opening.toString(), r.owed.toString(),
                               r.paid.toString(), r.balance.toString()}
                       .join(QLatin1Char(' '));
        const QString owedText = entryKindTraits(owedKind).kindText;
        const QString paidText = entryKindTraits(paidKind).kindText;
        // An opening line is dated on the first day of the period, whatever the dates of the rows
        // behind it. 100002 has that line and nothing more; 100003 has no earlier rows and so no
        // opening line, although its entry falls on the same first day.
        QCOMPARE(got, (QStringList{
                          "100001 2025-01-09 " + openingText + " 390 0 0 390",
                          "100001 2025-01-10 退货 0 -50 0 340",
                          "100001 2025-01-12 " + owedText + " 0 80.5 0 420.5",
                          "100001 2025-01-15 " + paidText + " 0 0 300 120.5",
                          "100002 2025-01-09 " + openingText + " 60 0 0 60",
                          "100003 2025-01-09 " + owedText + " 0 7 0 7",
                      }));
        QCOMPARE(d.rows.at(0).payMark, openingText);
        // The opening line stands for a sum and not for one ledger row, so it has no number.
        QCOMPARE(d.rows.at(0).number, QString());
        QCOMPARE(d.rows.at(2).number, entry);
        QCOMPARE(d.rows.at(2).note, QStringLiteral("补记"));
        QCOMPARE(d.rows.at(4).partnerName, QStringLiteral("第二家"));
        // -50 + 80.5 + 7 = 37.5. The openings of 390 and 60 stay out of the owed total.
        QCOMPARE(d.totalOwed.toString(), QStringLiteral("37.5"));
        QCOMPARE(d.totalPaid.toString(), QStringLiteral("300"));

        // The summary: each partner of the detail from its opening through
        // the period to the balance its detail ends at.
        const OverviewSummary s = AccountOverview::summary(*ctx, side, period);
        // 100001 owes -50 + 80.5 = 30.5 in the period, the return counting as negative owed and
        // not as paid. 100003 appears with an opening of 0, where the detail shows no opening
        // line.
        QCOMPARE(summaryLines(s), (QStringList{"100001 390 30.5 300 120.5", "100002 60 0 0 60", "100003 0 7 0 7"}));
        for (const OverviewSummaryRow &r : s.rows) {
            // Each summary row has to add up in itself and also end where the detail ends, so the
            // two views cannot drift apart even if the expected lines above are edited.
            QCOMPARE(r.opening + r.owed - r.paid, r.closing);
            QCOMPARE(r.closing, lastDetailBalance(d, r.partnerCode));
        }
        // The openings are 390 + 60 + 0 = 450. The closing total can be reached two ways: 450 +
        // 37.5 - 300, or 120.5 + 60 + 7, both 187.5.
        QCOMPARE(s.totalOpening.toString(), QStringLiteral("450"));
        QCOMPARE(s.totalOwed.toString(), QStringLiteral("37.5"));
        QCOMPARE(s.totalPaid.toString(), QStringLiteral("300"));
        QCOMPARE(s.totalClosing.toString(), QStringLiteral("187.5"));

        // One partner chosen: both views show only it.
        const OverviewFilter one{period.from, period.to, other};
        const OverviewDetail d2 = AccountOverview::detail(*ctx, side, one);
        // 100002 has no movement in the period, so its one row is the opening line.
        QCOMPARE(d2.rows.size(), 1);
        QVERIFY(d2.rows.first().isOpening);
        QCOMPARE(summaryLines(AccountOverview::summary(*ctx, side, one)), QStringList{"100002 60 0 0 60"});
        QCOMPARE(ledgerDifferences(), 0);
    }

    // Entries of 100 on 11-20 and of 30 on 10-01 (entered after it), a
    // settlement of 50 on 12-05: December opens at 130, as the replay does.
    void backDatedEntryOpensTheDetail_data() { sides(); }
    void backDatedEntryOpensTheDetail()
    {
        QFETCH(EntryKind, owedKind);
        QFETCH(EntryKind, paidKind);
        const OverviewSide side =
            typeOf(owedKind) == QLatin1String("ghs") ? OverviewSide::Payables : OverviewSide::Receivables;
        // The order of these calls matters. By date, the last row before December is that of
        // 11-20, with a running balance of 130; the row entered last is that of 10-01, with 30. An
        // opening taken from the highest id would start December at 30.
        add(owedKind, "2025-11-20", "100");
        add(owedKind, "2025-10-01", "30");
        add(paidKind, "2025-12-05", "50");

        const OverviewFilter december{QStringLiteral("2025-12-01"), QStringLiteral("2025-12-31"), QString()};
        const OverviewDetail d = AccountOverview::detail(*ctx, side, december);
        QStringList got;
        for (const OverviewDetailRow &r : d.rows)
            got << QStringList{r.date, r.opening.toString(), r.paid.toString(), r.balance.toString()}.join(QLatin1Char(' '));
        // The lines hold date, opening, paid and balance: 130 to begin with, then 130 - 50 = 80.
        QCOMPARE(got, (QStringList{"2025-12-01 130 0 130", "2025-12-05 0 50 80"}));
        QCOMPARE(summaryLines(AccountOverview::summary(*ctx, side, december)), QStringList{"100001 130 0 50 80"});
    }

    // Disabled customers are not part of the receivable views; disabled
    // suppliers stay in the payable ones.
    void disabledPartnersOnlyLeaveTheReceivableViews()
    {
        // Both entries are made before the partner is disabled, because a disabled partner is
        // refused when an entry is added.
        add(EntryKind::Receivable, "2025-01-10", "5", other);
        add(EntryKind::Payable, "2025-01-10", "5", other);
        ctx->db.runSql(QStringLiteral("update jxc_khxx set kh_forbid = 1 where kh_sn = ?"), {other});
        ctx->db.runSql(QStringLiteral("update jxc_ghsxx set ghs_forbid = 1 where ghs_sn = ?"), {other});
        const OverviewFilter period{QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"), QString()};
        QVERIFY(AccountOverview::detail(*ctx, OverviewSide::Receivables, period).rows.isEmpty());
        QVERIFY(AccountOverview::summary(*ctx, OverviewSide::Receivables, period).rows.isEmpty());
        // The single row is the entry itself, since nothing is dated before the period and so no
        // opening line is added.
        QCOMPARE(AccountOverview::detail(*ctx, OverviewSide::Payables, period).rows.size(), 1);
        QCOMPARE(AccountOverview::summary(*ctx, OverviewSide::Payables, period).rows.size(), 1);
    }
};

// The guiless main runs the cases on a QCoreApplication, so no display is needed. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstAccountEntries)
#include "tst_accountentries.moc"
