/*
 * Builds the descriptions of the two department documents, goods issued to a department and goods
 * handed back, for code that works from a DocumentKind. Both start from departmentKind, which
 * fills in the shared tables, columns and rules and derives the signs from one flag; each public
 * function then adds its own prefix, texts, ledger mark and hooks. An issue is checked against
 * stock twice: per line by lineChecks, and for the whole document by requisitionStockTest, set as
 * beforePost.
 */
#include "RequisitionKinds.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentKind.h"

#include <QSqlQuery>

namespace {

// The flag must be 1 for a requisition or -1 for a return. It is stored as the line flag and also
// used as a sign, so another value would distort amounts, ledger and stock together.
DocumentKind departmentKind(int flag)
{
    DocumentKind k;
    k.family = DocFamily::Department;
    k.isReturn = flag < 0;
    k.setHeader(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly_"), QStringLiteral("rq"));
    k.payableColumn = QStringLiteral("ly_zje");
    k.cleanNote = true;
    k.amountSign = flag;
    k.partner = DocPartner::Department;
    k.partnerColumn = QStringLiteral("de_sn");
    k.setLines(QStringLiteral("jxc_bmlysp"), QStringLiteral("ly_"));
    k.lineFlagColumn = QStringLiteral("ly_flag");
    k.lineFlag = flag;
    k.scratchRate = 0;
    k.priceRule = PriceRule::ReferencePrice;
    k.priceEditable = false;
    k.entryDeleteAllOfGoods = true;
    k.pendingOldestFirst = true;
    k.pendingNeedsLines = true;
    // A requisition takes stock out and writes "ly" rows with positive
    // quantities; a return adds it back through negative "lt" rows.
    k.ledgerSign = flag;
    // The opposite of the ledger sign: flag 1 gives ledger 1 and stock -1, flag -1 gives ledger -1
    // and stock 1.
    k.stockDirection = -flag;
    k.noLinesText = QStringLiteral("单据中没有业务发生，不能保存！");
    k.noPartnerText = QStringLiteral("请选择领用部门！");
    return k;
}

// Posting refuses a requisition that needs more of a goods than is in stock,
// counting every line of that goods in the document.
void requisitionStockTest(Context &ctx, const DocumentKind &, const DocHeader &header)
{
    // Summing per goods catches what the line check cannot: with 5 in stock, two lines of 3 each
    // pass on their own, but 6 is more than 5. Null stock counts as 0, and needing exactly the
    // stock on hand passes.
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select g.g_sn, g.g_name from jxc_goods g join "
                       "(select g_sn, sum(ly_sl) as sl from jxc_bmlysp where gl_djh = ? group by g_sn) l "
                       "on l.g_sn = g.g_sn where coalesce(g.g_kc, 0) < l.sl order by g.g_sn"),
        {header.number});
    // One row is enough to refuse; the sort by code makes the goods named in the message the
    // lowest code that falls short.
    if (q.next())
        throw Refusal(QStringLiteral("商品：") + q.value(0).toString() + QStringLiteral("--")
                      + q.value(1).toString() + QStringLiteral("\r\n\r\n")
                      + QStringLiteral("领用数量大于库存数量，不能领用！"));
}

} // namespace

DocumentKind requisitionKind()
{
    DocumentKind k = departmentKind(1);
    k.setIdentity(QStringLiteral("LY"), QStringLiteral("部门领用"), QStringLiteral("xsgl"), 5, 6,
                  QStringLiteral("部门领用！"));
    k.printForm = QStringLiteral("bmlyd");
    k.kitIssueNote = QStringLiteral("】  配料领用出库。");
    k.ledgerFlag = QStringLiteral("ly");
    k.setLogTexts(QStringLiteral("增加未审核部门领用单%1，共%2种商品"), QStringLiteral("部门领用单%1通过审核，共%2种商品"),
                  QStringLiteral("取消审核部门领用单：%1"));
    // Looks at one line against the stock in the goods row it is given, so it knows nothing of
    // other lines with the same goods. Both refusals point at the quantity field, and the empty
    // list means there is nothing to ask the user.
    k.hooks.lineChecks = [](Context &, const GoodsRow &goods, const LineValues &line) {
        if (line.quantity > goods.kc)
            throw Refusal(QStringLiteral("领用数量不能大于库存数量，重新输入！"), RefusalField::Quantity);
        if (line.quantity == 0)
            throw Refusal(QStringLiteral("数量不能为0，重新输入！"), RefusalField::Quantity);
        return QStringList();
    };
    k.hooks.beforePost = requisitionStockTest;
    return k;
}

DocumentKind departmentReturnKind()
{
    DocumentKind k = departmentKind(-1);
    k.setIdentity(QStringLiteral("LT"), QStringLiteral("部门退回"), QStringLiteral("xsgl"), 7, 8,
                  QStringLiteral("部门退回！"));
    k.printForm = QStringLiteral("bmthd");
    k.ledgerFlag = QStringLiteral("lt");
    k.setLogTexts(QStringLiteral("增加未审核部门退回单%1，共%2种商品"), QStringLiteral("部门退回单%1通过审核，共%2种商品"),
                  QStringLiteral("取消审核部门退回单：%1"));
    // A return is not compared with stock, since it brings goods in; it has no beforePost hook for
    // the same reason.
    k.hooks.lineChecks = refuseZeroQuantity(QStringLiteral("数量不能为0，重新输入！"));
    return k;
}
