// The list windows take each column's kind from their view's description of
// the columns: the money column of each list shows the money decimals of the
// settings, a column beside it that holds text stays text, and the export
// writes the exact Decimal, however large the amount.

#include "WindowTesting.h"
#include "WindowTest.h"
#include "TestHome.h"

#include "accounts/AccountEntries.h"
#include "core/Context.h"
#include "core/Decimal.h"
#include "masterdata/PartnerBook.h"
#include "ui/accountwin/AccountEntryWindow.h"
#include "ui/common/DataGrid.h"
#include "ui/goods/TF_Spxxgl.h"
#include "ui/maint/TF_Nzjs.h"
#include "ui/partners/PartnerListWindow.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kLargest = u"99999999999.99"_s;

// The shown row whose cell under `heading` reads `text`; -1 when none.
int shownRow(const DataGrid *grid, const QString &heading, const QString &text)
{
    const QAbstractItemModel *shown = grid->view()->model();
    const int column = grid->columnOf(heading);
    for (int r = 0; r < shown->rowCount(); ++r)
        if (shown->index(r, column).data().toString() == text)
            return r;
    return -1;
}

// The text the grid draws in a shown row's cell under `heading`.
QString shownText(DataGrid *grid, int row, const QString &heading)
{
    const int column = grid->columnOf(heading);
    const QModelIndex at = grid->view()->model()->index(row, column);
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->view()->itemDelegateForColumn(column));
    return delegate ? delegate->displayText(at.data(), QLocale()) : at.data().toString();
}

// A shown row's exported cell under `heading`.
QVariant exportedCell(const DataGrid *grid, int row, const QString &heading)
{
    const SheetData sheet = grid->sheetData(u"list"_s);
    const int column = int(sheet.headings.indexOf(heading));
    return column < 0 || row >= sheet.rows.size() ? QVariant() : sheet.rows.at(row).value(column);
}

struct OpenList
{
    std::unique_ptr<QWidget> window;
    DataGrid *grid = nullptr;
};

// Puts a row holding the largest amount into the books and opens the list
// (which may show other rows as well).
using ListOpener = std::function<OpenList(Context &ctx)>;

} // namespace

Q_DECLARE_METATYPE(ListOpener)

class TestListColumns : public WindowTest
{
    Q_OBJECT
private slots:
    void moneyColumnFromTheDescription_data()
    {
        QTest::addColumn<ListOpener>("openList");
        QTest::addColumn<QString>("money");  // the money column's heading
        QTest::addColumn<QString>("text");   // a text column of the same row
        QTest::addColumn<QString>("textValue");

        QTest::newRow("year-end records") << ListOpener([](Context &ctx) {
            ctx.db.runSql(u"insert into jxc_nj (nj_jsrq, nj_year, nj_cgds, nj_cgthds, nj_cgsl, nj_cgje, nj_xsds, "
                          "nj_xsthds, nj_xssl, nj_xsje, nj_scds, nj_stds, nj_scsl, nj_scje, nj_lyds, nj_ltds, "
                          "nj_lysl, nj_lyje) values ('2021-12-31', '2021', 1, 0, 3, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                          "0, 0, 0)"_s,
                          {kLargest});
            auto *w = new TF_Nzjs(ctx);
            return OpenList{std::unique_ptr<QWidget>(w), w->grid()};
        }) << u"采购金额"_s << u"结算年度"_s << u"2021"_s;

        for (const PartnerKind kind : {PartnerKind::Supplier, PartnerKind::Customer}) {
            const bool supplier = kind == PartnerKind::Supplier;
            const QString name = supplier ? u"大额供货商"_s : u"大额客户"_s;
            QTest::newRow(supplier ? "suppliers" : "customers") << ListOpener([kind, name](Context &ctx) {
                PartnerInput p;
                p.name = name;
                p.opening = *Decimal::parse(kLargest);
                PartnerBook::create(ctx, kind, p);
                PartnerListWindow *w = nullptr;
                if (kind == PartnerKind::Supplier)
                    w = new TF_Ghsgl(ctx);
                else
                    w = new TF_Khgl(ctx);
                return OpenList{std::unique_ptr<QWidget>(w), w->grid()};
            }) << (supplier ? u"我方应付金额"_s : u"我方应收金额"_s) << partnerTraits(kind).nameLabel << name;
        }

        QTest::newRow("payables") << ListOpener([](Context &ctx) {
            PartnerInput p;
            p.name = u"应付方"_s;
            const QString code = PartnerBook::create(ctx, PartnerKind::Supplier, p);
            AccountEntries::add(ctx, EntryKind::Payable, {code, *Decimal::parse(kLargest), QString(), QString()});
            auto *w = new AccountEntryWindow(ctx, EntryKind::Payable);
            return OpenList{std::unique_ptr<QWidget>(w), w->grid()};
        }) << u"应付金额"_s << u"供货商名称"_s << u"应付方"_s;

        QTest::newRow("goods") << ListOpener([](Context &ctx) {
            ctx.db.runSql(u"insert into jxc_goods (g_sn, g_name, g_kc, g_sj, g_jy) values ('G1', '大件', 2, ?, 0)"_s,
                          {kLargest});
            auto *w = new TF_Spxxgl(ctx);
            return OpenList{std::unique_ptr<QWidget>(w), w->grid()};
        }) << u"预设售价"_s << u"商品名称"_s << u"大件"_s;
    }

    void moneyColumnFromTheDescription()
    {
        QFETCH(ListOpener, openList);
        QFETCH(QString, money);
        QFETCH(QString, text);
        QFETCH(QString, textValue);
        TestHome home;
        home.ctx().settings.moneyDecimals = 3;
        const OpenList list = openList(home.ctx());
        open(*list.window);
        const int row = shownRow(list.grid, text, textValue);
        QVERIFY(row >= 0);

        QCOMPARE(shownText(list.grid, row, money), u"￥99,999,999,999.990"_s);
        QCOMPARE(shownText(list.grid, row, text), textValue);
        const QVariant cell = exportedCell(list.grid, row, money);
        QCOMPARE(cell.metaType(), QMetaType::fromType<Decimal>());
        QCOMPARE(cell.value<Decimal>(), *Decimal::parse(kLargest));
        QCOMPARE(exportedCell(list.grid, row, text).toString(), textValue);
        QVERIFY(m_prompter->shown.isEmpty());
    }
};

QTEST_MAIN(TestListColumns)
#include "tst_listcolumns.moc"
