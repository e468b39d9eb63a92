// The goods picker's offer (disabled goods, the discount goods, the return
// rules over delivered and sold goods) and the refusal of over-long notes.

#include "DocumentFixture.h"
#include "RefusalOf.h"
#include "core/Errors.h"

using namespace docs;

// Runs the picker and its neighbours against a TestHome database that each test builds for itself,
// so rows, settings and role changes never leak from one case to the next. Chosen goods pass
// through jxc_tempspxf: a test adds them through the picker, reads them back with scratchRows or
// plain SQL, and in the note test copies them on into a document. A refusal arrives as a thrown
// Refusal and is compared by its text, an empty text meaning that the call was accepted. After a
// refusal the tests also look at what is stored, because a correct message alone would not show
// that nothing was written.
class TestPicker : public QObject
{
    Q_OBJECT
private slots:
    void offeredGoods_data();
    void offeredGoods();
    void searchText();
    void noteLength_data();
    void noteLength();
    void postingDialogNote();
    void modifyScratchRow_data();
    void modifyScratchRow();
    void scratchRowsAreTheOperatorsOwn();
    void scratchNeedsTheEntryRight();
    void kitDialogLists();
    void newGoodsSkipsTheStockTest();
};

// Compares the whole code, not a part of it, and gives false for an empty list.
static bool listed(const QList<PickerGoodsRow> &rows, const QString &code)
{
    for (const PickerGoodsRow &r : rows)
        if (r.code == code)
            return true;
    return false;
}

void TestPicker::offeredGoods_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<bool>("disabled");
    // An empty name leaves the settings as TestHome made them.
    QTest::addColumn<QString>("setting");    // cs_ct / cs_xt
    QTest::addColumn<QString>("settingOn");
    QTest::addColumn<QString>("historyOf");  // partner of the receipt and sale; empty: none
    QTest::addColumn<bool>("offered");

    const QString g = QStringLiteral("10000001");
    const QString own = QStringLiteral("100001");
    const QString other = QStringLiteral("100002");
    // For CJ a disabled goods and the discount goods 00000000 both drop out; XS below differs in
    // that it keeps the discount goods.
    QTest::newRow("CJ enabled") << "CJ" << g << false << "" << "" << "" << true;
    QTest::newRow("CJ disabled") << "CJ" << g << true << "" << "" << "" << false;
    QTest::newRow("CJ discount goods") << "CJ" << "00000000" << false << "" << "" << "" << false;
    QTest::newRow("XS discount goods") << "XS" << "00000000" << false << "" << "" << "" << true;
    QTest::newRow("XS disabled") << "XS" << g << true << "" << "" << "" << false;
    QTest::newRow("LY disabled") << "LY" << g << true << "" << "" << "" << false;
    QTest::newRow("PD disabled") << "PD" << g << true << "" << "" << "" << false;
    // With cs_ct on, a supplier return offers goods received from the document's own supplier,
    // 100001. History with 100002 does not count, while with the setting off the same goods is
    // offered.
    QTest::newRow("CT cs_ct on, own supplier") << "CT" << g << false << "cs_ct" << "1" << own << true;
    QTest::newRow("CT cs_ct on, other supplier") << "CT" << g << false << "cs_ct" << "1" << other << false;
    // The settings are stored as text in two spellings, so "True" must work like "1" here, and
    // "False" like "0" in the customer return rows.
    QTest::newRow("CT cs_ct True, other supplier") << "CT" << g << false << "cs_ct" << "True" << other << false;
    QTest::newRow("CT cs_ct off, other supplier") << "CT" << g << false << "cs_ct" << "0" << other << true;
    // Turning cs_ct off lifts the supplier test but not the disabled test, unlike the customer
    // returns further down.
    QTest::newRow("CT cs_ct off, disabled") << "CT" << g << true << "cs_ct" << "0" << own << false;
    QTest::newRow("XT cs_xt on, own customer") << "XT" << g << false << "cs_xt" << "1" << own << true;
    QTest::newRow("XT cs_xt on, other customer") << "XT" << g << false << "cs_xt" << "1" << other << false;
    QTest::newRow("XT cs_xt off, other customer") << "XT" << g << false << "cs_xt" << "False" << other << true;
    // With cs_xt off the customer no longer matters, yet the goods must still have been sold to
    // somebody. Without a sale there is nothing to take back.
    QTest::newRow("XT cs_xt off, never sold") << "XT" << g << false << "cs_xt" << "0" << "" << false;
    // A return takes back what was sold, even a goods disabled since.
    QTest::newRow("XT cs_xt off, disabled") << "XT" << g << true << "cs_xt" << "0" << own << true;
    QTest::newRow("XT cs_xt on, disabled") << "XT" << g << true << "cs_xt" << "1" << own << true;
}

void TestPicker::offeredGoods()
{
    QFETCH(QString, kind);
    QFETCH(QString, goods);
    QFETCH(bool, disabled);
    QFETCH(QString, setting);
    QFETCH(QString, settingOn);
    QFETCH(QString, historyOf);
    QFETCH(bool, offered);

    TestHome home;
    Context &ctx = home.ctx();
    // The setting has to be in place before the engine is asked for its offer.
    if (!setting.isEmpty())
        ctx.settings.params.insert(setting, settingOn);
    // Five in stock keeps a sale of one piece clear of the zero stock refusal, so that the offer
    // rule alone decides the result.
    addGoods(ctx, goods, 5, 1, 1, 2);
    if (disabled)
        ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = 1 where g_sn = ?"), {goods});
    // One partner code serves as both supplier of the receipt and customer of the sale, so the
    // same column drives the CT and the XT rows.
    if (!historyOf.isEmpty())
        pickerHistory(ctx, goods, historyOf, historyOf);

    Engine e(ctx, *findDocumentKind(kind));
    // Kinds without a partner get an empty code. The others ask as 100001, which matches the
    // history in the "own" rows and misses it in the "other" rows.
    const QString partner = e.entry.kind().partner == DocPartner::None ? QString() : QStringLiteral("100001");
    // The list and the single goods query must agree. If one rule changed in just one of them, the
    // dialog could show a goods that is then refused, or the reverse.
    QCOMPARE(listed(e.picker.pickerGoods(partner), goods), offered);
    QCOMPARE(e.picker.pickerOffers(partner, goods), offered);

    QString refusal;
    try {
        // Adding the line applies the offer rule again, so a code that never came from the list is
        // refused too.
        e.picker.addScratchLine(in(goods, 1, 1.0, std::nullopt), true, partner);
    } catch (const Refusal &r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, offered ? QString() : QStringLiteral("商品“") + goods + QStringLiteral("”不在可选商品中！"));
    // The count needs no filter, since the database is new for this data row: one row if the goods
    // was offered, none after a refusal.
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_tempspxf")), offered ? 1.0 : 0.0);
}

void TestPicker::searchText()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"));
    addGoods(ctx, QStringLiteral("20000002"));
    Engine e(ctx, kind("CJ"));
    // The blanks around the text are trimmed and the rest is matched inside the name: 商品2000 finds
    // 商品20000002 but not 商品10000001.
    const QList<PickerGoodsRow> rows = e.picker.pickerGoods(QString(), QStringLiteral(" 商品2000 "));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().code, QStringLiteral("20000002"));
    QCOMPARE(rows.first().unit, QStringLiteral("台"));
    // A quote in the search text must reach the query as data. It ends in an empty list here, not
    // in a database error.
    QCOMPARE(e.picker.pickerGoods(QString(), QStringLiteral("'%")).size(), 0);
}

void TestPicker::noteLength_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("saved");

    // 200 and 201 sit on both sides of the limit. The refusal is then repeated for other kinds,
    // whose headers live in their own tables and note columns.
    QTest::newRow("CJ 200") << "CJ" << 200 << true;
    QTest::newRow("CJ 201") << "CJ" << 201 << false;
    QTest::newRow("XS 201") << "XS" << 201 << false;
    QTest::newRow("PD 201") << "PD" << 201 << false;
    QTest::newRow("LY 201") << "LY" << 201 << false;
}

void TestPicker::noteLength()
{
    QFETCH(QString, kind);
    QFETCH(int, length);
    QFETCH(bool, saved);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 5, 1, 1, 2);
    const DocumentKind &k = *findDocumentKind(kind);
    Engine e(ctx, k);
    // The number is reserved first because the chosen rows are copied into the document under it.
    const QString number = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
    e.picker.addScratchLine(in(QStringLiteral("10000001"), 1, 1.0, std::nullopt), true);
    e.picker.copyScratchToDocument(number);
    // Taken after the lines are copied, so that a later difference can come only from the save.
    const QString logBefore = lastLog(ctx);

    // From here the local variable hides the function of the same name called above.
    SaveInput in;
    in.number = number;
    in.date = QStringLiteral("2024-03-10");
    in.partnerCode = e.headers.defaultPartner();
    // A Chinese character makes the test count characters and not bytes: 200 of them take 600
    // bytes in UTF-8 and must still be saved.
    in.note = QString(length, QChar(0x5907)); // 备
    QString refusal;
    try {
        e.headers.save(in);
    } catch (const Refusal &r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, saved ? QString() : QStringLiteral("备注不能超过200个字符！"));
    // No header row exists until the save succeeds, so a refused note leaves the table empty.
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from %1").arg(k.headerTable)), saved ? 1.0 : 0.0);
    if (saved)
        QCOMPARE(text(ctx, QStringLiteral("select %1 from %2").arg(k.noteColumn, k.headerTable)), in.note);
    else
        QCOMPARE(lastLog(ctx), logBefore);
}

// The sales posting dialog's note goes into the header's 200-character column.
void TestPicker::postingDialogNote()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 5, 1, 1, 2);
    const QString n = newDocument(ctx, kind("XS"), {{QStringLiteral("10000001"), 1}});
    // Taken after the document is entered, so the comparison below covers the posting alone.
    const QStringList before = ledgerSnapshot(ctx);
    Engine e(ctx, kind("XS"));
    QString refusal;
    try {
        // The values are the paid amount, the settlement mode and the note. The note is one
        // character too long, which must stop the whole posting, not just the storing of the note.
        e.posting.saveCheckedValueTab2(n, {2, 0, QString(201, QLatin1Char('x'))});
    } catch (const Refusal &r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, QStringLiteral("备注不能超过200个字符！"));
    // Status 0 means the document is still pending and can be posted again with a shorter note.
    QCOMPARE(e.headers.readHeader(n).status, 0);
    QCOMPARE(ledgerSnapshot(ctx), before);
}

void TestPicker::modifyScratchRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");      // typed in the dialog
    QTest::addColumn<QString>("refusal");   // "" when the change is stored
    QTest::addColumn<double>("storedPrice");
    QTest::addColumn<double>("storedAmount");

    // Added at the default price 2 (average cost) and quantity 1.
    QTest::newRow("receipt takes the typed price") << "CJ" << 3.0 << 4.5 << "" << 4.5 << 13.5;
    QTest::newRow("production keeps the cost") << "SC" << 3.0 << 4.5 << "" << 2.0 << 6.0;
    QTest::newRow("receipt refuses quantity 0") << "CJ" << 0.0 << 4.5 << "数量不能为0！" << 2.0 << 2.0;
    QTest::newRow("return takes any quantity") << "CT" << -2.0 << 3.0 << "" << 3.0 << -6.0;
}

void TestPicker::modifyScratchRow()
{
    QFETCH(QString, kind);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(QString, refusal);
    QFETCH(double, storedPrice);
    QFETCH(double, storedAmount);

    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(QStringLiteral("cs_ct"), QStringLiteral("0")); // any goods may go back
    addGoods(ctx, QStringLiteral("10000001"), 10, 2, 2, 3);
    // The namespace is spelled out because the fetched variable hides the function of the same
    // name.
    GoodsPicker picker(ctx, docs::kind(kind.toLatin1().constData()));
    picker.addScratchLine(in(QStringLiteral("10000001"), 1), true);
    const QList<ScratchRow> before = picker.scratchRows();
    QCOMPARE(before.size(), 1);
    // Checks the starting point. Were the default price not 2, the rows that expect an unchanged
    // price would prove nothing.
    QCOMPARE(before[0].price, dec(2));

    // An empty text from refusalOf means that the call went through, which matches the empty
    // refusal in the data rows.
    QCOMPARE(refusalOf([&] { picker.modifyScratchLine(before[0].id, in(QStringLiteral("10000001"), quantity, price), true); }),
             refusal);
    const QList<ScratchRow> after = picker.scratchRows();
    QCOMPARE(after.size(), 1);
    QCOMPARE(after[0].price, dec(storedPrice));
    QCOMPARE(after[0].amount, dec(storedAmount));
    QCOMPARE(after[0].name, QStringLiteral("商品10000001"));
}

void TestPicker::scratchRowsAreTheOperatorsOwn()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 2, 2, 3);
    addGoods(ctx, QStringLiteral("10000002"), 10, 2, 2, 3);
    const DocumentKind &cj = kind("CJ");
    GoodsPicker picker(ctx, cj);
    // Another workstation's operator has a chosen row too.
    ctx.db.runSql(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name) "
                                 "values ('10000002', 1, 1, 1, 1, 'other')"));
    // The other operator's row is the only one so far, so the highest id is its id.
    const qint64 foreign = num(ctx, QStringLiteral("select max(id) from jxc_tempspxf"));
    picker.addScratchLine(in(QStringLiteral("10000001"), 1), true);
    picker.addScratchLine(in(QStringLiteral("10000002"), 2), true);
    QList<ScratchRow> rows = picker.scratchRows();
    // The table holds three rows now, but the picker shows the two that belong to this session's
    // operator, in the order they were added.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].code, QStringLiteral("10000001"));

    // Someone else's id is passed over without a refusal. The SQL below has to prove that the row
    // survived with its quantity of 1, as the picker would not show it either way.
    picker.deleteScratchLine(foreign);
    picker.modifyScratchLine(foreign, in(QStringLiteral("10000002"), 7, 7.0), true);
    QCOMPARE(num(ctx, QStringLiteral("select ts_sl from jxc_tempspxf where id = ?"), {foreign}), 1.0);
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_tempspxf where id = ?"), {foreign}), 1.0);

    picker.deleteScratchLine(rows[0].id);
    rows = picker.scratchRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].code, QStringLiteral("10000002"));

    picker.clearScratch();
    QVERIFY(picker.scratchRows().isEmpty());
    // Clearing removed the operator's own remaining row and left the other operator's.
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_tempspxf")), 1.0);
}

void TestPicker::scratchNeedsTheEntryRight()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 2, 2, 3);
    GoodsPicker picker(ctx, kind("CJ"));
    picker.addScratchLine(in(QStringLiteral("10000001"), 1), true);
    // The row is added while the role still allows it, so the refused calls have a real row to act
    // on.
    const qint64 id = picker.scratchRows().value(0).id;
    // A role with sales rights only.
    ctx.db.runSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                                 "values ('100002', 'seller', '0', '11', '0', '0', '0', '', '0')"));
    // The picker already exists when the role changes. The right must therefore be looked up at
    // the call and not remembered from construction.
    ctx.session.roleCode = QStringLiteral("100002");
    const QString denied = QStringLiteral("您没有权限进行采购入库！");
    QCOMPARE(refusalOf([&] { picker.modifyScratchLine(id, in(QStringLiteral("10000001"), 5), true); }), denied);
    QCOMPARE(refusalOf([&] { picker.deleteScratchLine(id); }), denied);
    QCOMPARE(refusalOf([&] { picker.clearScratch(); }), denied);
    // One query covers the three refusals: the row still exists and its quantity is still 1, not
    // 5.
    QCOMPARE(num(ctx, QStringLiteral("select ts_sl from jxc_tempspxf where id = ?"), {id}), 1.0);
}

// The slots defined below still run, because the macro needs just the class declaration. The moc
// include is needed as the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPicker)
#include "tst_picker.moc"

void TestPicker::kitDialogLists()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString a = QStringLiteral("10000001"), b = QStringLiteral("10000002");
    addGoods(ctx, a, 8, 1, 0, 4);
    addGoods(ctx, b, 2, 1, 0, 10);
    addGoods(ctx, QStringLiteral("10000007"), 1, 0, 0, 30, true); // sold less
    addGoods(ctx, QStringLiteral("10000008"), 1, 0, 0, 30, true); // disabled
    addGoods(ctx, QStringLiteral("10000009"), 5, 0, 0, 99, true);
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = 1 where g_sn = '10000008'"));
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_xspl = 5 where g_sn = '10000009'"));
    // Entered B first, then a component whose goods is gone, then A.
    ctx.db.runSql(QStringLiteral("insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values ('10000009','10000002',0.5), "
                                 "('10000009','19999999',1), ('10000009','10000001',3)"));
    GoodsPicker picker(ctx, kind("XS"));

    QStringList kits;
    for (const PickerGoodsRow &r : picker.kitGoods())
        kits << r.code;
    // The kit with the larger g_xspl comes first, here 5, and the disabled 10000008 is left out.
    // The plain goods a and b are no kits and do not appear.
    QCOMPARE(kits, (QStringList{QStringLiteral("10000009"), QStringLiteral("10000007")}));
    const QList<PickerGoodsRow> found = picker.kitGoods(QStringLiteral(" 0009 "));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].salePrice, Decimal(99));
    QCOMPARE(found[0].stock, Decimal(5));
    QVERIFY(picker.kitGoods(QStringLiteral("10000001")).isEmpty()); // a component is no kit

    const QList<KitPartRow> parts = picker.kitParts(QStringLiteral("10000009"));
    // Three components were entered, but the one whose goods no longer exists is dropped. The rest
    // keep the order of entry, B before A, and not the order of their codes.
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].code, b);
    QCOMPARE(parts[0].perKit, Decimal::of("0.5"));
    QCOMPARE(parts[0].stock, Decimal(2));
    QCOMPARE(parts[1].code, a);
    QCOMPARE(parts[1].perKit, Decimal(3));
}

void TestPicker::newGoodsSkipsTheStockTest()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 0, 0, 0, 50);
    ctx.settings.params.insert(QStringLiteral("cs_kc"), QStringLiteral("False"));
    GoodsPicker picker(ctx, kind("XS"));
    // With cs_kc off, goods without stock cannot be sold, and the refused line must not stay among
    // the chosen rows.
    QCOMPARE(refusalOf([&] { picker.addScratchLine(in(g, 1), true); }), QStringLiteral("库存为零不能销售！"));
    QVERIFY(picker.scratchRows().isEmpty());
    // A goods just created through the picker has no stock yet and is entered on purpose.
    picker.addScratchLine(in(g, 1), true, QString(), false);
    QCOMPARE(picker.scratchRows().size(), 1);
}
