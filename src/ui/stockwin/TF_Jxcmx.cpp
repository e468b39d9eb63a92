#include "TF_Jxcmx.h"

#include "StockWindowParts.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/NumberEdit.h"
#include "ui/settings/GuardedAction.h"

#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace stockwin;

namespace {

// The same captions stand under several bands; the grid's own names for the
// columns carry the band.
const QStringList kHeadings = {u"商品类别"_s, u"单据号"_s,   u"开单日期"_s, u"商品编号"_s, u"商品名称"_s, u"单位"_s,
                               u"相关单位"_s, u"规格型号"_s, u"单据类型"_s, u"入库单价"_s, u"入库数量"_s, u"入库金额"_s,
                               u"出库单价"_s, u"出库数量"_s, u"出库金额"_s, u"结存数量"_s, u"结存单价"_s, u"结存金额"_s,
                               u"审核人"_s,   u"审核日期"_s, u"操作员"_s,   u"备注"_s};

QStringList captions()
{
    QStringList c = kHeadings;
    for (int i : {9, 12})
        c.replace(i, u"单价"_s);
    for (int i : {10, 13, 15})
        c.replace(i, u"数量"_s);
    for (int i : {11, 14, 17})
        c.replace(i, u"金额"_s);
    c.replace(16, u"单价"_s);
    return c;
}

} // namespace

TF_Jxcmx::TF_Jxcmx(Context &ctx, QWidget *parent)
    : InventoryWindow(ctx, u"查询(F2)"_s, kHeadings, captions(),
                      {{u"商品信息"_s, 9}, {u"入库"_s, 3}, {u"出库"_s, 3}, {u"结存"_s, 3}, {u"其他信息"_s, 4}}, parent)
{
    setObjectName(u"TF_Jxcmx"_s);
    setWindowTitle(u"进销存明细表"_s);
    grid()->setSumColumns({u"入库数量"_s, u"入库金额"_s, u"出库数量"_s, u"出库金额"_s, u"结存数量"_s, u"结存金额"_s});
}

void TF_Jxcmx::runQuery(const InventoryFilter &filter)
{
    applyMoneyColumnFormat(grid(), {u"入库单价"_s, u"入库金额"_s, u"出库单价"_s, u"出库金额"_s, u"结存单价"_s, u"结存金额"_s},
                           m_ctx.settings.moneyDecimals);
    applyQtyColumnFormat(grid(), {u"入库数量"_s, u"出库数量"_s, u"结存数量"_s}, m_ctx.settings.quantityDecimals);
    QList<InventoryDetailRow> rows;
    if (runGuarded(this, [&] { rows = inventoryDetail(m_ctx, filter); }))
        m_rows = rows;
    m_model->removeRows(0, m_model->rowCount());
    for (const InventoryDetailRow &r : std::as_const(m_rows))
        m_model->appendRow({textCell(r.className),         textCell(r.number),         textCell(r.date),
                            textCell(r.code),              textCell(r.name),           textCell(r.unit),
                            textCell(r.partner),           textCell(r.spec),           textCell(r.typeText),
                            numberCell(r.inPrice),         numberCell(r.inQuantity),   numberCell(r.inAmount),
                            numberCell(r.outPrice),        numberCell(r.outQuantity),  numberCell(r.outAmount),
                            numberCell(r.balanceQuantity), numberCell(r.balancePrice), numberCell(r.balanceAmount),
                            textCell(r.checker),           textCell(r.checkDate),      textCell(r.operatorName),
                            textCell(r.note)});
}
