/*
 * Describes purchase receipts and purchase returns as DocumentKind values. purchaseColumns() sets
 * what both share on the supplier side, while each public function adds its own tables, signs,
 * texts and checks. Unlike production, the two kinds use separate header and line tables, so no
 * line flag is needed.
 */
#include "PurchaseKinds.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentKind.h"
#include "documents/StockRules.h"

namespace {

// Writes straight into the caller's kind. Nothing after the call in either function sets these
// fields again, so a change here reaches both receipts and returns.
void purchaseColumns(DocumentKind &k)
{
    k.partner = DocPartner::Supplier;
    k.partnerColumn = QStringLiteral("ghs_sn");
    k.priceRule = PriceRule::PurchasePrice;
    k.accountType = QStringLiteral("ghs");
    k.setsGoodsSupplier = true;
    k.counterColumn = QStringLiteral("g_cgpl");
    k.counterUndoneOnUnpost = true;
    k.noPartnerText = QStringLiteral("请选择供货商！");
}

} // namespace

DocumentKind purchaseReceiptKind()
{
    DocumentKind k;
    k.setIdentity(QStringLiteral("CJ"), QStringLiteral("采购入库"), QStringLiteral("cggl"), 1, 2,
                  QStringLiteral("采购入库！"));
    k.family = DocFamily::Purchase;
    k.printForm = QStringLiteral("cgjh");
    k.printSkipsLinesWithoutGoods = true;
    // The captions are positional: three amounts, then the statistics date and the print time.
    k.listPrint = {QStringLiteral("应付合计金额："), QStringLiteral("实付合计金额："), QStringLiteral("欠款合计金额："),
                   QStringLiteral("统计日期："), QStringLiteral("打印时间：")};
    k.importLayout = ImportLayout::Purchase;
    // Header and line columns carry different prefixes here, j_ and jh_, whereas the return uses
    // th_ for both.
    k.setHeader(QStringLiteral("jxc_jhd"), QStringLiteral("j_"), QStringLiteral("jhrq"));
    k.payableColumn = QStringLiteral("j_yfje");
    k.paidColumn = QStringLiteral("j_sfje");
    k.discountColumn = QStringLiteral("j_yhje");
    k.settlementColumn = QStringLiteral("j_jsfs");
    k.settlementChoice = true;
    k.fixedHeaderValues = {{QStringLiteral("j_th"), 0}};
    purchaseColumns(k);
    k.setLines(QStringLiteral("jxc_jhsp"), QStringLiteral("jh_"));
    k.entryExcludesDiscountGoods = true;
    k.ledgerFlag = QStringLiteral("cj");
    // Receipts count positive in the ledger and in stock; the return sets both values to -1.
    k.ledgerSign = 1;
    k.stockDirection = 1;
    // Set for the receipt only; the return leaves this field as DocumentKind initialises it.
    k.updatesAverage = true;
    k.accountDjtxt = QStringLiteral("采购进货单");
    k.accountDjtxtDialog = QStringLiteral("采购进货单审核");
    k.hasPostingDialog = true;
    k.dialogNoteLimit = 100;
    k.dialogHandlerFromHeader = true;
    k.noLinesText = QStringLiteral("单据中没有业务发生，不能保存！");
    k.setLogTexts(QStringLiteral("增加未审核进货单%1，共%2种商品"), QStringLiteral("进货单%1通过审核，共%2种商品"),
                  QStringLiteral("取消审核采购入库单：%1"));
    // One text serves both cases, so a negative quantity is also refused with the message about
    // zero.
    k.hooks.lineChecks = refuseZeroOrNegativeQuantity(QStringLiteral("数量不能为0！"));
    return k;
}

DocumentKind purchaseReturnKind()
{
    DocumentKind k;
    k.setIdentity(QStringLiteral("CT"), QStringLiteral("采购退货"), QStringLiteral("cggl"), 3, 4,
                  QStringLiteral("采购退货！"));
    k.family = DocFamily::Purchase;
    k.isReturn = true;
    k.printForm = QStringLiteral("cgth");
    // The third caption stays empty so that the date and time captions keep their places.
    k.listPrint = {QStringLiteral("应付金额合计："), QStringLiteral("实付金额合计："), QString(),
                   QStringLiteral("统计日期："), QStringLiteral("打印时间：")};
    k.setHeader(QStringLiteral("jxc_thd"), QStringLiteral("th_"), QStringLiteral("thrq"));
    k.pickerGoods = PickerGoods::DeliveredBySupplier;
    // Stands where the receipt names its payable, paid, discount and settlement columns one by
    // one.
    k.setReturnAmounts();
    purchaseColumns(k);
    k.setLines(QStringLiteral("jxc_thsp"), QStringLiteral("th_"));
    k.correctionResetsPaid = true;
    k.ledgerFlag = QStringLiteral("ct");
    k.ledgerSign = -1;
    k.stockDirection = -1;
    k.accountDjtxt = QStringLiteral("采购退货单");
    k.noLinesText = QStringLiteral("没有可保存的商品！");
    k.setLogTexts(QStringLiteral("增加未审核退货单%1，共%2种商品"), QStringLiteral("采购退货单%1通过审核，共%2种商品"),
                  QStringLiteral("取消审核采购退货单：%1"));
    // The return's line dialog accepts any quantity; the picker keeps goods
    // without stock out unless the settings allow returning them.
    k.hooks.pickerCheck = [](Context &ctx, const GoodsRow &goods) {
        if (!zeroStockAllowed(ctx, goods.kc))
            throw Refusal(QStringLiteral("库存为零不能退货！"));
    };
    return k;
}
