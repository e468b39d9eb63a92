/*
 * Defines which permissions exist, converts them between the check tree and the stored strings of
 * "1" and "0", and refuses callers whose role lacks one. The table in groupDefs is the common
 * source: the column list, the tree and the strings written back follow its order. The gates at
 * the end name their permission by column and position, so they depend on that order too.
 */
#include "Rights.h"

#include "core/Comm.h"
#include "core/Context.h"
#include "core/Errors.h"

using namespace Qt::StringLiterals;

namespace {

struct GroupDef
{
    QString column;
    QString caption;
    QStringList items;
};

// The role window's tree: item n of a group is position n of its string.
const QList<GroupDef> &groupDefs()
{
    // The order is the storage format. Moving or inserting an item shifts the meaning of strings
    // already saved and of positions used in code: Gate::operators asks for qtcz 6, which is
    // "操作员设置" here. "商品库存查询" stands in five groups, each time as a separate permission.
    static const QList<GroupDef> defs = {
        {u"cggl"_s, u"入库管理"_s,
         {u"采购入库录入"_s, u"采购入库审核"_s, u"采购退货录入"_s, u"采购退货审核"_s, u"生产入库录入"_s, u"生产入库审核"_s, u"次品返工录入"_s, u"次品返工审核"_s, u"入库统计"_s, u"退货统计"_s, u"商品库存查询"_s}},
        {u"xsgl"_s, u"出库管理"_s,
         {u"商品销售录入"_s, u"商品销售审核"_s, u"顾客退货录入"_s, u"顾客退货审核"_s, u"部门领用录入"_s, u"部门领用审核"_s, u"部门退回录入"_s, u"部门退回审核"_s, u"出库统计"_s, u"退库统计"_s, u"商品库存查询"_s}},
        {u"kcgl"_s, u"库存管理"_s,
         {u"库存盘点录入"_s, u"库存盘点审核"_s, u"商品库存查询"_s, u"库存报警"_s}},
        {u"tjgl"_s, u"统计报表"_s,
         {u"进销存明细表"_s, u"进销存汇总表"_s, u"收货对帐单"_s, u"发货对帐单"_s, u"发货成本统计"_s, u"销售毛利统计"_s, u"商品库存查询"_s}},
        {u"wlzk"_s, u"往来帐款"_s,
         {u"应收登记"_s, u"收款登记"_s, u"应收帐表"_s, u"应付登记"_s, u"付款登记"_s, u"应付帐表"_s, u"商品库存查询"_s}},
        {u"qtcz"_s, u"其它操作"_s,
         {u"商品管理"_s, u"供货商设置"_s, u"客户设置"_s, u"部门管理"_s, u"系统设置"_s, u"操作员设置"_s, u"角色管理"_s, u"帐套管理"_s, u"报表设计"_s, u"备份/恢复数据库"_s, u"数据清理"_s, u"年终结算"_s, u"显示商品成本价"_s}},
    };
    return defs;
}

} // namespace

const QStringList &rightsColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const GroupDef &g : groupDefs())
            c << g.column;
        return c;
    }();
    return columns;
}

bool rightGranted(const QString &rightsText, int position)
{
    // With "101", positions 1 and 3 are granted. Positions 0 and 4 fail the range test before at()
    // is reached, so a string shorter than its group denies the rest.
    return position >= 1 && position <= rightsText.size() && rightsText.at(position - 1) == u'1';
}

RightsTree rightsTree(const RoleRights &rights)
{
    RightsTree tree;
    for (const GroupDef &def : groupDefs()) {
        RightGroup group{def.column, def.caption, {}};
        // A column absent from rights gives an empty text and so a cleared group; the default
        // argument yields a blank tree this way.
        const QString text = rights.value(def.column);
        for (int i = 0; i < def.items.size(); ++i)
            group.items.append({def.items.at(i), def.column, i + 1, rightGranted(text, i + 1)});
        tree.append(group);
    }
    return tree;
}

void setAllChecked(RightsTree &tree, bool checked)
{
    for (RightGroup &group : tree)
        for (RightItem &item : group.items)
            item.checked = checked;
}

RoleRights rightsStrings(const RightsTree &tree)
{
    RoleRights rights;
    for (const RightGroup &group : tree) {
        QString text;
        for (const RightItem &item : group.items)
            text += item.checked ? u'1' : u'0';
        rights.insert(group.column, text);
    }
    return rights;
}

QString noRightText(const QString &functionText)
{
    return u"您没有权限进行"_s + functionText;
}

void requireAnyRight(Context &ctx, std::initializer_list<RightRef> rights, const QString &functionText)
{
    // One granted right is enough and ends the check; an empty list refuses.
    for (const RightRef &r : rights)
        if (getRoleRights(ctx, r.column, r.position))
            return;
    throw Refusal(noRightText(functionText));
}

void requireRight(Context &ctx, const QString &column, std::initializer_list<int> positions,
                  const QString &functionText)
{
    for (int p : positions)
        if (getRoleRights(ctx, column, p))
            return;
    throw Refusal(noRightText(functionText));
}

namespace Gate {

void operators(Context &ctx)
{
    requireRight(ctx, u"qtcz"_s, {6}, u"操作员设置！"_s);
}

void roles(Context &ctx)
{
    requireRight(ctx, u"qtcz"_s, {7}, u"角色管理！"_s);
}

} // namespace Gate
