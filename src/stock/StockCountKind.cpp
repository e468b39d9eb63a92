#include "StockCountKind.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentKind.h"

namespace {

// True when the stock ledger has business dated after `date`.
bool businessAfter(Context &ctx, const QString &date)
{
    return !ctx.db.queryValue(QStringLiteral("select id from jxc_goodslist where gl_kdrq > ? limit 1"),
                              {date}).isEmpty();
}

// A count may not be placed before a later count or before later business.
void countSaveRules(Context &ctx, const DocumentKind &, const QString &date)
{
    if (!ctx.db.queryValue(QStringLiteral("select id from jxc_kcpd where pd_rq > ? limit 1"), {date})
             .isEmpty())
        throw Refusal(QStringLiteral("在【") + date + QStringLiteral("】日期之后已有盘点单，不能再次盘点！"));
    if (businessAfter(ctx, date))
        throw Refusal(QStringLiteral("在【") + date + QStringLiteral("】日期之后已发生业务，不能盘点！"));
}

void countPostRule(Context &ctx, const DocumentKind &, const DocHeader &h)
{
    if (businessAfter(ctx, h.date))
        throw Refusal(QStringLiteral("在【") + h.date + QStringLiteral("】日期之后已发生业务，不能盘点，该盘点单 ")
                      + h.number + QStringLiteral(" 已作废！") + QStringLiteral("\r\n\r\n"));
}

void countUnpostRule(Context &ctx, const DocumentKind &, const DocHeader &h)
{
    if (businessAfter(ctx, h.date))
        throw Refusal(QStringLiteral("在【") + h.date + QStringLiteral("】日期之后已发生业务，该盘点单 ")
                      + h.number + QStringLiteral(" 不能撤销！") + QStringLiteral("\r\n\r\n"));
}

} // namespace

DocumentKind stockCountKind()
{
    DocumentKind k;
    k.setIdentity(QStringLiteral("PD"), QStringLiteral("库存盘点"), QStringLiteral("kcgl"), 1, 2,
                  QStringLiteral("库存盘点录入！"));
    k.family = DocFamily::Count;
    k.printForm = QStringLiteral("kcpdd");
    k.printNewestLineFirst = true;
    k.importLayout = ImportLayout::Count;
    k.setHeader(QStringLiteral("jxc_kcpd"), QStringLiteral("pd_"), QStringLiteral("rq"));
    k.hasWarehouseAndHandler = false;
    k.cleanNote = true;
    k.countTotals = true;
    k.partner = DocPartner::None;
    k.lineTable = QStringLiteral("jxc_kcpdsp");
    // A count line holds the book quantity where other lines hold a price.
    k.priceColumn = QStringLiteral("kc_sl");
    k.quantityColumn = QStringLiteral("pd_sl");
    k.priceRule = PriceRule::BookStock;
    k.pickerGoods = PickerGoods::EnabledWithDiscount;
    k.priceEditable = false;
    k.entryDeleteAllOfGoods = true;
    // Several operators may count under the same reserved number; each one's
    // entry grid (and the save's line test) sees only what they counted.
    k.entryLinesOfOperator = true;
    // Two counts of one goods in one document would each move the stock by
    // their own difference and end at neither.
    k.oneLinePerGoods = true;
    k.duplicateGoodsText = QStringLiteral("商品“%1”已在本盘点单中，同一商品不能重复盘点！");
    k.ledgerFlag = QStringLiteral("pd");
    k.countSetsStock = true;
    k.noLinesText = QStringLiteral("单据中没有业务发生，不能保存！");
    k.setLogTexts(QStringLiteral("增加库存盘点单%1，共%2种商品"), QStringLiteral("库存盘点单通过%1审核，共%2个商品"),
                  QStringLiteral("取消审核库存盘点单：%1"));
    k.hooks.lineChecks = [](Context &, const GoodsRow &, const LineValues &line) {
        if (line.quantity < 0)
            throw Refusal(QStringLiteral("数量不能为负数！"), RefusalField::Quantity);
        return QStringList();
    };
    k.hooks.beforeSave = countSaveRules;
    k.hooks.beforePost = countPostRule;
    k.hooks.beforeUnpost = countUnpostRule;
    return k;
}
