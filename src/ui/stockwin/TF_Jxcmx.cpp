#include "TF_Jxcmx.h"

#include "StockWindowParts.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/GridRowsModel.h"
#include "ui/common/NumberEdit.h"
#include "ui/settings/GuardedAction.h"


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
    m_model->setRows(int(m_rows.size()), [this](int row, int column, int role) -> QVariant {
        if (!GridRowsModel::isValueRole(role))
            return {};
        const InventoryDetailRow &r = m_rows.at(row);
        switch (column) {
        case 0: return r.className;
        case 1: return r.number;
        case 2: return r.date;
        case 3: return r.code;
        case 4: return r.name;
        case 5: return r.unit;
        case 6: return r.partner;
        case 7: return r.spec;
        case 8: return r.typeText;
        case 9: return r.inPrice.toVariant();
        case 10: return r.inQuantity.toVariant();
        case 11: return r.inAmount.toVariant();
        case 12: return r.outPrice.toVariant();
        case 13: return r.outQuantity.toVariant();
        case 14: return r.outAmount.toVariant();
        case 15: return r.balanceQuantity.toVariant();
        case 16: return r.balancePrice.toVariant();
        case 17: return r.balanceAmount.toVariant();
        case 18: return r.checker;
        case 19: return r.checkDate;
        case 20: return r.operatorName;
        case 21: return r.note;
        default: return {};
        }
    });
}
