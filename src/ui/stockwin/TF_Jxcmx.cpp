/*
 * Lists the ledger rows of the period in the shared inventory form. The base window calls
 * runQuery() with the current filter, the result replaces m_rows, and the model asks the lambda
 * for each cell as the grid needs it. Column order is fixed in four places that must agree: the
 * column list, captions(), the band counts and the switch.
 */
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
const QStringList kHeadings = captionsOf(inventoryDetailColumns());

QStringList captions()
{
    QStringList c = kHeadings;
    // The inbound and outbound bands run price, quantity, amount from columns 9 and 12. The
    // balance band from 15 starts with the quantity instead, so its price is column 16 and is
    // replaced on its own below.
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
    grid()->setViewColumns(inventoryDetailColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
}

void TF_Jxcmx::runQuery(const InventoryFilter &filter)
{
    // Set again on each run so that the grid takes the decimals now in the settings.
    grid()->setViewColumns(inventoryDetailColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    QList<InventoryDetailRow> rows;
    // Filled through a local list, so a failed query leaves the earlier rows in place.
    if (runGuarded(this, [&] { rows = inventoryDetail(m_ctx, filter); }))
        m_rows = rows;
    m_model->setRows(int(m_rows.size()), [this](int row, int column, int role) -> QVariant {
        if (!GridRowsModel::isValueRole(role))
            return {};
        const InventoryDetailRow &r = m_rows.at(row);
        // The bands add up to 9 + 3 + 3 + 3 + 4 = 22 columns, matching cases 0 to 21.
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
        case 9: return r.inPrice.variant();
        case 10: return r.inQuantity.variant();
        case 11: return r.inAmount.variant();
        case 12: return r.outPrice.variant();
        case 13: return r.outQuantity.variant();
        case 14: return r.outAmount.variant();
        case 15: return r.balanceQuantity.variant();
        case 16: return r.balancePrice.variant();
        case 17: return r.balanceAmount.variant();
        case 18: return r.checker;
        case 19: return r.checkDate;
        case 20: return r.operatorName;
        case 21: return r.note;
        default: return {};
        }
    });
}
