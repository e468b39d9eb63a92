/*
 * Builds the captions, questions and control switches of a document window, one builder function
 * for each sort of document. docWindowTexts() chooses the builder by the kind's family and its
 * return flag, and keeps the result in a hash under the kind's code. A builder sets just the
 * fields its windows need; the rest keep the struct's defaults, and an empty label or a false flag
 * there means the window goes without that control. DocumentWindow reads the same fields to decide
 * which keys and panels it has, so changing a text here can also switch behaviour on or off.
 */
#include "DocWindowTexts.h"

#include "documents/DocumentKind.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The line breaks belong to the question and fall inside its sentences, so a change of wording has
// to place them anew.
const QString kGenericSave =
    u"单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！"_s;
const QString kDeleteGoods = u"您确定要删除当前选中的商品吗！"_s;

// Also the starting point of purchaseReturn(): a field set here reaches the purchase return window
// too, unless that function overwrites it.
DocWindowTexts purchaseReceipt()
{
    DocWindowTexts t;
    t.windowName = u"TF_Cgjh"_s;
    // The order is fixed as entry, pending, query; the window takes the captions by position.
    t.tabs = {u"采购入库"_s, u"待审核采购单"_s, u"采购入库查询"_s};
    t.dateLabel = u"入库日期："_s;
    t.partnerLabel = u"供货商："_s;
    t.addGoodsButton = u"老商品添加(F2)"_s;
    // Besides the button, this flag lets F9 add new goods on the entry tab.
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
    // Worded for this window: it names the pending tab by its own caption, where kGenericSave
    // speaks of pending documents in general.
    t.saveQuestion =
        u"单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！"_s;
    t.deleteLineQuestion = kDeleteGoods;
    t.pickerSearchLabel = u"查找供货商(F2)："_s;
    // F8 in the partner picker works only while this text is not empty.
    t.pickerAddButton = u"添加供货商(F8)"_s;
    t.importCaption = u"单据导入"_s;
    // The order is add, modify, delete. The letter after the ampersand is the menu key, so it must
    // differ within one menu.
    t.entryMenu = {u"新增商品(&U)"_s, u"修改商品(&V)"_s, u"删除商品(&W)"_s};
    t.settlementList = u"cg"_s;
    t.pendingKeyLabel = u"请输入单据相关信息进行查询："_s;
    t.pendingPartnerLabel = u"供货商名称："_s;
    // Makes the window create its filter panel; without the flag there is no such panel at all.
    t.partnerFilterPanel = true;
    t.queryDateLabel = u"查询时间："_s;
    t.queryPartnerLabel = u"供货商名称："_s;
    t.postingPartnerLabel = u"供  货  商："_s;
    t.postingAmountLabel = u"应付金额："_s;
    t.postingPaidLabel = u"实付金额："_s;
    return t;
}

DocWindowTexts purchaseReturn()
{
    // Starts from a full copy of the receipt's texts, so what is not touched below carries over,
    // such as the partner label, the purchase history, the delete question and the pending
    // explanation.
    DocWindowTexts t = purchaseReceipt();
    t.windowName = u"TF_Cgth"_s;
    t.tabs = {u"采购退货"_s, u"退货审核"_s, u"退货查询"_s};
    t.dateLabel = u"退货日期："_s;
    t.addGoodsButton = u"添加商品(F2)"_s;
    t.newGoodsButton = false;
    t.importButton = false;
    t.amountLabel = u"应收金额："_s;
    t.paidLabel = u"实收金额："_s;
    // Goes with the next line: the fixed text takes the place of the settlement box, so the two
    // have to change together.
    t.settlementBox = false;
    t.fixedSettlement = u"余款记入应付帐款"_s;
    t.lineDialogCaption = u"商品信息(采购退货)"_s;
    t.priceLabel = u"退货单价："_s;
    t.pickerCaption = u"增加商品(采购退货)"_s;
    t.saveQuestion = kGenericSave;
    // The lines of a return belong to one partner, so the partner is needed before goods are added
    // and stays locked while lines exist.
    t.partnerLockedWithLines = true;
    t.partnerNeededToAdd = true;
    // Must be cleared, not just left out, since the copied receipt texts have a caption here;
    // empty, it also turns F8 off.
    t.pickerAddButton.clear();
    t.entryMenu = {u"增加商品(&V)"_s, u"修改商品(&W)"_s, u"删除商品(&X)"_s};
    t.pendingPartnerLabel = u"供货商信息："_s;
    t.partnerFilterPanel = false;
    t.queryDateLabel = u"开单日期："_s;
    // The separate partner field gives way to the one keyword field captioned below, which matches
    // partner or number.
    t.queryPartnerLabel.clear();
    t.queryEitherLabel = u"供货商/单据号："_s;
    return t;
}

// Serves both directions: true gives the production receipt, false the return of defective goods.
// The paid label stays empty for both, so neither has a paid field.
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
    t.entryMenu = {u"增加商品(&V)"_s, u"修改商品(&W)"_s, u"删除商品(&X)"_s};
    t.pendingKeyLabel = u"请输入单据相关信息进行查询："_s;
    t.queryDateLabel = u"查询日期："_s;
    t.queryKeyLabel = u"单据编号信息："_s;
    t.queryDepartmentLabel = u"部门："_s;
    t.summaryFirst = true;
    return t;
}

// The pending tab's explanation of the kinds that move only stock.
const QStringList kStockExplanation{u"“待审核”的入库单只有变成“已审核”状态后，"_s,
                                    u"才会使库存量、帐务等信息发生变化。“已审核”状态的单据"_s,
                                    u"不允许再修改，“待审核”的单据允许修改"_s};

// Built from empty texts and not shared with salesReturn(), so a caption changed here does not
// reach the sales return.
DocWindowTexts sale()
{
    DocWindowTexts t;
    t.windowName = u"TF_Spxs"_s;
    t.tabs = {u"商品销售"_s, u"待审核销售单"_s, u"商品销售查询"_s};
    t.title = u"商品销售"_s;
    t.dateLabel = u"出货日期："_s;
    t.partnerLabel = u"客户名称："_s;
    t.addGoodsButton = u"商品添加(F2)"_s;
    // A text here also binds F3; the kinds that leave it empty have no F3 key.
    t.kitButton = u"材料套料出库(F3)"_s;
    t.saveKeyOnEveryTab = true;
    t.importButton = true;
    t.importCaption = u"单据导入"_s;
    t.amountLabel = u"应收金额："_s;
    t.paidLabel = u"实收金额："_s;
    t.settlementBox = true;
    t.settlementList = u"xs"_s;
    t.lineDialogCaption = u"商品信息(商品销售)"_s;
    t.priceLabel = u"参考售价："_s;
    t.pickerCaption = u"增加商品(商品销售)"_s;
    t.pendingExplanation = {u"说明："_s, u"“待审核”的销售单不会使库存减少，"_s,
                            u"不影响帐务，且允许修改。“已审核”的单据会影响"_s, u"帐务，且不允许修改。"_s};
    t.saveQuestion = kGenericSave;
    t.deleteLineQuestion = kDeleteGoods;
    t.pickerSearchLabel = u"查找客户(F2)："_s;
    t.pickerAddButton = u"添加客户(F8)"_s;
    t.entryMenu = {u"增加商品(&T)"_s, u"修改商品(&U)"_s, u"删除商品(&V)"_s};
    t.pendingKeyLabel = u"请输入单据相关信息进行查询："_s;
    t.pendingPartnerLabel = u"客户名称："_s;
    t.partnerFilterPanel = true;
    t.queryDateLabel = u"查询时间："_s;
    t.summaryFirst = true;
    t.queryPartnerLabel = u"客户名称："_s;
    t.postingPartnerLabel = u"客户名称："_s;
    t.postingAmountLabel = u"应收金额："_s;
    t.postingPaidLabel = u"实收金额："_s;
    return t;
}

// Shares no base with sale(). The add button of the partner picker is left empty, so F8 does
// nothing in this window, and without a filter panel flag its partner is searched through the
// combined keyword field.
DocWindowTexts salesReturn()
{
    DocWindowTexts t;
    t.windowName = u"TF_Xsth"_s;
    t.tabs = {u"销售退货"_s, u"待审核退货单"_s, u"退货查询"_s};
    t.title = u"顾客退货"_s;
    t.dateLabel = u"收货日期："_s;
    t.partnerLabel = u"客户名称："_s;
    t.addGoodsButton = u"添加商品(F2)"_s;
    t.amountLabel = u"应收金额："_s;
    t.paidLabel = u"实收金额："_s;
    t.fixedSettlement = u"余款记入应收帐款"_s;
    t.lineDialogCaption = u"商品信息(销售退货)"_s;
    t.priceLabel = u"退货单价："_s;
    t.pickerCaption = u"增加商品(销售退货)"_s;
    t.pendingExplanation = {u"说明："_s, u"“待审核”的采购单只有变成“已审核”状态后，"_s,
                            u"才能使库存量、账务等信息发生变化。“已审核”状态"_s,
                            u"的单据不允许再修改，“待审核”的允许修改。"_s};
    t.saveQuestion = kGenericSave;
    t.deleteLineQuestion = kDeleteGoods;
    t.partnerLockedWithLines = true;
    t.partnerNeededToAdd = true;
    t.pickerSearchLabel = u"查找客户(F2)："_s;
    t.entryMenu = {u"增加商品(&V)"_s, u"修改商品(&W)"_s, u"删除商品(&X)"_s};
    t.pendingKeyLabel = u"请输入单据相关信息进行查询："_s;
    t.pendingPartnerLabel = u"客户/单据号："_s;
    t.queryDateLabel = u"开单日期："_s;
    t.summaryFirst = true;
    t.queryEitherLabel = u"客户/单据号："_s;
    return t;
}

// True gives the requisition, false the return to stock. They differ in captions and in the kit
// issue; the key, total and query settings are common to both.
DocWindowTexts department(bool requisition)
{
    DocWindowTexts t;
    t.windowName = requisition ? u"TF_Bmly"_s : u"TF_Bmth"_s;
    t.tabs = requisition ? QStringList{u"部门领用单"_s, u"待审核领用单"_s, u"部门领用查询"_s}
                         : QStringList{u"部门退回单"_s, u"待审核退回单"_s, u"部门退回查询"_s};
    t.title = requisition ? u"部门领用"_s : u"部门退回"_s;
    t.dateLabel = u"开单日期："_s;
    t.partnerLabel = u"领用部门："_s;
    t.addGoodsButton = requisition ? u"领用商品添加(F2)"_s : u"退回商品添加(F2)"_s;
    // Left empty for the return, which therefore gets neither the button nor F3.
    if (requisition)
        t.kitButton = u"材料套料领用(F3)"_s;
    t.saveKeyOnEveryTab = true;
    t.amountLabel = u"总金额："_s;
    t.editableTotal = true;
    t.lineDialogCaption = requisition ? u"领用商品设置"_s : u"退回商品设置"_s;
    t.priceLabel = u"成本价："_s;
    t.pickerCaption = requisition ? u"领用商品添加"_s : u"退回商品添加"_s;
    // The shared explanation has three lines; with the heading put in front the tab receives four.
    t.pendingExplanation = QStringList{u"说明："_s} + kStockExplanation;
    t.saveQuestion = kGenericSave;
    t.deleteLineQuestion = u"您确定要删除当前选中的产品吗！"_s;
    t.entryMenu = {u"增加商品(&V)"_s, u"修改商品(&W)"_s, u"删除商品(&X)"_s};
    t.pendingKeyLabel = u"请输入单据相关信息进行查询："_s;
    t.queryDateLabel = u"查询日期："_s;
    t.queryKeyLabel = u"单据编号信息："_s;
    t.queryKeyGoodsLabel = u"商品名称编号："_s;
    t.summaryFirst = true;
    t.queryDepartmentLabel = u"领用部门："_s;
    return t;
}

// A count has no partner and no money, so the partner, amount and paid labels stay empty and the
// two quantity totals stand in their place.
DocWindowTexts stockCount()
{
    DocWindowTexts t;
    t.windowName = u"TF_Kcpd"_s;
    t.tabs = {u"库存盘点单"_s, u"待审核盘点单"_s, u"库存盘点查询"_s};
    t.title = u"库存盘点"_s;
    t.dateLabel = u"开单日期："_s;
    t.addGoodsButton = u"产品添加(F2)"_s;
    t.importButton = true;
    t.importCaption = u"盘点数据导入"_s;
    t.bookTotalLabel = u"库存数量："_s;
    t.countedTotalLabel = u"盘点数量："_s;
    t.lineDialogCaption = u"盘点商品设置"_s;
    // The price label of the line dialog carries the book quantity here, as a count line has no
    // price to show.
    t.priceLabel = u"库存数量："_s;
    t.pickerCaption = u"盘点商品添加"_s;
    t.pendingExplanation = {u"说明："_s, u"“待审核”的盘点单只有变成“已审核”状态后，"_s,
                            u"才会使库存量发生变化。“已审核”状态的单"_s, u"据不允许再修改，“待审核”的单据允许修改"_s};
    t.saveQuestion = kGenericSave;
    t.deleteLineQuestion = kDeleteGoods;
    t.entryMenu = {u"增加商品(&V)"_s, u"修改商品(&W)"_s, u"删除商品(&X)"_s};
    t.pendingKeyLabel = u"单据编号："_s;
    t.queryDateLabel = u"查询日期："_s;
    t.queryKeyLabel = u"单据编号信息："_s;
    t.queryKeyGoodsLabel = u"商品名称编号："_s;
    t.goodsView = false;
    return t;
}

} // namespace

// The first call for a code builds the texts and later calls return the stored entry, so two kinds
// must not share a code. The reference points into the hash, where an insert for another code may
// move the entries: read it at once rather than storing it. The hash has no lock, so calls belong
// on one thread.
const DocWindowTexts &docWindowTexts(const DocumentKind &kind)
{
    static QHash<QString, DocWindowTexts> texts;
    auto it = texts.find(kind.code);
    if (it != texts.end())
        return *it;
    DocWindowTexts t;
    switch (kind.family) {
    case DocFamily::Purchase: t = kind.isReturn ? purchaseReturn() : purchaseReceipt(); break;
    case DocFamily::Sale: t = kind.isReturn ? salesReturn() : sale(); break;
    // The builder asks for the forward direction, hence the negation: a return passes false.
    case DocFamily::Production: t = production(!kind.isReturn); break;
    case DocFamily::Department: t = department(!kind.isReturn); break;
    case DocFamily::Count: t = stockCount(); break;
    }
    // A family without a case above would be stored here with the default, empty texts.
    return *texts.insert(kind.code, t);
}
