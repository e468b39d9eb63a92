/*
 * Shows one summary row per goods item in the shared inventory form. The form calls runQuery()
 * with its filter; the result lands in m_rows, and the model's lambda reads cells from there on
 * demand, so m_rows must keep the row count given to setRows().
 */
#include "TF_Jxchz.h"

#include "StockWindowParts.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/GridRowsModel.h"
#include "ui/common/NumberEdit.h"
#include "ui/settings/GuardedAction.h"


using namespace Qt::StringLiterals;
using namespace stockwin;

namespace {

const QStringList kHeadings = captionsOf(inventorySummaryColumns());

QStringList captions()
{
    QStringList c = kHeadings;
    // Columns 6 to 13 are quantity and amount pairs: 6 becomes 数量, 7 becomes 金额, and so on.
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
    grid()->setViewColumns(inventorySummaryColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
}

void TF_Jxchz::runQuery(const InventoryFilter &filter)
{
    grid()->setViewColumns(inventorySummaryColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    QList<InventorySummaryRow> rows;
    // On failure m_rows keeps the previous result, which is then shown again.
    if (runGuarded(this, [&] { rows = inventorySummary(m_ctx, filter); }))
        m_rows = rows;
    m_model->setRows(int(m_rows.size()), [this](int row, int column, int role) -> QVariant {
        if (!GridRowsModel::isValueRole(role))
            return {};
        const InventorySummaryRow &r = m_rows.at(row);
        const QVariantList texts{r.code, r.name, r.unit, r.spec, r.color, r.className};
        if (column < texts.size())
            return texts.at(column);
        const Decimal numbers[] = {r.openingQuantity, r.openingAmount, r.inQuantity,      r.inAmount,
                                   r.outQuantity,     r.outAmount,     r.closingQuantity, r.closingAmount};
        // The six texts come first, so column 9 reads numbers[3], the inbound amount.
        return numbers[column - texts.size()].variant();
    });
}
