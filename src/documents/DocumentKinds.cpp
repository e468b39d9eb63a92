#include "DocumentKind.h"

#include "core/Errors.h"

#include "production/ProductionKinds.h"
#include "purchasing/PurchaseKinds.h"
#include "requisitions/RequisitionKinds.h"
#include "sales/SalesKinds.h"
#include "stock/StockCountKind.h"

namespace {

struct KindTable
{
    QList<DocumentKind> kinds;
    QList<const DocumentKind *> pointers;
    KindTable()
    {
        kinds = {purchaseReceiptKind(), purchaseReturnKind(), saleKind(),
                 salesReturnKind(),     productionReceiptKind(), reworkReturnKind(),
                 requisitionKind(),     departmentReturnKind(),  stockCountKind()};
        for (const DocumentKind &k : kinds)
            pointers.append(&k);
    }
};

const KindTable &table()
{
    static const KindTable t;
    return t;
}

} // namespace

LineCheck refuseZeroQuantity(const QString &text)
{
    return [text](Context &, const GoodsRow &, const LineValues &line) {
        if (line.quantity.isZero())
            throw Refusal(text, RefusalField::Quantity);
        return QStringList();
    };
}

LineCheck refuseZeroOrNegativeQuantity(const QString &zeroText)
{
    return [zeroText](Context &, const GoodsRow &, const LineValues &line) {
        if (line.quantity.isZero())
            throw Refusal(zeroText, RefusalField::Quantity);
        if (line.quantity < 0)
            throw Refusal(QStringLiteral("数量不能为负数！"), RefusalField::Quantity);
        return QStringList();
    };
}

void DocumentKind::setHeader(const QString &table, const QString &prefix, const QString &dateName)
{
    headerTable = table;
    dateColumn = prefix + dateName;
    statusColumn = prefix + QStringLiteral("status");
    checkerColumn = prefix + QStringLiteral("checker");
    checkDateColumn = prefix + QStringLiteral("chkrq");
    noteColumn = prefix + QStringLiteral("note");
}

void DocumentKind::setLines(const QString &table, const QString &prefix)
{
    lineTable = table;
    priceColumn = prefix + QStringLiteral("dj");
    quantityColumn = prefix + QStringLiteral("sl");
    amountColumn = prefix + QStringLiteral("zje");
}

void DocumentKind::setReturnAmounts()
{
    payableColumn = QStringLiteral("th_yfje");
    paidColumn = QStringLiteral("th_sfje");
    settlementColumn = QStringLiteral("th_jsfs");
    fixedHeaderValues = {{QStringLiteral("th_qk"), 0}, {QStringLiteral("th_jsfs"), 1}};
    amountSign = -1;
}

void DocumentKind::setIdentity(const QString &prefix, const QString &windowCaption, const QString &column,
                               int entry, int pending, const QString &refusal)
{
    code = prefix;
    cliName = prefix.toLower();
    caption = windowCaption;
    rightColumn = column;
    entryRight = entry;
    pendingRight = pending;
    rightText = refusal;
}

void DocumentKind::setLogTexts(const QString &save, const QString &post, const QString &unpost,
                               const QString &postDialog)
{
    logSave = save;
    logPost = post;
    logPostDialog = postDialog.isEmpty() ? post : postDialog;
    logUnpost = unpost;
}

QString DocumentKind::partnerTable() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("jxc_ghsxx");
    case DocPartner::Customer: return QStringLiteral("jxc_khxx");
    case DocPartner::Department: return QStringLiteral("jxc_dept");
    case DocPartner::None: break;
    }
    return QString();
}

QString DocumentKind::partnerCodeColumn() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("ghs_sn");
    case DocPartner::Customer: return QStringLiteral("kh_sn");
    case DocPartner::Department: return QStringLiteral("de_sn");
    case DocPartner::None: break;
    }
    return QString();
}

QString DocumentKind::partnerNameColumn() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("ghs_name");
    case DocPartner::Customer: return QStringLiteral("kh_name");
    case DocPartner::Department: return QStringLiteral("de_name");
    case DocPartner::None: break;
    }
    return QString();
}

const QList<const DocumentKind *> &documentKinds()
{
    return table().pointers;
}

const DocumentKind *findDocumentKind(const QString &codeOrName)
{
    for (const DocumentKind *k : documentKinds())
        if (k->code.compare(codeOrName, Qt::CaseInsensitive) == 0)
            return k;
    return nullptr;
}

const DocumentKind *documentKindOfNumber(const QString &number)
{
    return number.size() < 2 ? nullptr : findDocumentKind(number.left(2));
}
