// The query tab's printed document list ("单据表") of the kinds that settle an
// account: its columns with the kind's type, its rows, and the totals after
// them, read from the report as it prints them.

#include "../documents/DocumentFixture.h"

#include "core/ValueText.h"
#include "documents/DocumentViews.h"
#include "reports/DocumentListPrint.h"
#include "reports/ReportExpression.h"

#include <QtTest>

using namespace docs;
using namespace Qt::StringLiterals;

namespace {

const QString G = QStringLiteral("10000001");

// What a print shows: the captions over the rows, the rows, and the texts
// after the rows with their expressions worked out.
struct Printed
{
    QStringList captions;
    QList<QStringList> rows;
    QStringList after;
};

Printed readPrint(const PrintJob &job)
{
    Printed p;
    ExpressionScope scope;
    scope.data = &job.data;
    scope.variables = &job.variables;
    scope.sumLastRow = job.data.rowCount() - 1;
    for (const ReportBand &band : job.report.bands) {
        for (const ReportItem &item : band.items) {
            if (item.kind != ItemKind::Text)
                continue;
            if (band.kind == BandKind::PageHeader)
                p.captions << item.text;
            else if (band.kind == BandKind::ReportSummary)
                p.after << expandExpressions(item.text, scope);
        }
        if (band.kind != BandKind::MasterData)
            continue;
        for (int r = 0; r < job.data.rowCount(); ++r) {
            scope.row = r;
            QStringList cells;
            for (const ReportItem &item : band.items)
                cells << expandExpressions(item.text, scope);
            p.rows << cells;
        }
        scope.row = -1;
    }
    return p;
}

// Two posted documents of the kind to the default partner, on 03-10 and
// 03-11: 2 at 10 with 15 paid and the rest owed, and 1 at 7.5 paid in full.
void postTwo(Context &ctx, const char *code)
{
    addGoods(ctx, G, 50, 5, 5, 10);
    pickerHistory(ctx, G);
    const DocumentKind &k = kind(code);
    for (const auto &[quantity, price, paid, date] :
         {std::tuple{2.0, 10.0, 15.0, "2024-03-10"}, std::tuple{1.0, 7.5, 7.5, "2024-03-11"}})
        DocumentPosting(ctx, k).checkDj(newDocument(ctx, k, {{G, quantity, price}}, QString::fromLatin1(date), paid, 1));
}

ViewFilter march()
{
    ViewFilter f;
    f.from = QStringLiteral("2024-03-01");
    f.to = QStringLiteral("2024-03-31");
    return f;
}

} // namespace

class TestDocumentLists : public QObject
{
    Q_OBJECT

private slots:
    void listPrintsTypeAndTotals_data();
    void listPrintsTypeAndTotals();
    void otherKindsPrintTheirGrid();
};

void TestDocumentLists::listPrintsTypeAndTotals_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("header");

    const QStringList purchase{"日期", "供货商名称", "单据号", "类型", "应付金额", "实付金额", "操作员", "备注"};
    QTest::newRow("purchase receipts")
        << "CJ" << purchase << "采购入库"
        << QStringList{"应付合计金额：27.50", "实付合计金额：22.50", "欠款合计金额：5.00"}
        << QStringList{"统计日期：2024-03-01至2024-03-31", "打印时间：2024-04-01 08:30:00"};
    QStringList purchaseReturn = purchase;
    purchaseReturn[3] = "内容摘要";
    QTest::newRow("purchase returns") << "CT" << purchaseReturn << "采购退货"
                                      << QStringList{"应付金额合计：27.50", "实付金额合计：22.50"}
                                      << QStringList{"统计日期：2024-03-01至2024-03-31", "打印时间：2024-04-01 08:30:00"};
    QTest::newRow("sales") << "XS"
                           << QStringList{"日期", "客户名称", "单据号", "类型", "应收金额", "实收金额", "操作员", "备注"}
                           << "商品销售付款"
                           << QStringList{"应付合计金额：27.50", "实付合计金额：22.50", "欠款合计金额：5.00"}
                           << QStringList{"统计日期：2024-03-01至2024-03-31", "打印时间：2024-04-01 08:30:00"};
    QTest::newRow("sales returns")
        << "XT" << QStringList{"日期", "客户名称", "单据号", "内容摘要", "应付金额", "实付金额", "操作员", "备注"}
        << "顾客退货" << QStringList{"应付金额合计：27.50", "实付金额合计：22.50"}
        << QStringList{"查询日期：2024-03-01至2024-03-31", "打印日期：2024-04-01 08:30:00"};
}

void TestDocumentLists::listPrintsTypeAndTotals()
{
    QFETCH(QString, kindCode);
    QFETCH(QStringList, captions);
    QFETCH(QString, typeText);
    QFETCH(QStringList, after);
    QFETCH(QStringList, header);
    TestHome home;
    Context &ctx = home.ctx();
    const QByteArray code = kindCode.toLatin1();
    postTwo(ctx, code.constData());
    const DocumentKind &k = kind(code.constData());

    const ViewTable shown = DocumentViews::view(ctx, k, DocumentView::Documents, march());
    QCOMPARE(shown.rows.size(), 2);
    const std::optional<PrintJob> job = documentListJob(k, shown, QStringLiteral("2024-03-01"),
                                                        QStringLiteral("2024-03-31"),
                                                        QStringLiteral("2024-04-01 08:30:00"), 2);
    QVERIFY(job);
    const Printed p = readPrint(*job);
    QCOMPARE(p.captions, captions);
    QCOMPARE(p.after, after);
    QCOMPARE(p.rows.size(), 2);
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(p.rows[r][2], shown.text(r, u"djh"_s));
        QCOMPARE(p.rows[r][3], typeText);
    }
    // Newest first, each amount as the clerk entered it.
    QCOMPARE(p.rows[0].mid(4, 2), (QStringList{"7.50", "7.50"}));
    QCOMPARE(p.rows[1].mid(4, 2), (QStringList{"20.00", "15.00"}));
    QCOMPARE(p.rows[1][0], u"2024-03-10"_s);
    QCOMPARE(job->variables.value(u"date1"_s), u"2024-03-01"_s);
    QCOMPARE(job->variables.value(u"date2"_s), u"2024-03-31"_s);
    QCOMPARE(job->variables.value(u"bTitle"_s), shown.title);

    // The title and the range above the rows.
    QStringList title;
    for (const ReportBand &band : job->report.bands)
        if (band.kind == BandKind::ReportTitle)
            for (const ReportItem &item : band.items)
                title << item.text;
    QCOMPARE(title, QStringList{shown.title} + header);

    // The totals follow the rows printed: a grid filtered to one row prints its sums.
    ViewTable one = shown;
    one.rows = {shown.rows.first()};
    const Printed filtered = readPrint(*documentListJob(k, one, QStringLiteral("2024-03-01"),
                                                        QStringLiteral("2024-03-31"), QString(), 2));
    QCOMPARE(filtered.rows.size(), 1);
    QVERIFY(filtered.after.first().endsWith(u"：7.50"_s));
}

// The production, department and count lists print the grid as it stands.
void TestDocumentLists::otherKindsPrintTheirGrid()
{
    TestHome home;
    Context &ctx = home.ctx();
    for (const char *code : {"SC", "ST", "LY", "LT", "PD"}) {
        const ViewTable t = DocumentViews::view(ctx, kind(code), DocumentView::Documents, march());
        QVERIFY2(!documentListJob(kind(code), t, QString(), QString(), QString(), 2), code);
    }
}

QTEST_MAIN(TestDocumentLists)
#include "tst_documentlists.moc"
