// The import windows' pictures: the goods wizard at its introduction, its
// column mapping and its imported rows; each document import at its verdicts,
// read from workbooks made of the demo goods.

#include "Gallery.h"

#include "core/Context.h"
#include "core/ValueText.h"
#include "masterdata/GoodsList.h"
#include "spreadsheet/WorkbookWriter.h"
#include "ui/imports/DocumentImportWindow.h"
#include "ui/imports/TF_Spxxgl_Import.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// A few demo goods (code, name), and one row that names no goods.
QList<QPair<QString, QString>> demoGoods(Context &ctx)
{
    // Asks for code and name only, so each returned row has exactly the two cells read below.
    // mid(0, 4) also accepts a shorter or empty list, so the result holds one to five pairs: up to
    // four enabled goods and the fixed row at the end.
    QList<QPair<QString, QString>> out;
    for (const QStringList &row : GoodsList::texts(ctx, GoodsList::Scope::Enabled, {u"g_sn"_s, u"g_name"_s}).mid(0, 4))
        out.append({row.at(0), row.at(1)});
    out.append({u"99999999"_s, u"旧型号扳手"_s});
    return out;
}

// Writes the sheet into the gallery-imports folder of the context's home, which main() makes
// temporary, and returns the path whether or not the write worked. mkpath() also succeeds when the
// folder is already there, so every shot can call this.
QString demoFile(Context &ctx, const QString &name, const SheetData &sheet)
{
    const QString dir = QDir(ctx.db.homeDir()).filePath(u"gallery-imports"_s);
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name);
    writeWorkbook(path, sheet);
    return path;
}

// The rows fill the eight headings by position. An empty QVariant holds the place of a missing
// value so that the cells after it stay under their headings: G1003 has no unit, G1004 no colour,
// and only G1001 has a supply note.
QString goodsWorkbook(Context &ctx)
{
    SheetData s{u"新品清单"_s,
                {u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"规格型号"_s, u"颜色"_s, u"预设进价"_s, u"预设售价"_s,
                 u"供货说明"_s},
                {{u"G1001"_s, u"内六角扳手套装"_s, u"套"_s, u"9件"_s, u"银色"_s, 38.5, 59, u"月底到货"_s},
                 {u"G1002"_s, u"尖嘴钳"_s, u"把"_s, u"6寸"_s, u"黑色"_s, 12, 18.5, QVariant()},
                 {u"G1003"_s, u"电工胶布"_s, QVariant(), u"18mm"_s, u"黑色"_s, 2.2, 3.5, QVariant()},
                 {u"G1004"_s, u"不锈钢合页"_s, u"付"_s, u"4寸"_s, QVariant(), 6.8, 10, QVariant()}},
                {}};
    return demoFile(ctx, u"新品清单.xlsx"_s, s);
}

// Builds one sheet per import kind from demoGoods(): pd gets three columns with the count first,
// any other kind gets the price layout, and xs has a discount column more.
QString linesWorkbook(Context &ctx, const QString &kind)
{
    const auto goods = demoGoods(ctx);
    SheetData s;
    s.name = u"Sheet1"_s;
    if (kind == u"pd"_s) {
        s.headings = {u"盘点数量"_s, u"商品编号"_s, u"商品名称"_s};
        // The test reads n before the increment and the sum reads it after. Five goods therefore
        // get the counts 11, 12, -1, 14 and 15, the third being the odd one.
        int n = 0;
        for (const auto &g : goods)
            s.rows.append({QVariant(n++ == 2 ? -1 : 10 + n), g.first, g.second});
    } else {
        s.headings = {u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"规格型号"_s, u"颜色"_s, u"单价"_s};
        // The discount stands between price and quantity. The row loop below has to append its
        // cells in the same order, under the same test.
        if (kind == u"xs"_s)
            s.headings << u"折扣"_s;
        s.headings << u"数量"_s;
        // For the first three goods this gives price 12.5 and quantity 5, price 13.5 and quantity
        // 10, price 14.5 and quantity 0. The second one's name also gets a suffix, so it differs
        // from the name stored for its code, and with xs only the first has the discount 0.9.
        int n = 0;
        for (const auto &g : goods) {
            QList<QVariant> row{g.first, n == 1 ? g.second + u"(新)"_s : g.second, QVariant(), QVariant(), QVariant(),
                                12.5 + n};
            if (kind == u"xs"_s)
                row << QVariant(n == 0 ? 0.9 : 1);
            row << QVariant(n == 2 ? 0 : 5 * (n + 1));
            s.rows.append(row);
            ++n;
        }
    }
    // The kind is the file name, so cj, xs and pd each keep a workbook of their own in the shared
    // folder.
    return demoFile(ctx, kind + u".xls"_s, s);
}

QList<Shot> importShots()
{
    QList<Shot> shots;
    shots.append({u"TF_Spxxgl_Import"_s, [](Context &ctx) -> QWidget * { return new TF_Spxxgl_Import(ctx); }});
    shots.append({u"TF_Spxxgl_Import_mapping"_s,
                  [](Context &ctx) -> QWidget * {
                      auto *w = new TF_Spxxgl_Import(ctx);
                      // The step after showing receives only the widget, not the context. The path
                      // therefore travels with the window as a dynamic property.
                      w->setProperty("demoFile", goodsWorkbook(ctx));
                      return w;
                  },
                  [](QWidget *w) {
                      auto *wizard = static_cast<TF_Spxxgl_Import *>(w);
                      wizard->start();
                      wizard->toMapping();
                      wizard->readFile(w->property("demoFile").toString());
                  }});
    shots.append({u"TF_Spxxgl_Import_rows"_s,
                  [](Context &ctx) -> QWidget * {
                      auto *w = new TF_Spxxgl_Import(ctx);
                      w->setProperty("demoFile", goodsWorkbook(ctx));
                      return w;
                  },
                  [](QWidget *w) {
                      auto *wizard = static_cast<TF_Spxxgl_Import *>(w);
                      wizard->start();
                      wizard->toMapping();
                      wizard->readFile(w->property("demoFile").toString());
                      // The same steps as the mapping picture, then one further: the rows page
                      // comes after the file has been read.
                      wizard->toRows();
                  }});
    // Makes a shot from a name, a workbook kind and a factory. Kind and factory are captured by
    // value because the shot runs long after this function has returned. The factory must yield a
    // DocumentImportWindow, since the later step casts the widget back to that type without a
    // check.
    auto verdicts = [](const QString &name, const QString &kind, auto make) {
        return Shot{name,
                    [kind, make](Context &ctx) -> QWidget * {
                        DocumentImportWindow *w = make(ctx);
                        w->setProperty("demoFile", linesWorkbook(ctx, kind));
                        return w;
                    },
                    [](QWidget *w) {
                        auto *window = static_cast<DocumentImportWindow *>(w);
                        window->readFile(w->property("demoFile").toString());
                        window->showVerdicts();
                    }};
    };
    shots.append({u"TF_Cgjh_Import"_s, [](Context &ctx) -> QWidget * { return new TF_Cgjh_Import(ctx); }});
    shots.append(verdicts(u"TF_Cgjh_Import_verdicts"_s, u"cj"_s,
                          [](Context &ctx) -> DocumentImportWindow * { return new TF_Cgjh_Import(ctx); }));
    shots.append(verdicts(u"TF_Spxs_Import"_s, u"xs"_s,
                          [](Context &ctx) -> DocumentImportWindow * { return new TF_Spxs_Import(ctx); }));
    shots.append(verdicts(u"TF_Kcpd_Import"_s, u"pd"_s,
                          [](Context &ctx) -> DocumentImportWindow * { return new TF_Kcpd_Import(ctx); }));
    return shots;
}

// No fill of its own. The workbooks are written when a shot is made, and main() runs every fill
// before that, so goods added by areas with a higher order can appear in them too.
GalleryRegistration reg({30, {}, &importShots});

} // namespace
