// Pictures of the stock query (with its class panel and a red row), the
// movements of one goods, the stock alarm and the two inventory reports.

#include "Gallery.h"

#include "core/Context.h"
#include "core/Decimal.h"
#include "documents/DocumentEngine.h"
#include "masterdata/GoodsEditor.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/stockwin/StockWindowParts.h"
#include "ui/stockwin/TF_Jxchz.h"
#include "ui/stockwin/TF_Jxcmx.h"
#include "ui/stockwin/TF_Kcbj.h"
#include "ui/stockwin/TF_Kccx.h"
#include "ui/stockwin/TF_Kccx_Mx.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// A goods kept short of its minimum stock, so that the query has a red row
// and the alarm a line; everything else comes from the other areas' demo.
void fillStock(Context &ctx)
{
    const QString unit = ctx.db.queryValue(u"select dw_name from jxc_dw order by id limit 1"_s);
    const int cid = ctx.db.queryValue(u"select gc_cid from jxc_goodsclass order by id desc limit 1"_s).toInt();
    GoodsInput g;
    g.classCid = cid;
    g.name = u"O型密封圈"_s;
    g.spec = u"Φ20×2.5"_s;
    g.unit = unit;
    g.priceIn = Decimal::of("0.6");
    g.priceOut = Decimal::of("1.5");
    g.minStock = Decimal::of("500");
    try {
        const QString code = GoodsEditor::create(ctx, g);
        const DocumentKind *kind = findDocumentKind(u"CJ"_s);
        GoodsPicker picker(ctx, *kind);
        EntryLines entry(ctx, *kind);
        const QString date = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
        const QString number = entry.reserveNumber(date);
        picker.addScratchLine({code, Decimal::of("120"), Decimal::of("0.55"), std::nullopt}, true, QString());
        picker.copyScratchToDocument(number);
        SaveInput save;
        save.number = number;
        save.date = date;
        DocumentHeaders(ctx, *kind).save(save);
        DocumentPosting(ctx, *kind).checkDj(number);
    } catch (const std::exception &) {
        // Without it the pictures still show the other goods.
    }
}

// The last quarter, where the demo documents lie.
template<typename Window>
void lastQuarter(QWidget *w)
{
    auto *window = static_cast<Window *>(w);
    window->dates()->setRange(QDate::currentDate().addDays(-90), QDate::currentDate());
    window->run();
}

QList<Shot> stockShots()
{
    return {
        {u"TF_Kccx"_s, [](Context &ctx) { return new TF_Kccx(ctx); }},
        {u"TF_Kccx_class"_s, [](Context &ctx) { return new TF_Kccx(ctx); },
         [](QWidget *w) { static_cast<TF_Kccx *>(w)->classPanel()->show(); }},
        {u"TF_Kccx_Mx"_s,
         [](Context &ctx) {
             auto *query = new TF_Kccx(ctx);
             query->show();
             // The goods with the most movements.
             const QString code = ctx.db.queryValue(
                 u"select g_sn from jxc_goodslist where gl_kdrq <> '' group by g_sn order by count(*) desc limit 1"_s);
             for (int row = 0; row < query->rows().size(); ++row)
                 if (query->rows().at(row).code == code)
                     query->grid()->setCurrentRow(row);
             QWidget *mx = query->showMovements(false);
             if (!mx)
                 return static_cast<QWidget *>(query);
             query->hide();
             return mx;
         },
         [](QWidget *w) {
             auto *mx = qobject_cast<TF_Kccx_Mx *>(w);
             if (!mx)
                 return;
             mx->dates()->setRange(QDate::currentDate().addDays(-90), QDate::currentDate());
             mx->search();
         }},
        {u"TF_Kcbj"_s, [](Context &ctx) { return new TF_Kcbj(ctx); }},
        {u"TF_Jxcmx"_s, [](Context &ctx) { return new TF_Jxcmx(ctx); }, &lastQuarter<TF_Jxcmx>},
        {u"TF_Jxchz"_s, [](Context &ctx) { return new TF_Jxchz(ctx); }, &lastQuarter<TF_Jxchz>},
    };
}

GalleryRegistration reg({40, &fillStock, &stockShots});

} // namespace
