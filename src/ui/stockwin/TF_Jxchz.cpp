#include "TF_Jxchz.h"

#include "StockWindowParts.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/NumberEdit.h"
#include "ui/settings/GuardedAction.h"

#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace stockwin;

namespace {

const QStringList kHeadings = {u"商品编号"_s,     u"商品名称"_s,     u"单位"_s,         u"规格型号"_s,
                               u"颜色"_s,         u"类别名称"_s,     u"上期结存数量"_s, u"上期结存金额"_s,
                               u"本期入库数量"_s, u"本期入库金额"_s, u"本期出库数量"_s, u"本期出库金额"_s,
                               u"期末存量数量"_s, u"期末存量金额"_s};

QStringList captions()
{
    QStringList c = kHeadings;
    for (int i = 6; i < 14; ++i)
        c.replace(i, i % 2 == 0 ? u"数量"_s : u"金额"_s);
    return c;
}

} // namespace

TF_Jxchz::TF_Jxchz(Context &ctx, QWidget *parent)
    : InventoryWindow(ctx, u"汇总(F2)"_s, kHeadings, captions(),
                      {{u"商品信息"_s, 6}, {u"上期结存"_s, 2}, {u"本期入库"_s, 2}, {u"本期出库"_s, 2}, {u"期末存量"_s, 2}},
                      parent)
{
    setObjectName(u"TF_Jxchz"_s);
    setWindowTitle(u"进销存汇总表"_s);
    grid()->setSumColumns(kHeadings.mid(6));
}

void TF_Jxchz::runQuery(const InventoryFilter &filter)
{
    applyMoneyColumnFormat(grid(), {kHeadings[7], kHeadings[9], kHeadings[11], kHeadings[13]},
                           m_ctx.settings.moneyDecimals);
    applyQtyColumnFormat(grid(), {kHeadings[6], kHeadings[8], kHeadings[10], kHeadings[12]},
                         m_ctx.settings.quantityDecimals);
    QList<InventorySummaryRow> rows;
    if (runGuarded(this, [&] { rows = inventorySummary(m_ctx, filter); }))
        m_rows = rows;
    m_model->removeRows(0, m_model->rowCount());
    for (const InventorySummaryRow &r : std::as_const(m_rows))
        m_model->appendRow({textCell(r.code), textCell(r.name), textCell(r.unit), textCell(r.spec),
                            textCell(r.color), textCell(r.className), numberCell(r.openingQuantity),
                            numberCell(r.openingAmount), numberCell(r.inQuantity), numberCell(r.inAmount),
                            numberCell(r.outQuantity), numberCell(r.outAmount), numberCell(r.closingQuantity),
                            numberCell(r.closingAmount)});
}
