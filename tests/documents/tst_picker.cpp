// The goods picker's offer (disabled goods, the discount goods, the return
// rules over delivered and sold goods) and the refusal of over-long notes.

#include "DocumentFixture.h"
#include "core/Errors.h"

using namespace docs;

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
};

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
    QTest::addColumn<QString>("setting");    // cs_ct / cs_xt
    QTest::addColumn<QString>("settingOn");
    QTest::addColumn<QString>("historyOf");  // partner of the receipt and sale; empty: none
    QTest::addColumn<bool>("offered");

    const QString g = QStringLiteral("10000001");
    const QString own = QStringLiteral("100001");
    const QString other = QStringLiteral("100002");
    QTest::newRow("CJ enabled") << "CJ" << g << false << "" << "" << "" << true;
    QTest::newRow("CJ disabled") << "CJ" << g << true << "" << "" << "" << false;
    QTest::newRow("CJ discount goods") << "CJ" << "00000000" << false << "" << "" << "" << false;
    QTest::newRow("XS discount goods") << "XS" << "00000000" << false << "" << "" << "" << true;
    QTest::newRow("XS disabled") << "XS" << g << true << "" << "" << "" << false;
    QTest::newRow("LY disabled") << "LY" << g << true << "" << "" << "" << false;
    QTest::newRow("PD disabled") << "PD" << g << true << "" << "" << "" << false;
    QTest::newRow("CT cs_ct on, own supplier") << "CT" << g << false << "cs_ct" << "1" << own << true;
    QTest::newRow("CT cs_ct on, other supplier") << "CT" << g << false << "cs_ct" << "1" << other << false;
    QTest::newRow("CT cs_ct True, other supplier") << "CT" << g << false << "cs_ct" << "True" << other << false;
    QTest::newRow("CT cs_ct off, other supplier") << "CT" << g << false << "cs_ct" << "0" << other << true;
    QTest::newRow("CT cs_ct off, disabled") << "CT" << g << true << "cs_ct" << "0" << own << false;
    QTest::newRow("XT cs_xt on, own customer") << "XT" << g << false << "cs_xt" << "1" << own << true;
    QTest::newRow("XT cs_xt on, other customer") << "XT" << g << false << "cs_xt" << "1" << other << false;
    QTest::newRow("XT cs_xt off, other customer") << "XT" << g << false << "cs_xt" << "False" << other << true;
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
    if (!setting.isEmpty())
        ctx.settings.params.insert(setting, settingOn);
    addGoods(ctx, goods, 5, 1, 1, 2);
    if (disabled)
        ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = 1 where g_sn = ?"), {goods});
    if (!historyOf.isEmpty())
        pickerHistory(ctx, goods, historyOf, historyOf);

    Engine e(ctx, *findDocumentKind(kind));
    const QString partner = e.entry.kind().partner == DocPartner::None ? QString() : QStringLiteral("100001");
    QCOMPARE(listed(e.picker.pickerGoods(partner), goods), offered);
    QCOMPARE(e.picker.pickerOffers(partner, goods), offered);

    QString refusal;
    try {
        e.picker.addScratchLine(in(goods, 1, 1.0, std::nullopt), true, partner);
    } catch (const Refusal &r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, offered ? QString() : QStringLiteral("商品“") + goods + QStringLiteral("”不在可选商品中！"));
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_tempspxf")), offered ? 1.0 : 0.0);
}

void TestPicker::searchText()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"));
    addGoods(ctx, QStringLiteral("20000002"));
    Engine e(ctx, kind("CJ"));
    const QList<PickerGoodsRow> rows = e.picker.pickerGoods(QString(), QStringLiteral(" 商品2000 "));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().code, QStringLiteral("20000002"));
    QCOMPARE(rows.first().unit, QStringLiteral("台"));
    QCOMPARE(e.picker.pickerGoods(QString(), QStringLiteral("'%")).size(), 0);
}

void TestPicker::noteLength_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("saved");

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
    const QString number = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
    e.picker.addScratchLine(in(QStringLiteral("10000001"), 1, 1.0, std::nullopt), true);
    e.picker.copyScratchToDocument(number);
    const QString logBefore = lastLog(ctx);

    SaveInput in;
    in.number = number;
    in.date = QStringLiteral("2024-03-10");
    in.note = QString(length, QChar(0x5907)); // 备
    QString refusal;
    try {
        e.headers.save(in);
    } catch (const Refusal &r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, saved ? QString() : QStringLiteral("备注不能超过200个字符！"));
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
    const QStringList before = ledgerSnapshot(ctx);
    Engine e(ctx, kind("XS"));
    QString refusal;
    try {
        e.posting.saveCheckedValueTab2(n, {2, 0, QString(201, QLatin1Char('x'))});
    } catch (const Refusal &r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, QStringLiteral("备注不能超过200个字符！"));
    QCOMPARE(e.headers.readHeader(n).status, 0);
    QCOMPARE(ledgerSnapshot(ctx), before);
}

QTEST_GUILESS_MAIN(TestPicker)
#include "tst_picker.moc"
