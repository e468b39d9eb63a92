/*
 * Holds the main window's menu as constant tables, linked by button object names. A shortcut is
 * resolved through its actsAs name, which mainMenuEntry() then turns into the row with the window
 * and the permission. Each table is a static local, built on the first call and kept until the
 * program ends, so callers may hold on to the references and pointers they get.
 */
#include "TF_MainFormMenu.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The button name is the only key. Window names repeat: TF_Kccx is opened from groups 1 to 5,
// under a different permission column in each, and TF_Fhdzd from two buttons of group 4, which set
// the caption to tell its two uses apart. The group must be read from its field and not from the
// name, since the rows of group 5 are called btn_Menu8.
const QList<MainMenuEntry> &mainMenuEntries()
{
    // Values are given by position in the order of the struct's fields, so swapping the two flags
    // at the end would still compile. Positions count anew in each permission column, and a number
    // used twice in a column would tie two buttons to one right. In the first row, position 1 or 2
    // of cggl grants the button; otherwise the refusal reads "您没有权限进行采购入库！". Rows follow the
    // display order, not the numbers in the names: in group 1, Btn5 and Btn4 come before Btn3.
    static const QList<MainMenuEntry> entries = {
    {u"btn_Menu1_Btn1"_s, 1, u"TF_Cgjh"_s, u"采购入库"_s, u"cggl"_s, {1, 2}, u"采购入库！"_s, false, false},
    {u"btn_Menu1_Btn2"_s, 1, u"TF_Cgth"_s, u"采购退货"_s, u"cggl"_s, {3, 4}, u"采购退货！"_s, false, false},
    {u"btn_Menu1_Btn5"_s, 1, u"TF_Scrk"_s, u"生产入库"_s, u"cggl"_s, {5, 6}, u"生产入库！"_s, false, false},
    {u"btn_Menu1_Btn4"_s, 1, u"TF_Sctk"_s, u"次品返工"_s, u"cggl"_s, {7, 8}, u"次品返工！"_s, false, false},
    {u"btn_Menu1_Btn3"_s, 1, u"TF_Rktj"_s, u"入库统计表"_s, u"cggl"_s, {9}, u"入库统计！"_s, false, false},
    {u"btn_Menu1_Btn6"_s, 1, u"TF_Rkthtj"_s, u"退货统计表"_s, u"cggl"_s, {10}, u"退货统计！"_s, false, false},
    {u"img_Menu1_Cangku"_s, 1, u"TF_Kccx"_s, u"库存查询"_s, u"cggl"_s, {11}, u"商品库存查询！"_s, true, false},
    {u"btn_Menu2_Btn1"_s, 2, u"TF_Spxs"_s, u"商品销售"_s, u"xsgl"_s, {1, 2}, u"商品销售！"_s, false, false},
    {u"btn_Menu2_Btn4"_s, 2, u"TF_Xsth"_s, u"顾客退货"_s, u"xsgl"_s, {3, 4}, u"顾客退货！"_s, false, false},
    {u"btn_Menu2_Btn5"_s, 2, u"TF_Bmly"_s, u"部门领用"_s, u"xsgl"_s, {5, 6}, u"部门领用！"_s, false, false},
    {u"btn_Menu2_Btn2"_s, 2, u"TF_Bmth"_s, u"部门退回"_s, u"xsgl"_s, {7, 8}, u"部门退回！"_s, false, false},
    {u"btn_Menu2_Btn6"_s, 2, u"TF_Cktj"_s, u"出库统计表"_s, u"xsgl"_s, {9}, u"出库统计！"_s, false, false},
    {u"btn_Menu2_Btn7"_s, 2, u"TF_Cktktj"_s, u"退库统计表"_s, u"xsgl"_s, {10}, u"退库统计！"_s, false, false},
    {u"img_Menu2_Cangku"_s, 2, u"TF_Kccx"_s, u"库存查询"_s, u"xsgl"_s, {11}, u"商品库存查询！"_s, true, false},
    {u"btn_Menu3_Btn4"_s, 3, u"TF_Kcpd"_s, u"库存盘点"_s, u"kcgl"_s, {1, 2}, u"库存盘点录入！"_s, false, false},
    {u"img_Menu3_Cangku"_s, 3, u"TF_Kccx"_s, u"库存查询"_s, u"kcgl"_s, {3}, u"商品库存查询！"_s, false, false},
    {u"btn_Menu3_Btn6"_s, 3, u"TF_Kcbj"_s, u"库存报警"_s, u"kcgl"_s, {4}, u"库存报警！"_s, false, false},
    {u"btn_Menu4_Btn1"_s, 4, u"TF_Jxcmx"_s, u"进销存明细表"_s, u"tjgl"_s, {1}, u"进销存明细表！"_s, false, false},
    {u"btn_Menu4_Btn2"_s, 4, u"TF_Jxchz"_s, u"进销存汇总表"_s, u"tjgl"_s, {2}, u"进销存汇总表！"_s, false, false},
    {u"btn_Menu4_Btn3"_s, 4, u"TF_Shdzd"_s, u"收货对帐单"_s, u"tjgl"_s, {3}, u"收货对帐单！"_s, false, false},
    {u"btn_Menu4_Btn4"_s, 4, u"TF_Fhdzd"_s, u"发货对帐单"_s, u"tjgl"_s, {4}, u"发货对帐单！"_s, false, true},
    {u"btn_Menu4_Btn5"_s, 4, u"TF_Fhdzd"_s, u"发货成本统计"_s, u"tjgl"_s, {5}, u"发货成本统计！"_s, false, true},
    {u"btn_Menu4_Btn6"_s, 4, u"TF_Xsmltj"_s, u"销售毛利统计表"_s, u"tjgl"_s, {6}, u"销售毛利统计！"_s, false, false},
    {u"img_Menu4_Cangku"_s, 4, u"TF_Kccx"_s, u"库存查询"_s, u"tjgl"_s, {7}, u"商品库存查询！"_s, true, false},
    {u"btn_Menu8_Btn1"_s, 5, u"TF_Yskdj"_s, u"应收款登记"_s, u"wlzk"_s, {1}, u"应收登记！"_s, false, false},
    {u"btn_Menu8_Btn2"_s, 5, u"TF_Ysksk"_s, u"收款登记"_s, u"wlzk"_s, {2}, u"收款登记！"_s, false, false},
    {u"btn_Menu8_Btn3"_s, 5, u"TF_Yskgl"_s, u"应收款管理"_s, u"wlzk"_s, {3}, u"应收帐表！"_s, false, false},
    {u"btn_Menu8_Btn4"_s, 5, u"TF_Yfkdj"_s, u"应付款登记"_s, u"wlzk"_s, {4}, u"应付登记！"_s, false, false},
    {u"btn_Menu8_Btn5"_s, 5, u"TF_Yfkfk"_s, u"付款登记"_s, u"wlzk"_s, {5}, u"付款登记！"_s, false, false},
    {u"btn_Menu8_Btn6"_s, 5, u"TF_Yfkgl"_s, u"应付款管理"_s, u"wlzk"_s, {6}, u"应付帐表！"_s, false, false},
    {u"img_Menu8_Cangku"_s, 5, u"TF_Kccx"_s, u"库存查询"_s, u"wlzk"_s, {7}, u"商品库存查询！"_s, true, false},
    {u"btn_Menu6_Btn1"_s, 6, u"TF_Spxxgl"_s, u"配件信息管理"_s, u"qtcz"_s, {1}, u"商品信息管理！"_s, false, false},
    {u"btn_Menu6_Btn2"_s, 6, u"TF_Ghsgl"_s, u"供货商信息"_s, u"qtcz"_s, {2}, u"供货商管理！"_s, false, false},
    {u"btn_Menu6_Btn3"_s, 6, u"TF_Khgl"_s, u"客户信息"_s, u"qtcz"_s, {3}, u"客户管理！"_s, false, false},
    {u"btn_Menu6_Btn4"_s, 6, u"TF_Dept"_s, u"部门管理"_s, u"qtcz"_s, {4}, u"部门管理！"_s, false, false},
    {u"btn_Menu6_Btn5"_s, 6, u"TF_Xtcs"_s, u"系统设置"_s, u"qtcz"_s, {5}, u"系统设置！"_s, false, false},
    {u"btn_Menu6_Btn6"_s, 6, u"TF_Admin"_s, u"操作员设置"_s, u"qtcz"_s, {6}, u"操作员设置！"_s, false, false},
    {u"btn_Menu6_Btn7"_s, 6, u"TF_Role"_s, u"角色管理"_s, u"qtcz"_s, {7}, u"角色管理！"_s, false, false},
    {u"btn_Menu6_Btn8"_s, 6, u"TF_Ztgl"_s, u"帐套管理"_s, u"qtcz"_s, {8}, u"帐套管理！"_s, false, false},
    {u"btn_Menu6_Btn9"_s, 6, u"TF_Bbsj"_s, u"报表设计"_s, u"qtcz"_s, {9}, u"报表设计！"_s, false, false},
    {u"btn_Menu6_BtnA"_s, 6, u"TF_Backup"_s, u"备份/恢复数据库"_s, u"qtcz"_s, {10}, u"备份/恢复数据库！"_s, false, false},
    {u"btn_Menu6_BtnB"_s, 6, u"TF_Sjql"_s, u"软件数据清理(系统初始化)"_s, u"qtcz"_s, {11}, u"数据清理！"_s, false, false},
    {u"btn_Menu6_BtnC"_s, 6, u"TF_Nzjs"_s, u"年终结算"_s, u"qtcz"_s, {12}, u"年终结算！"_s, false, false},
    {u"btn_Menu6_Right5"_s, 6, u"TF_Skin"_s, u"更换皮肤"_s, QString(), {}, QString(), false, false},
    };
    return entries;
}

// Compares the exact name, case included, and the first match wins, so a duplicate row would never
// be found. Names from mainMenuShortcuts() have no row here and give nullptr until they are
// replaced by their actsAs name. The pointer leads into the static table and must not be deleted.
const MainMenuEntry *mainMenuEntry(const QString &button)
{
    for (const MainMenuEntry &e : mainMenuEntries())
        if (e.button == button)
            return &e;
    return nullptr;
}

// A shortcut carries no permission of its own; it takes that of the button it stands for.
// btn_Menu2_Right2 is shown in group 2 but acts as btn_Menu6_Btn3, so it opens TF_Khgl and needs
// position 3 of qtcz, not a right in xsgl. Equal endings do not mean equal targets:
// btn_Menu1_Right2 leads to TF_Ghsgl. Each actsAs must match a button in mainMenuEntries(), or the
// lookup fails.
const QList<MainMenuShortcut> &mainMenuShortcuts()
{
    static const QList<MainMenuShortcut> shortcuts = {
        {u"btn_Menu1_Right1"_s, 1, u"btn_Menu6_Btn1"_s},
        {u"btn_Menu1_Right2"_s, 1, u"btn_Menu6_Btn2"_s},
        {u"btn_Menu1_Right5"_s, 1, u"btn_Menu6_Right5"_s},
        {u"btn_Menu2_Right1"_s, 2, u"btn_Menu6_Btn1"_s},
        {u"btn_Menu2_Right2"_s, 2, u"btn_Menu6_Btn3"_s},
        {u"btn_Menu2_Right5"_s, 2, u"btn_Menu6_Right5"_s},
        {u"btn_Menu3_Right1"_s, 3, u"btn_Menu6_Btn1"_s},
        {u"btn_Menu3_Right4"_s, 3, u"btn_Menu6_Right5"_s},
        {u"btn_Menu4_Right1"_s, 4, u"btn_Menu6_Btn1"_s},
        {u"btn_Menu4_Right2"_s, 4, u"btn_Menu6_Btn2"_s},
        {u"btn_Menu4_Right3"_s, 4, u"btn_Menu6_Btn3"_s},
        {u"btn_Menu4_Right4"_s, 4, u"btn_Menu6_Right5"_s},
        {u"btn_Menu5_Right5"_s, 5, u"btn_Menu6_Right5"_s},
    };
    return shortcuts;
}

// The order must follow the group numbers used in the tables above and in groupColor() and
// groupIcon(): group 5 is index 4, "往来帐款".
const QStringList &mainMenuGroupNames()
{
    static const QStringList names = {u"入库管理"_s, u"出库管理"_s, u"库存管理"_s,
                                      u"统计报表"_s, u"往来帐款"_s, u"其它操作"_s};
    return names;
}
