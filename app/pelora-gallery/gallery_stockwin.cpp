// Pictures of the stock query (with its class panel and a red row), the
// movements of one goods, the stock alarm and the two inventory reports.

#include "Gallery.h"

#include "core/Context.h"
#include "core/StockLedger.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/stockwin/StockWindowParts.h"
#include "ui/stockwin/TF_Jxchz.h"
#include "ui/stockwin/TF_Jxcmx.h"
#include "ui/stockwin/TF_Kcbj.h"
#include "ui/stockwin/TF_Kccx.h"
#include "ui/stockwin/TF_Kccx_Mx.h"

#include <QDate>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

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
        // Scrolled to the end, where the goods short of its minimum is.
        {u"TF_Kccx"_s, [](Context &ctx) { return new TF_Kccx(ctx); },
         [](QWidget *w) { static_cast<TF_Kccx *>(w)->grid()->view()->scrollToBottom(); }},
        {u"TF_Kccx_class"_s, [](Context &ctx) { return new TF_Kccx(ctx); },
         [](QWidget *w) { static_cast<TF_Kccx *>(w)->classPanel()->show(); }},
        {u"TF_Kccx_Mx"_s,
         [](Context &ctx) {
             auto *query = new TF_Kccx(ctx);
             query->show();
             // The goods with the most movements.
             const QString code = mostMovedGoods(ctx.db);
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

// The goods, documents and their ledger rows come from the other areas' demo.
GalleryRegistration reg({40, nullptr, &stockShots});

} // namespace
