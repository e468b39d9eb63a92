#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <initializer_list>

struct Context;

// One permission of a role: position `position` (1-based) of the string in
// jxc_role.<column>.
struct RightItem
{
    QString caption;
    QString column;
    int position = 0;
    bool checked = false;
};

// A group of the role window's check tree: one permission column.
struct RightGroup
{
    QString column;
    QString caption;
    QList<RightItem> items;
};

// The check tree of the role windows, groups and items in display order.
using RightsTree = QList<RightGroup>;

// The permission strings of a role by column ("cggl" → "1101…").
using RoleRights = QMap<QString, QString>;

// The six permission columns in tree order.
const QStringList &rightsColumns();

// The tree with every item checked whose position holds "1" in `rights`.
RightsTree rightsTree(const RoleRights &rights = {});
// Checks or clears every item ("全选").
void setAllChecked(RightsTree &tree, bool checked);
// One string per group: "1" for each checked item, "0" otherwise, in item order.
RoleRights rightsStrings(const RightsTree &tree);

// Position p (1-based) of a permission string is granted when it holds "1".
bool rightGranted(const QString &rightsText, int position);

struct RightRef
{
    QString column;
    int position;
};

// The refusal text shown for a missing permission.
QString noRightText(const QString &functionText);

// Throws Refusal(noRightText(functionText)) unless the current role holds at
// least one of the positions of `column`. Logic that a window guards with a
// button check calls this too, so the command line and any other caller meet
// the same gate.
void requireRight(Context &ctx, const QString &column, std::initializer_list<int> positions,
                  const QString &functionText);
// The same over positions of several columns (a dialog reachable from more
// than one window).
void requireAnyRight(Context &ctx, std::initializer_list<RightRef> rights, const QString &functionText);

// The gates of the windows this area serves, with their refusal texts.
namespace Gate {
void operators(Context &ctx);   // qtcz 6 "操作员设置！"
void roles(Context &ctx);       // qtcz 7 "角色管理！"
} // namespace Gate
