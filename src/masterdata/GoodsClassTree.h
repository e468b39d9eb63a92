#pragma once

#include <QList>
#include <QString>

struct Context;

// One row of jxc_goodsclass as the tree shows it.
struct GoodsClass
{
    int id = 0;
    int cid = 0;        // gc_cid, the node number
    int pid = 0;        // gc_pid, the parent's node number (0 for the root)
    QString code;       // gc_sn, empty for the root
    QString name;       // gc_name
    QString initials;   // gc_jm
};

// The goods-class tree. Codes are given once, when a class is made, and never
// change: a class's code is a prefix of the codes of the classes made below
// it, and the goods of a class are the goods whose class code begins with it.
// Moving a class therefore changes only its parent.
namespace GoodsClassTree {

constexpr int rootCid = 1;
inline const QString newClassName = QStringLiteral("新类别");

// Every class in tree order (by id), the root first.
QList<GoodsClass> all(Context &ctx);
// The class with that node number / code; cid 0 when there is none.
GoodsClass byCid(Context &ctx, int cid);
GoodsClass byCode(Context &ctx, const QString &code);

// Adds a class under the parent, with its code and initials; returns its cid.
int create(Context &ctx, int parentCid, const QString &name = newClassName);
// Writes the new name and its initials; the code stays.
void rename(Context &ctx, int cid, const QString &name);
// Deletes the class and every class below it, refused while any of them holds
// goods. The caller asks "您确定要删除当前类别吗?" first. The root is never deleted.
void remove(Context &ctx, int cid);
// The refusal of `remove`, for the window to give before it asks its question
// ("" when the branch holds no goods; remove checks again inside its write).
QString removeRefusal(Context &ctx, int cid);

// "移到上级栏目": the class becomes a child of its grandparent; false when it has none.
bool moveUp(Context &ctx, int cid);
// "移到下级栏目": the class becomes a child of its next sibling, else of its previous one.
bool moveDown(Context &ctx, int cid);
// Dragging: only onto a node of a smaller depth; the root is never dragged.
bool canDrop(Context &ctx, int cid, int targetCid);
bool drop(Context &ctx, int cid, int targetCid);

// The class a search text finds: the first class below the root whose initials
// or name begin with the text; 0 when none does.
int find(Context &ctx, const QString &text);

} // namespace GoodsClassTree
