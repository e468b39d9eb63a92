#include "DocWindowTexts.h"

#include "documents/DocumentKind.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kGenericSave =
    u"单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！"_s;
const QString kDeleteGoods = u"您确定要删除当前选中的商品吗！"_s;

DocWindowTexts purchaseReceipt()
{
    DocWindowTexts t;
    t.windowName = u"TF_Cgjh"_s;
    t.tabs = {u"采购入库"_s, u"待审核采购单"_s, u"采购入库查询"_s};
    t.dateLabel = u"入库日期："_s;
    t.partnerLabel = u"供货商："_s;
    t.addGoodsButton = u"老商品添加(F2)"_s;
    t.newGoodsButton = true;
    t.importButton = true;
    t.amountLabel = u"应付金额："_s;
    t.paidLabel = u"实付金额："_s;
    t.settlementBox = true;
    t.lineDialogCaption = u"商品信息(采购进货)"_s;
    t.priceLabel = u"参考进价："_s;
    t.purchaseHistory = true;
    t.pickerCaption = u"增加商品(采购进货)"_s;
    t.pendingExplanation = {u"“待审核”的采购单只有变成“已审核”状态后，"_s,
                            u"才能使库存量、账务等信息发生变化。“已审核”状态"_s,
                            u"的单据不允许再修改，“待审核”的允许修改。"_s};
    t.saveQuestion =
        u"单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！"_s;
    t.deleteLineQuestion = kDeleteGoods;
    return t;
}

DocWindowTexts purchaseReturn()
{
    DocWindowTexts t = purchaseReceipt();
    t.windowName = u"TF_Cgth"_s;
    t.tabs = {u"采购退货"_s, u"退货审核"_s, u"退货查询"_s};
    t.dateLabel = u"退货日期："_s;
    t.addGoodsButton = u"添加商品(F2)"_s;
    t.newGoodsButton = false;
    t.importButton = false;
    t.amountLabel = u"应收金额："_s;
    t.paidLabel = u"实收金额："_s;
    t.settlementBox = false;
    t.fixedSettlement = u"余款记入应付帐款"_s;
    t.lineDialogCaption = u"商品信息(采购退货)"_s;
    t.priceLabel = u"退货单价："_s;
    t.pickerCaption = u"增加商品(采购退货)"_s;
    t.saveQuestion = kGenericSave;
    t.partnerLockedWithLines = true;
    t.partnerNeededToAdd = true;
    return t;
}

DocWindowTexts production(bool receipt)
{
    DocWindowTexts t;
    t.windowName = receipt ? u"TF_Scrk"_s : u"TF_Sctk"_s;
    t.tabs = receipt ? QStringList{u"生产入库单"_s, u"待审核入库单"_s, u"生产入库查询"_s}
                     : QStringList{u"次品返工"_s, u"待审核单据"_s, u"次品返工查询"_s};
    t.title = receipt ? u"生产入库"_s : u"次品返工"_s;
    t.dateLabel = u"开单日期："_s;
    t.partnerLabel = u"生产部门："_s;
    t.addGoodsButton = u"产品添加(F2)"_s;
    t.amountLabel = u"总金额："_s;
    t.lineDialogCaption = receipt ? u"生产入库商品设置"_s : u"生产退库商品设置"_s;
    t.priceLabel = u"成本价："_s;
    t.pickerCaption = u"添加商品"_s;
    t.pendingExplanation = {u"“待审核”的入库单只有变成“已审核”状态后，"_s,
                            u"才会使库存量、帐务等信息发生变化。“已审核”状态的单据"_s,
                            u"不允许再修改，“待审核”的单据允许修改"_s};
    t.saveQuestion = kGenericSave;
    t.deleteLineQuestion = u"您确定要删除当前选中的产品吗！"_s;
    return t;
}

DocWindowTexts neutral(const DocumentKind &kind)
{
    DocWindowTexts t;
    t.windowName = u"TF_Doc_"_s + kind.code;
    t.tabs = {kind.caption, u"待审核单据"_s, kind.caption + u"查询"_s};
    t.dateLabel = u"开单日期："_s;
    t.partnerLabel = kind.partner == DocPartner::Customer ? u"客户："_s : u"部门："_s;
    t.addGoodsButton = u"添加商品(F2)"_s;
    t.amountLabel = u"总金额："_s;
    if (kind.hasAccount())
        t.paidLabel = u"实收金额："_s;
    t.lineDialogCaption = u"商品信息"_s;
    t.priceLabel = u"单价："_s;
    t.pickerCaption = u"添加商品"_s;
    t.saveQuestion = kGenericSave;
    t.deleteLineQuestion = kDeleteGoods;
    return t;
}

} // namespace

const DocWindowTexts &docWindowTexts(const DocumentKind &kind)
{
    static QHash<QString, DocWindowTexts> texts;
    auto it = texts.find(kind.code);
    if (it != texts.end())
        return *it;
    DocWindowTexts t;
    if (kind.code == u"CJ"_s)
        t = purchaseReceipt();
    else if (kind.code == u"CT"_s)
        t = purchaseReturn();
    else if (kind.code == u"SC"_s)
        t = production(true);
    else if (kind.code == u"ST"_s)
        t = production(false);
    else
        t = neutral(kind);
    return *texts.insert(kind.code, t);
}
