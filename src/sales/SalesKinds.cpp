/*
 * Builds the descriptions of the two customer documents, the sale and the sales return, for code
 * that works from a DocumentKind. Each function fills a fresh DocumentKind with its tables,
 * columns, texts and signs, and calls customerColumns for the settings both share. Behaviour that
 * plain values cannot express is attached as hooks: a sale checks goods when they are picked and
 * again when the line is entered, while a return only refuses a zero quantity.
 */
#include "SalesKinds.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentKind.h"
#include "documents/StockRules.h"

namespace {

// Overwrites the fields it names, so a kind that needs another value for one of them must set it
// after this call.
void customerColumns(DocumentKind &k)
{
    k.partner = DocPartner::Customer;
    k.partnerColumn = QStringLiteral("kh_sn");
    k.priceRule = PriceRule::SalePrice;
    k.accountType = QStringLiteral("kh");
    k.counterColumn = QStringLiteral("g_xspl");
    k.entryExcludesDiscountGoods = true;
    k.correctionResetsPaid = true;
    k.ledgerCopiesLineExtras = true;
    k.noPartnerText = QStringLiteral("请选择客户！");
}

// The line dialog of sales: refusals first, then the two questions.
QStringList saleLineChecks(Context &, const GoodsRow &goods, const LineValues &line)
{
    if (line.rate <= 0)
        throw Refusal(QStringLiteral("打折率错误，重新输入！"), RefusalField::Rate);
    if (line.quantity <= 0)
        throw Refusal(QStringLiteral("数量不能为0或负数，重新输入！"), RefusalField::Quantity);
    QStringList questions;
    // The rate is a factor on the price: price 100 at rate 0.8 gives 80, which raises the question
    // when goods.pjjj is 80 or more. Equality counts too.
    if (line.price * line.rate <= goods.pjjj)
        questions << QStringLiteral("打折后售价小于进价，继续销售吗?");
    // Selling more than is in stock is allowed after the question, unlike a department
    // requisition, whose line check refuses it. Selling exactly the stock asks nothing.
    if (line.quantity > goods.kc)
        questions << QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    return questions;
}

} // namespace

DocumentKind saleKind()
{
    DocumentKind k;
    k.setIdentity(QStringLiteral("XS"), QStringLiteral("商品销售"), QStringLiteral("xsgl"), 1, 2,
                  QStringLiteral("商品销售！"));
    k.family = DocFamily::Sale;
    k.printForm = QStringLiteral("spxs");
    k.listPrint = {QStringLiteral("应付合计金额："), QStringLiteral("实付合计金额："), QStringLiteral("欠款合计金额："),
                   QStringLiteral("统计日期："), QStringLiteral("打印时间：")};
    k.importLayout = ImportLayout::Sale;
    k.kitIssueNote = QStringLiteral("】 配料出库。");
    k.holdsLines = true;
    k.setHeader(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_"), QStringLiteral("xsrq"));
    // The discount goods is sold like any goods: it carries the document's discount.
    k.pickerGoods = PickerGoods::EnabledWithDiscount;
    k.pickerOrder = QStringLiteral("g.g_xspl desc, g.id");
    k.payableColumn = QStringLiteral("ls_yfje");
    k.paidColumn = QStringLiteral("ls_sfje");
    k.discountColumn = QStringLiteral("ls_yhje");
    k.settlementColumn = QStringLiteral("ls_jsfs");
    k.settlementChoice = true;
    k.fixedHeaderValues = {{QStringLiteral("ls_th"), 0}};
    customerColumns(k);
    k.setLines(QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_"));
    k.rateColumn = QStringLiteral("ls_dzl");
    // Rate entry is switched on for sales; the return below sets a rate column but leaves this
    // flag at its default.
    k.rateEntered = true;
    k.copyAmountColumn = QStringLiteral("ls_zhje");
    k.emptyLineColumns = {QStringLiteral("t_ph")};
    k.ledgerFlag = QStringLiteral("xs");
    k.ledgerSign = 1;
    // Opposite in sign to ledgerSign: a sale is positive in the ledger and takes stock out. The
    // return turns both signs round, so change them as a pair.
    k.stockDirection = -1;
    // Unposting a sale takes the counter named in customerColumns back again, in contrast to the
    // return.
    k.counterUndoneOnUnpost = true;
    // The profit at the cost of the moment, before this document moves the stock.
    k.profit = ProfitRule::Sale;
    k.accountDjtxt = QStringLiteral("商品销售单");
    k.accountDjtxtDialog = QStringLiteral("商品销售单审核");
    k.hasPostingDialog = true;
    k.dialogNoteShortForm = true;
    k.noLinesText = QStringLiteral("单据中没有业务发生，不能保存！");
    k.setLogTexts(QStringLiteral("增加未审核销售单%1，共%2种商品"), QStringLiteral("审核销售单%1，共%2种商品"),
                  QStringLiteral("取消审核商品销售单：%1"),
                  QStringLiteral("销售单%1通过审核，共%2种商品"));
    // Runs on the goods alone, before there is a quantity. Whether goods with this stock may be
    // picked is left to zeroStockAllowed, which gets the context; the comparison with the quantity
    // comes later in saleLineChecks.
    k.hooks.pickerCheck = [](Context &ctx, const GoodsRow &goods) {
        if (!zeroStockAllowed(ctx, goods.kc))
            throw Refusal(QStringLiteral("库存为零不能销售！"));
    };
    k.hooks.lineChecks = saleLineChecks;
    return k;
}

DocumentKind salesReturnKind()
{
    DocumentKind k;
    k.setIdentity(QStringLiteral("XT"), QStringLiteral("顾客退货"), QStringLiteral("xsgl"), 3, 4,
                  QStringLiteral("顾客退货！"));
    k.family = DocFamily::Sale;
    k.isReturn = true;
    k.printForm = QStringLiteral("xsth");
    // The third text is left empty here, where the sale has its label for the amount owed. The
    // list is positional, so the empty entry must stay to keep the two date labels in their
    // places.
    k.listPrint = {QStringLiteral("应付金额合计："), QStringLiteral("实付金额合计："), QString(),
                   QStringLiteral("查询日期："), QStringLiteral("打印日期：")};
    k.setHeader(QStringLiteral("jxc_xsthd"), QStringLiteral("th_"), QStringLiteral("xsrq"));
    k.pickerGoods = PickerGoods::SoldToCustomer;
    k.setReturnAmounts();
    customerColumns(k);
    k.setLines(QStringLiteral("jxc_xsthsp"), QStringLiteral("th_"));
    k.rateColumn = QStringLiteral("th_dzl");
    k.copyAmountColumn = QStringLiteral("th_zhje");
    k.emptyLineColumns = {QStringLiteral("t_ph")};
    // Stores a pointer to a Settings member, not its value, so the setting has to be read through
    // a Settings object when it is needed.
    k.priceEditableSetting = &Settings::returnPriceEditable;
    k.ledgerFlag = QStringLiteral("xt");
    k.ledgerSign = -1;
    // Returned goods come back into stock, the reverse of the sale's -1.
    k.stockDirection = 1;
    // The sales count goes up with every posting and stays when unposting.
    k.counterUndoneOnUnpost = false;
    k.profit = ProfitRule::SaleReturn;
    k.accountDjtxt = QStringLiteral("顾客退货单");
    k.noLinesText = QStringLiteral("单据中没有发生业务，不能保存！");
    k.setLogTexts(QStringLiteral("增加未审核顾客退货单%1，共%2种商品"), QStringLiteral("顾客退货单%1通过审核，共%2种商品"),
                  QStringLiteral("取消审核顾客退货单：%1"));
    // Neither the cost question nor the stock question of a sale is asked for a return.
    k.hooks.lineChecks = refuseZeroQuantity(QStringLiteral("数量不能为0！"));
    return k;
}
