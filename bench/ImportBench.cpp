// Imports of 10,000 rows: goods from a workbook into a class, then purchase
// lines from a workbook into one document, each timed as the user waits for
// it (reading the file, judging the rows, writing them in one transaction).

#include "BenchScenario.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SystemParameters.h"
#include "documents/DocumentEngine.h"
#include "imports/DocumentImport.h"
#include "imports/GoodsImport.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsClassTree.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <ctime>

namespace {

// Number of rows in both workbooks; the check at the end of the scenario holds both imports to it.
constexpr int kRows = 10000;

// Works on a database of its own and leaves run.db alone. The goods import has to come first,
// because the purchase lines name their goods by the codes it brings in.
void importScenario(BenchRun &run)
{
    const QString home = run.scratchHome + QStringLiteral("/imports");
    QDir().mkpath(home + QStringLiteral("/data"));
    // Opening the file for writing truncates it, so goods left by an earlier run cannot meet this
    // run's rows as duplicates.
    const QString file = home + QStringLiteral("/data/imports.db");
    { QFile f(file); f.open(QIODevice::WriteOnly); }
    Database db(home);
    db.openFile(file);
    createAllTables(db);
    Context ctx(db);
    ctx.session.operatorName = QStringLiteral("admin");
    // The role is looked up in jxc_admin, so this has to follow createAllTables.
    ctx.session.roleCode = db.queryValue(QStringLiteral("select r_sn from jxc_admin where a_name = ?"),
                                         {ctx.session.operatorName});
    loadSystemParameters(ctx);
    const int cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, QStringLiteral("配件"));

    SheetData goods;
    goods.name = QStringLiteral("商品信息模板");
    goods.headings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                      QStringLiteral("规格型号"), QStringLiteral("颜色"), QStringLiteral("预设进价"),
                      QStringLiteral("预设售价"), QStringLiteral("最低库存")};
    SheetData lines;
    lines.name = QStringLiteral("采购进货单模板");
    lines.headings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                      QStringLiteral("规格型号"), QStringLiteral("颜色"), QStringLiteral("单价"),
                      QStringLiteral("数量")};
    const QStringList units = {QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("套"), QStringLiteral("米")};
    for (int i = 0; i < kRows; ++i) {
        // Padded to six digits: i = 42 gives P000042. The same code goes into both sheets and ties
        // a purchase line to its goods.
        const QString code = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("配件%1号").arg(i);
        // The cells follow the order of the headings above. Prices repeat after 100 rows: i = 103
        // gives a purchase price of 4.25 and a selling price of 5.5.
        goods.rows.append({code, name, units[i % units.size()], QStringLiteral("型号%1").arg(i % 50), QVariant(),
                           1.25 + i % 100, 2.5 + i % 100, i % 10});
        // Unit, model and colour stay null; the line carries code, name, the goods' own purchase
        // price and a quantity from 1 to 7.
        lines.rows.append({code, name, QVariant(), QVariant(), QVariant(), 1.25 + i % 100, 1 + i % 7});
    }
    const QString goodsFile = home + QStringLiteral("/商品信息模板.xlsx");
    const QString linesFile = home + QStringLiteral("/采购进货单模板.xls");
    // Both workbooks are finished before the clocks start, so writing them is not part of the
    // figures.
    writeWorkbook(goodsFile, goods);
    writeWorkbook(linesFile, lines);

    // Wall time, and the processor time of this program: on a machine shared
    // with other work the second says what the import itself costs.
    QElapsedTimer t;
    t.start();
    std::clock_t cpu = std::clock();
    // Captures cpu by reference, so assigning cpu again before the second import restarts this
    // measurement too.
    auto cpuSeconds = [&] { return double(std::clock() - cpu) / CLOCKS_PER_SEC; };
    const ImportSummary g = GoodsImport::importFile(ctx, goodsFile, cid, false, false);
    const double goodsSeconds = t.nsecsElapsed() / 1e9;
    benchFigure(QStringLiteral("import.goods_rows"), g.imported, QStringLiteral("rows"));
    benchFigure(QStringLiteral("import.goods_seconds"), goodsSeconds, QStringLiteral("s"));
    benchFigure(QStringLiteral("import.goods_cpu_seconds"), cpuSeconds(), QStringLiteral("s"));
    benchFigure(QStringLiteral("import.goods_rows_per_second"), g.imported / goodsSeconds, QStringLiteral("rows/s"));

    const DocumentKind &cj = *findDocumentKind(QStringLiteral("CJ"));
    // Both clocks start afresh here, so the second set of figures holds nothing of the goods
    // import.
    t.restart();
    cpu = std::clock();
    DocumentImport imp(ctx, cj);
    const DocumentImportRows rows = imp.judge(readImportSheet(linesFile, SheetChoice::First));
    const ImportSummary d = imp.importAsNewDocument(rows, QString(), QString());
    const double linesSeconds = t.nsecsElapsed() / 1e9;
    benchFigure(QStringLiteral("import.line_rows"), d.imported, QStringLiteral("rows"));
    benchFigure(QStringLiteral("import.line_seconds"), linesSeconds, QStringLiteral("s"));
    benchFigure(QStringLiteral("import.line_cpu_seconds"), cpuSeconds(), QStringLiteral("s"));
    benchFigure(QStringLiteral("import.line_rows_per_second"), d.imported / linesSeconds, QStringLiteral("rows/s"));
    // The figures are already printed by now; a shortfall adds a line on stderr and does not stop
    // the run.
    if (g.imported != kRows || d.imported != kRows)
        QTextStream(stderr) << "import: not every row was imported\n";
}

// A static object, so the scenario is registered before main runs. The false says that it needs no
// generated set.
BenchRegistration reg({QStringLiteral("import"), 60, false, &importScenario});

} // namespace
