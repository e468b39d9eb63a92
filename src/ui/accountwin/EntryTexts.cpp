/*
 * Holds the wording of the four entry windows in one table and derives each grid's columns from
 * it. A kind picks its table row, and its ledger type decides between customer and supplier, which
 * in turn gives the heading of the partner column.
 */
#include "EntryTexts.h"


using namespace Qt::StringLiterals;

const EntryTexts &entryTexts(EntryKind kind)
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The rows must stand in the order of EntryKind's values, because the kind itself is
    // the index.
    static const EntryTexts texts[] = {
        {u"TF_Yskdj"_s, u"TF_Yskdj_Sele"_s, u"增加应收款"_s, u"修改应收款"_s, u"您确定要删除该应收款信息吗！"_s,
         u"应收金额"_s, QString(), u"客户信息"_s, u"应收金额："_s, u"应收金额："_s, u"应收款登记表"_s},
        {u"TF_Ysksk"_s, u"TF_Ysksk_Sele"_s, u"增加收款"_s, u"修改收款"_s, u"您确定要删除该应收款信息吗！"_s,
         u"收款金额"_s, u"收款方式"_s, u"客户信息"_s, u"应收金额："_s, u"收款金额："_s, u"收款登记表"_s},
        {u"TF_Yfkdj"_s, u"TF_Yfkdj_Sele"_s, u"增加应付款"_s, u"修改应付款"_s, u"您确定要删除该应付款信息吗！"_s,
         u"应付金额"_s, QString(), u"供货商信息"_s, u"应付金额："_s, u"应付金额："_s, u"应付款登记表"_s},
        {u"TF_Yfkfk"_s, u"TF_Yfkfk_Sele"_s, u"增加付款"_s, u"修改付款"_s, u"您确定要删除该付款信息吗！"_s,
         u"付款金额"_s, u"付款方式"_s, u"供货商信息"_s, u"应付金额："_s, u"付收金额："_s, u"付款登记表"_s},
    };
    return texts[int(kind)];
}

QList<ViewColumn> entryColumns(EntryKind kind)
{
    const EntryTexts &t = entryTexts(kind);
    QList<ViewColumn> columns{{u"number"_s, u"单据编号"_s},
                              {u"date"_s, u"开单日期"_s, ViewValue::Date},
                              {u"partnerName"_s, partnerTraits(entryPartnerKind(kind)).nameLabel},
                              {u"amount"_s, t.amountHeading, ViewValue::Money, true, false}};
    if (!t.payHeading.isEmpty())
        columns.append({u"payMark"_s, t.payHeading});
    columns.append({{u"operatorName"_s, u"操作员"_s}, {u"note"_s, u"备注"_s}});
    return columns;
}

PartnerKind entryPartnerKind(EntryKind kind)
{
    return entryKindTraits(kind).ledgerType == u"kh"_s ? PartnerKind::Customer : PartnerKind::Supplier;
}
