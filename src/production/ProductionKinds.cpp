/*
 * Describes production receipts and rework returns as two settings of one DocumentKind.
 * productionKind() fills in what they share and derives the direction from its flag; the two
 * public functions then add identity, print form, ledger flag and log texts.
 */
#include "ProductionKinds.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentKind.h"

namespace {

// flag must be 1 or -1, as it is used directly as a sign. With -1 the kind becomes a return, and
// the amount sign, ledger sign and stock direction all turn negative.
DocumentKind productionKind(int flag)
{
    DocumentKind k;
    k.family = DocFamily::Production;
    k.isReturn = flag < 0;
    k.setHeader(QStringLiteral("jxc_scrkd"), QStringLiteral("sc_"), QStringLiteral("rq"));
    k.payableColumn = QStringLiteral("sc_yfje");
    k.paidColumn = QStringLiteral("sc_sfje");
    k.paidFollowsAmount = true;
    k.cleanNote = true;
    k.amountSign = flag;
    // Both kinds live in the same header and line tables, so sc_flag is set for the header here
    // and for the lines below; it is what tells their rows apart, besides the number prefix.
    k.fixedHeaderValues = {{QStringLiteral("sc_flag"), flag}};
    k.partner = DocPartner::Department;
    k.partnerColumn = QStringLiteral("de_sn");
    k.setLines(QStringLiteral("jxc_scrksp"), QStringLiteral("sc_"));
    k.lineFlagColumn = QStringLiteral("sc_flag");
    k.lineFlag = flag;
    // Valued at the moving-average cost; the line keeps the cost it was entered with.
    k.priceRule = PriceRule::AverageCost;
    k.priceEditable = false;
    k.correctionExcludesDiscountGoods = true;
    k.correctionResetsPaid = true;
    k.entryDeleteAllOfGoods = true;
    k.pendingOldestFirst = true;
    k.ledgerSign = flag;
    k.stockDirection = flag;
    k.counterColumn = QStringLiteral("g_jgpl");
    // Purchases set this to true for their own counter, so the two families must not be merged
    // carelessly.
    k.counterUndoneOnUnpost = false;
    k.noLinesText = QStringLiteral("单据中没有业务发生，不能保存！");
    k.noPartnerText = QStringLiteral("请选择生产部门！");
    // The quantity field takes no minus sign.
    k.hooks.lineChecks = refuseZeroOrNegativeQuantity(QStringLiteral("数量不能为0！"));
    return k;
}

} // namespace

DocumentKind productionReceiptKind()
{
    DocumentKind k = productionKind(1);
    k.setIdentity(QStringLiteral("SC"), QStringLiteral("生产入库"), QStringLiteral("cggl"), 5, 6,
                  QStringLiteral("生产入库！"));
    k.printForm = QStringLiteral("scrkd");
    k.ledgerFlag = QStringLiteral("sc");
    // The texts are for adding, posting and cancelling, in that order. The first two take %1 and
    // %2, the last only %1.
    k.setLogTexts(QStringLiteral("增加未审核生产入库单%1，共%2种商品"), QStringLiteral("生产入库单%1通过审核，共%2种商品"),
                  QStringLiteral("取消审核生产入库单：%1"));
    return k;
}

DocumentKind reworkReturnKind()
{
    // The -1 reaches both the header's and the lines' sc_flag as well as the signs.
    DocumentKind k = productionKind(-1);
    k.setIdentity(QStringLiteral("ST"), QStringLiteral("次品返工"), QStringLiteral("cggl"), 7, 8,
                  QStringLiteral("次品返工！"));
    k.printForm = QStringLiteral("sctkd");
    k.ledgerFlag = QStringLiteral("st");
    // Rework returns log their posting with the receipt's text.
    k.setLogTexts(QStringLiteral("增加次品返工商品%1，共%2种商品"), QStringLiteral("生产入库单%1通过审核，共%2种商品"),
                  QStringLiteral("取消审核次品返工单：%1"));
    return k;
}
