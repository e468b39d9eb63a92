// The three cleanup resets keep exactly their share of the data, with the
// ledgers consistent afterwards; account sets are added as copies of the
// built-in one and protected as the account-set window protects them.

#include "../documents/DocumentFixture.h"
#include "RefusalOf.h"
#include "core/LedgerCheck.h"
#include "documents/DocumentPosting.h"
#include "maintenance/AccountSets.h"
#include "maintenance/Cleanup.h"
#include "maintenance/Restore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace docs;

// Checks what each cleanup reset leaves of a populated account set, and how account sets are
// added, renamed, deleted, backed up and restored. A set of goods, parties and posted documents is
// built in a fresh TestHome, and the cleanup rows compare the surviving figures with a table, with
// the ledger check run before and after. The account-set tests work on the catalogue rows and on
// the files in the data folder together, since both must change, or both stay, in step. Refusals
// are compared by their exact text.
Q_DECLARE_METATYPE(CleanupKind)

namespace {

// Reads the single value of the query as text and converts it, so a result that is not a number
// counts as 0.
qint64 count(Context &ctx, const QString &sql, const SqlParams &params = {})
{
    return ctx.db.queryValue(sql, params).toLongLong();
}

// Goods with stock, a supplier and a customer with balances, posted
// documents, a kit row, an extra operator, a department and a shelf.
void business(Context &ctx)
{
    // These 10 at 5 are the opening stock that the receipt below is averaged with. The second
    // goods has no stock of its own and serves as the main item of the kit row.
    addGoods(ctx, u"10000001"_s, 10, 5, 5, 12);
    addGoods(ctx, u"10000002"_s);
    ctx.db.runSql(u"insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_lwje, ghs_default, ghs_forbid) values ('100002', '华东', 0, 0, 0)"_s);
    ctx.db.runSql(u"insert into jxc_khxx (kh_sn, kh_name, kh_lwje, kh_default, kh_forbid) values ('100002', '张三', 0, 0, 0)"_s);
    ctx.db.runSql(u"insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', '小王', '100001')"_s);
    ctx.db.runSql(u"insert into jxc_dept (de_sn, de_name) values ('100005', '销售部')"_s);
    ctx.db.runSql(u"insert into jxc_hjxx (hj_sn, hj_name, hj_flag) values ('100002', '二号货架', '0')"_s);
    ctx.db.runSql(u"insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values ('10000002', '10000001', 1)"_s);
    // The receipt has to be posted before the sale for the expected cost to hold: (10 × 5 + 20 ×
    // 8) / 30 = 7. With the sale first, 4 at 5 and 20 at 8 would average 180 / 24 = 7.5.
    const QString cj = newDocument(ctx, kind("CJ"), {{u"10000001"_s, 20, 8.0}}, u"2024-02-01"_s, 0.0, 1);
    DocumentPosting(ctx, kind("CJ")).checkDj(cj);
    const QString xs = newDocument(ctx, kind("XS"), {{u"10000001"_s, 6, 12.0}}, u"2024-03-01"_s, 0.0, 1);
    DocumentPosting(ctx, kind("XS")).checkDj(xs);
    // A name that no seed would carry, so that a kept company record can be told from one that was
    // reset.
    ctx.db.runSql(u"update jxc_company set c_name = '我的公司'"_s);
}

} // namespace

class TestCleanupAccountSets : public QObject
{
    Q_OBJECT
private slots:
    void cleanupKeeps_data();
    void cleanupKeeps();
    void guideCompanyStep();
    void accountSetsAddRenameDelete();
    void accountSetRefusals_data();
    void accountSetRefusals();
    void otherSetBackupAndRestore();
};

// Each row gives what must be left of the data from business(). The goods count of 3 is the two
// added there plus the discount goods, and a supplier count of 2 includes 100002.
void TestCleanupAccountSets::cleanupKeeps_data()
{
    QTest::addColumn<CleanupKind>("reset");
    QTest::addColumn<int>("goods");           // including the discount goods
    QTest::addColumn<double>("stock");        // g_kc of the goods with stock
    QTest::addColumn<double>("cost");         // its g_pjjj
    QTest::addColumn<int>("suppliers");
    QTest::addColumn<double>("supplierBalance");
    QTest::addColumn<QString>("operators");
    QTest::addColumn<QString>("company");
    // 10@5 + 20@8 = 30 at 7; less 6 sold: 24 at 7. Supplier owes 160, customer 72.
    QTest::newRow("keep basics") << CleanupKind::KeepBasics << 3 << 24.0 << 7.0 << 2 << 160.0
                                 << u"admin,小王"_s << u"我的公司"_s;
    // The goods rows survive here but without stock, cost or history, while the added supplier
    // goes and the remaining balance is zero. Operators and company name stay as under the first
    // reset.
    QTest::newRow("keep goods") << CleanupKind::KeepGoods << 3 << 0.0 << 0.0 << 1 << 0.0
                                << u"admin,小王"_s << u"我的公司"_s;
    // The empty company is a marker: cleanupKeeps() then only demands that the name is no longer
    // the one set by business(), without fixing what the seed name is.
    QTest::newRow("all") << CleanupKind::All << 1 << 0.0 << 0.0 << 1 << 0.0 << u"admin"_s
                         << QString();
}

// Runs one reset on the data of business() and compares what is left. The ledgers are checked
// first, so that a difference found afterwards must come from the cleanup and not from the
// preparation.
void TestCleanupAccountSets::cleanupKeeps()
{
    QFETCH(CleanupKind, reset);
    QFETCH(int, goods);
    QFETCH(double, stock);
    QFETCH(double, cost);
    QFETCH(int, suppliers);
    QFETCH(double, supplierBalance);
    QFETCH(QString, operators);
    QFETCH(QString, company);
    TestHome home;
    Context &ctx = home.ctx();
    business(ctx);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);

    // Taken while the data is still whole, before runCleanup() removes any of it. The copy must
    // land directly in the home folder, not in the data folder beside the live files.
    const QString copy = cleanupSafetyCopy(ctx);
    QVERIFY(QFileInfo(copy).fileName().startsWith(u"系统数据库"_s));
    QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(home.path()).absoluteFilePath());
    runCleanup(ctx, reset);

    // What every reset empties or brings back to its seed.
    for (const char *t : {"jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_log", "jxc_plxx", "jxc_tempspxf"})
        QVERIFY2(count(ctx, u"select count(*) from "_s + QLatin1String(t)) == 0, t);
    // Department 100005 and shelf 100002 from business() must be gone under every reset, which
    // leaves four departments and one shelf.
    QCOMPARE(count(ctx, u"select count(*) from jxc_dept"_s), 4);
    QCOMPARE(count(ctx, u"select count(*) from jxc_hjxx"_s), 1);
    // Only 'qc' rows may remain in the stock ledger. Under the first reset the 24 at 7 must
    // therefore rest on such rows, as the receipt and the sale that produced them are gone.
    QCOMPARE(count(ctx, u"select count(*) from jxc_goodslist where gl_flag <> 'qc'"_s), 0);
    // The coalesce makes a row with a null text count as a leftover. Without it the comparison
    // would give null, and the query would silently pass over that row.
    QCOMPARE(count(ctx, u"select count(*) from jxc_ysyfk where coalesce(k_djtxt, '') <> '期初金额'"_s), 0);

    QCOMPARE(count(ctx, u"select count(*) from jxc_goods"_s), goods);
    // The docs:: prefix is needed on this and the next helpers, because the fetched locals stock,
    // cost and supplierBalance hide the functions of the same name.
    QCOMPARE(docs::stock(ctx, u"10000001"_s), stock);
    QCOMPARE(docs::cost(ctx, u"10000001"_s), cost);
    QCOMPARE(count(ctx, u"select count(*) from jxc_ghsxx"_s), suppliers);
    QCOMPARE(docs::supplierBalance(ctx), supplierBalance);
    // The inner query orders the rows before they are joined, so the text can be compared as one
    // string, such as "admin,小王".
    QCOMPARE(text(ctx, u"select group_concat(a_name) from (select a_name from jxc_admin order by id)"_s), operators);
    if (!company.isEmpty())
        QCOMPARE(text(ctx, u"select c_name from jxc_company"_s), company);
    else
        QVERIFY(text(ctx, u"select c_name from jxc_company"_s) != u"我的公司"_s);

    // What stays stays consistent with the ledgers.
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);
    // One remaining goods marks the full reset. Goods 10000001 no longer exists then, so no
    // further receipt can be written for it.
    if (goods == 1)
        return;
    // And business goes on from it.
    const QString cj = newDocument(ctx, kind("CJ"), {{u"10000001"_s, 6, 10.0}}, u"2024-05-01"_s, 0.0, 1);
    // Posting on top of the reset figures shows that they can be built on. After the first reset
    // this adds 6 at 10 to 24 at 7, after the second it starts from nothing.
    DocumentPosting(ctx, kind("CJ")).checkDj(cj);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);
}

// Saving the company step with a blank name must change nothing, while a real name is trimmed and
// stored with the other fields.
void TestCleanupAccountSets::guideCompanyStep()
{
    TestHome home;
    Context &ctx = home.ctx();
    const GuideCompany before = readGuideCompany(ctx);
    // The name is only spaces but the short name is filled in, so an unchanged short name shows
    // that the whole step was skipped and not just the name.
    saveGuideCompany(ctx, {u"  "_s, u"简称"_s, u"123"_s, u"某地"_s});
    QCOMPARE(readGuideCompany(ctx).shortName, before.shortName);
    saveGuideCompany(ctx, {u" 新公司 "_s, u"新"_s, u"010-1"_s, u"北京"_s});
    const GuideCompany after = readGuideCompany(ctx);
    QCOMPARE(after.name, u"新公司"_s);
    QCOMPARE(after.shortName, u"新"_s);
    QCOMPARE(after.tele, u"010-1"_s);
    QCOMPARE(after.address, u"北京"_s);
    // The settings held in memory must follow the database, or the running program would go on
    // showing the old name.
    QCOMPARE(ctx.settings.companyName, u"新公司"_s);
}

// Takes one set through its whole life and checks the catalogue and the file at each stage. The
// stock of 3 added first is what later proves that the new set is a copy and not an empty one.
void TestCleanupAccountSets::accountSetsAddRenameDelete()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, u"10000001"_s, 3, 2);
    QList<int> progress;
    // The spaces around the name are there to be trimmed, as the row read back below shows. The
    // returned number also gives the file its name, jxc_100002.db.
    QCOMPARE(addAccountSet(ctx, u" 分店 "_s, u"二号"_s, [&](int p) { progress << p; }), u"100002"_s);
    QCOMPARE(progress.last(), 100);
    const QString file = QDir(ctx.db.dataDir()).filePath(u"jxc_100002.db"_s);
    QVERIFY(QFileInfo::exists(file));
    {
        // A copy of the built-in set as it stands.
        Database other(home.path());
        // Opened through a second Database, so the set in use in ctx stays open. The block ends
        // this connection before the set is renamed and deleted.
        other.openDatabase(u"jxc_100002.db"_s);
        QCOMPARE(other.queryValue(u"select g_kc from jxc_goods where g_sn = '10000001'"_s).toDouble(), 3.0);
    }
    QList<AccountSet> rows = accountSets(ctx.db, AccountSetOrder::ById);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.last().name, u"分店"_s);
    QCOMPARE(rows.last().note, u"二号"_s);
    QCOMPARE(rows.last().dbFileName, u"jxc_100002.db"_s);
    QVERIFY(rows.first().isDefault);

    modifyAccountSet(ctx, u"100002"_s, u"分店甲"_s, QString());
    QCOMPARE(findAccountSet(ctx.db, u"100002"_s, true).name, u"分店甲"_s);

    // Deleting the largest number frees it for the next one.
    deleteAccountSet(ctx, u"100002"_s);
    // The file must go together with the row. The next add then gets number 100002 again and needs
    // that file name free.
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(accountSets(ctx.db, AccountSetOrder::ById).size(), 1);
    QCOMPARE(addAccountSet(ctx, u"三店"_s, QString()), u"100002"_s);

    // With no default marked, the built-in set becomes it again.
    {
        // The scope ends before modifyAccountSet() runs, so only the statement that clears the
        // marks is inside it.
        const CatalogueScope scope(ctx.db);
        ctx.db.runSqlZT(u"update jxc_xtzt set zt_default = 0"_s);
    }
    modifyAccountSet(ctx, u"100002"_s, u"三店"_s, u"x"_s);
    // The edit was made to 100002, yet the mark must come back on 100001: the missing default is
    // put right by changing any other set's row.
    QVERIFY(findAccountSet(ctx.db, u"100001"_s, true).isDefault);
}

// The number and name columns also carry two markers that accountSetRefusals() turns into a
// prepared state: "100001!" and "in use".
void TestCleanupAccountSets::accountSetRefusals_data()
{
    QTest::addColumn<QString>("action"); // add, modify, delete
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty name") << u"add"_s << QString() << u"  "_s << QString() << u"帐套名称必须填写！"_s;
    QTest::newRow("slash") << u"add"_s << QString() << u"a/../../b"_s << QString()
                           << u"帐套名称不能包含 / \\ : * ? \" < > | 等字符！"_s;
    QTest::newRow("backslash") << u"add"_s << QString() << u"..\\x"_s << QString()
                               << u"帐套名称不能包含 / \\ : * ? \" < > | 等字符！"_s;
    // 33 characters is one more than the limit of 32, so the row tests the boundary itself. The
    // note below does the same.
    QTest::newRow("long name") << u"add"_s << QString() << QString(33, u'名') << QString()
                               << u"帐套名称不能超过32个字符！"_s;
    QTest::newRow("long note") << u"add"_s << QString() << u"店"_s << QString(33, u'注')
                               << u"帐套备注不能超过32个字符！"_s;
    QTest::newRow("rename empty") << u"modify"_s << u"100002"_s << QString() << QString()
                                  << u"帐套名称必须填写！"_s;
    QTest::newRow("rename built-in") << u"modify"_s << u"100001"_s << u"新名"_s << QString()
                                     << u"系统内置帐套的名称和备注不能修改！"_s;
    QTest::newRow("delete default") << u"delete"_s << u"100001"_s << QString() << QString()
                                    << u"默认帐套不能删除！"_s;
    // The built-in set is normally also the default, and that refusal would come first, as in the
    // row above. The exclamation mark asks for the default to be moved away.
    QTest::newRow("delete built-in") << u"delete"_s << u"100001!"_s << QString() << QString()
                                     << u"系统内置帐套不能删除！"_s;
    // Deleting takes no name, so the column is free to say that 100002 is to be made the set in
    // use.
    QTest::newRow("delete in use") << u"delete"_s << u"100002"_s << u"in use"_s << QString()
                                   << u"该帐套为当前正在使用帐套，不能删除！"_s;
}

// Tries one forbidden action and requires both the right message and no trace of the attempt in
// the catalogue or the data folder.
void TestCleanupAccountSets::accountSetRefusals()
{
    QFETCH(QString, action);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, note);
    QFETCH(QString, refusal);
    TestHome home;
    Context &ctx = home.ctx();
    addAccountSet(ctx, u"分店"_s, QString());
    const CatalogueScope scope(ctx.db);
    if (number == u"100001!"_s) {
        // The built-in set without the default mark.
        ctx.db.runSqlZT(u"update jxc_xtzt set zt_default = (zt_sn = '100002')"_s);
        // The marker has done its work, and from here the real number is needed. The mark now sits
        // on 100002, the only row for which the comparison in the update gives 1.
        number = u"100001"_s;
    }
    // Only the number in the session changes and no other file is opened, which is enough to bring
    // up the refusal for a set in use.
    if (name == u"in use"_s)
        ctx.session.accountSetNumber = number;
    // Taken after the preparation above, so that the comparison at the end shows only what the
    // refused action did.
    const auto rowsBefore = accountSets(ctx.db, AccountSetOrder::ById);
    const QStringList filesBefore = QDir(ctx.db.dataDir()).entryList(QDir::Files);

    QString got;
    if (action == u"add"_s)
        got = refusalOf([&] { addAccountSet(ctx, name, note); });
    else if (action == u"modify"_s)
        got = refusalOf([&] { modifyAccountSet(ctx, number, name, note); });
    else
        got = refusalOf([&] { deleteAccountSet(ctx, number); });
    QCOMPARE(got, refusal);

    const auto rowsAfter = accountSets(ctx.db, AccountSetOrder::ById);
    QCOMPARE(rowsAfter.size(), rowsBefore.size());
    for (int i = 0; i < rowsAfter.size(); ++i)
        QCOMPARE(rowsAfter[i].name, rowsBefore[i].name);
    // A refused add must not leave a half-made database file, which the catalogue rows alone would
    // not reveal.
    QCOMPARE(QDir(ctx.db.dataDir()).entryList(QDir::Files), filesBefore);
}

// The account-set window backs up and restores a set that is not open: its
// own file, under its own name, while the set in use stays as it is.
void TestCleanupAccountSets::otherSetBackupAndRestore()
{
    TestHome home;
    Context &ctx = home.ctx();
    addAccountSet(ctx, u"分店"_s, QString());
    // Opens the branch file afresh on every call, so each answer comes from the file as it stands
    // and not from a connection that was open before the restore.
    auto branchDepts = [&] {
        Database branch(home.path());
        branch.openDatabase(u"jxc_100002.db"_s);
        return branch.queryValue(u"select group_concat(de_name) from (select de_name from jxc_dept order by id)"_s);
    };
    {
        Database branch(home.path());
        branch.openDatabase(u"jxc_100002.db"_s);
        branch.runSql(u"insert into jxc_dept (de_sn, de_name) values ('100005', '分店部')"_s);
    }
    // The department exists only in the branch, so finding it again after the restore proves that
    // the copy came from that file and not from the set in use.
    const QString withBranchDept = branchDepts();
    QVERIFY(withBranchDept.endsWith(u"分店部"_s));

    QTemporaryDir out;
    const QDateTime time(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The time is passed in to make the name predictable: 6 May 2024, 07:08:09 becomes
    // 24_05_06_07_08_09 after the set's name.
    const QString copy = backUpAccountSet(ctx, u"100002"_s, out.path(), {}, time);
    QCOMPARE(QFileInfo(copy).fileName(), u"分店24_05_06_07_08_09.DAT"_s);

    {
        Database branch(home.path());
        branch.openDatabase(u"jxc_100002.db"_s);
        branch.runSql(u"delete from jxc_dept"_s);
    }
    // group_concat over no rows gives null, which reads as an empty string, so this confirms that
    // the branch is really empty before it is restored.
    QCOMPARE(branchDepts(), QString());
    const QString ownDepts = ctx.db.queryValue(u"select count(*) from jxc_dept"_s);
    QList<int> progress;
    restoreAccountSet(ctx, u"100002"_s, copy, [&](int p) { progress << p; });
    QCOMPARE(progress.last(), 100);
    QCOMPARE(branchDepts(), withBranchDept);
    // The set in use must keep its own departments and stay open, since the restore is aimed at
    // another file.
    QCOMPARE(ctx.db.queryValue(u"select count(*) from jxc_dept"_s), ownDepts);
    QVERIFY(ctx.db.isOpen());
}

QTEST_GUILESS_MAIN(TestCleanupAccountSets)
#include "tst_cleanup_accountsets.moc"
