/*
 * Supplies the fixed table names, column names, texts and right position for each side of the
 * partner code, and checks the right that belongs to a side.
 */
#include "PartnerKind.h"

#include "users/Rights.h"

const PartnerTraits &partnerTraits(PartnerKind kind)
{
    // Filled by position in the field order of PartnerTraits. Most neighbours are strings, so the
    // compiler would not notice two swapped entries. Being static, the row outlives the call and
    // references to it stay valid.
    static const PartnerTraits supplier{
        PartnerKind::Supplier,
        QStringLiteral("jxc_ghsxx"),
        QStringLiteral("ghs_"),
        QStringLiteral("jxc_ghstype"),
        QStringLiteral("gt_name"),
        QStringLiteral("ghs"),
        QStringLiteral("YF"),
        QStringLiteral("供货商名称"),
        QStringLiteral("供货商类型"),
        QStringLiteral("供货商名称必须填写！"),
        QStringLiteral("供货商已经存在！"),
        QStringLiteral("该供货商已发生过业务，不能删除！"),
        QStringLiteral("该供货商为系统内置供货商，不能删除！"),
        QStringLiteral("供货商管理！"),
        2,
        true,
    };
    static const PartnerTraits customer{
        PartnerKind::Customer,
        QStringLiteral("jxc_khxx"),
        QStringLiteral("kh_"),
        QStringLiteral("jxc_khtype"),
        QStringLiteral("kt_name"),
        QStringLiteral("kh"),
        QStringLiteral("YS"),
        QStringLiteral("客户名称"),
        QStringLiteral("客户类型"),
        QStringLiteral("客户名称必须填写！"),
        QStringLiteral("客户已经存在！"),
        QStringLiteral("该客户已发生过业务，不能删除！"),
        QStringLiteral("该客户为系统内置客户，不能删除！"),
        QStringLiteral("客户管理！"),
        3,
        false,
    };
    return kind == PartnerKind::Supplier ? supplier : customer;
}

void requirePartnerRight(Context &ctx, PartnerKind kind)
{
    const PartnerTraits &t = partnerTraits(kind);
    // For a customer this asks for position 3 of qtcz, with the customer row's rightText for the
    // refusal.
    requireRight(ctx, QStringLiteral("qtcz"), {t.rightPosition}, t.rightText);
}
