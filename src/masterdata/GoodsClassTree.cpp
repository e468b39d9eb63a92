/*
 * Keeps the goods classes as rows linked by parent number and changes the tree by rewriting those
 * links. Reads go through one select and readClass; a GoodsClass with cid 0 stands for "not found"
 * throughout. Links and codes answer different questions: links tell which classes lie below
 * another, while code prefixes tell which goods belong to one, so a delete has to ask both. The
 * writing functions check the right first, and the moves and the delete read the tree inside the
 * transaction in which they change it. An unknown class makes a move return false and a rename or
 * delete do nothing.
 */
#include "GoodsClassTree.h"

#include "GoodsAccess.h"
#include "users/FieldLength.h"

#include "core/SqlDialect.h"
#include "core/CleanText.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Errors.h"

#include <QSet>

namespace GoodsClassTree {

namespace {

// readClass reads these columns by position, so the order here and there must change together.
const QString kSelect = QStringLiteral("select id, gc_cid, gc_pid, gc_sn, gc_name, gc_jm from jxc_goodsclass ");

GoodsClass readClass(const QSqlQuery &q)
{
    GoodsClass c;
    c.id = q.value(0).toInt();
    c.cid = q.value(1).toInt();
    c.pid = q.value(2).toInt();
    c.code = q.value(3).toString();
    c.name = q.value(4).toString();
    c.initials = q.value(5).toString();
    return c;
}

// The lowest id wins when several rows match; without a match the default GoodsClass with cid 0
// comes back.
GoodsClass firstClass(Context &ctx, const QString &where, const SqlParams &params)
{
    QSqlQuery q = ctx.db.openSelect(kSelect + where + QStringLiteral(" order by id"), params);
    return q.next() ? readClass(q) : GoodsClass();
}

QList<GoodsClass> children(Context &ctx, int cid)
{
    QList<GoodsClass> list;
    QSqlQuery q = ctx.db.openSelect(kSelect + QStringLiteral("where gc_pid = ? order by id"), {cid});
    while (q.next())
        list.append(readClass(q));
    return list;
}

// The class and every class below it, found through the parent links (a moved
// class keeps its code, so codes alone do not tell the branch).
QList<GoodsClass> branch(Context &ctx, const GoodsClass &top)
{
    QList<GoodsClass> result{top};
    QSet<int> seen{top.cid};
    // The list serves as its own work queue: children appended here are visited by later turns of
    // the loop, so the size must be read afresh each time. The seen set ends the walk if parent
    // links form a ring. The top class stays first.
    for (int i = 0; i < result.size(); ++i) {
        for (const GoodsClass &child : children(ctx, result.at(i).cid)) {
            if (!seen.contains(child.cid)) {
                seen.insert(child.cid);
                result.append(child);
            }
        }
    }
    return result;
}

// The goods of a class are those whose class code begins with its code; the
// root has no code, so every goods counts as under it.
bool hasGoodsUnder(Context &ctx, const QString &code)
{
    if (code.isEmpty())
        return ctx.db.queryValue(QStringLiteral("select count(*) from jxc_goods")).toInt() > 0;
    // With code "01" this counts goods of class codes "01" and "0102". A class made below "01" and
    // since moved away keeps its "0102", so its goods still count for "01".
    return ctx.db.queryValue(QStringLiteral("select count(*) from jxc_goods where substr(gc_sn, 1, ?) = ?"),
                             {code.size(), code})
               .toInt() > 0;
}

// Counts the parent links up to the root: the root has depth 0, a class directly below it 1. A
// missing parent ends the walk, since byCid then gives pid 0, and the seen set ends it when links
// form a ring.
int depth(Context &ctx, const GoodsClass &c)
{
    int level = 0;
    int pid = c.pid;
    QSet<int> seen{c.cid};
    while (pid != 0 && !seen.contains(pid)) {
        seen.insert(pid);
        ++level;
        pid = byCid(ctx, pid).pid;
    }
    return level;
}

void setParent(Context &ctx, int cid, int pid)
{
    Transaction tx(ctx.db);
    ctx.db.runSql(QStringLiteral("update jxc_goodsclass set gc_pid = ? where gc_cid = ?"), {pid, cid});
    tx.commit();
}

void checkName(const QString &name)
{
    refuseControlCharacters(name, QStringLiteral("类别名称"));
    requireFits(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_name"), name, QStringLiteral("类别名称"));
}

// The common gate of moveUp, moveDown and drop: cid 0 in the result means the class may not be
// moved.
GoodsClass movableClass(Context &ctx, int cid)
{
    requireGoodsEntry(ctx);
    const GoodsClass c = byCid(ctx, cid);
    if (c.cid == 0 || c.pid == 0)   // unknown, or the root
        return GoodsClass();
    return c;
}

} // namespace

QList<GoodsClass> all(Context &ctx)
{
    QList<GoodsClass> list;
    QSqlQuery q = ctx.db.openSelect(kSelect + QStringLiteral("order by id"));
    while (q.next())
        list.append(readClass(q));
    return list;
}

GoodsClass byCid(Context &ctx, int cid)
{
    return firstClass(ctx, QStringLiteral("where gc_cid = ?"), {cid});
}

GoodsClass byCode(Context &ctx, const QString &code)
{
    // The root's code is empty, so an empty text must not be looked up as a code.
    if (code.isEmpty())
        return GoodsClass();
    return firstClass(ctx, QStringLiteral("where ") + SqlDialect::caseBlind(ctx.db.engine(), QStringLiteral("gc_sn")), {code});
}

int create(Context &ctx, int parentCid, const QString &name)
{
    requireGoodsEntry(ctx);
    const GoodsClass parent = byCid(ctx, parentCid);
    if (parent.cid == 0)
        throw Refusal(QStringLiteral("请选择商品类别！"));
    checkName(name);

    Transaction tx(ctx.db);
    // The node number is the highest one plus 1, or 1 in an empty table. It is read in the same
    // transaction as the insert that uses it.
    const int cid = ctx.db.queryValue(QStringLiteral("select coalesce(max(gc_cid), 0) + 1 from jxc_goodsclass")).toInt();
    ctx.db.runSql(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values (?, ?, ?)"),
                  {name, parentCid, cid});
    // The insert leaves code and initials out; this call completes the row before the commit, so a
    // class is not committed without them.
    initGoodsClassRow(ctx.db, cid);
    tx.commit();
    return cid;
}

void rename(Context &ctx, int cid, const QString &name)
{
    requireGoodsEntry(ctx);
    const GoodsClass c = byCid(ctx, cid);
    if (c.cid == 0 || c.pid == 0)   // the root keeps its name
        return;
    checkName(name);
    renameGoodsClass(ctx.db, cid, name);
}

namespace {

const QString kHoldsGoods = QStringLiteral("该类别下有商品信息，不能删除！");

// The classes a delete of `c` takes; refused while any of them holds goods.
QList<GoodsClass> deletableBranch(Context &ctx, const GoodsClass &c)
{
    // The root's empty code makes this test count every goods. With no goods at all the root
    // passes it, and the empty list below then leaves nothing to delete.
    if (hasGoodsUnder(ctx, c.code))
        throw Refusal(kHoldsGoods);
    if (c.pid == 0)
        return {};
    const QList<GoodsClass> classes = branch(ctx, c);
    // A class moved in from elsewhere keeps its own code: its goods count too.
    for (const GoodsClass &member : classes)
        if (!member.code.isEmpty() && hasGoodsUnder(ctx, member.code))
            throw Refusal(kHoldsGoods);
    return classes;
}

} // namespace

QString removeRefusal(Context &ctx, int cid)
{
    const GoodsClass c = byCid(ctx, cid);
    if (c.cid == 0)
        return QString();
    // Runs the same test as remove and turns its exception into text, so the two cannot give
    // different reasons for the same data. An unknown class gives no refusal, as remove does
    // nothing for it.
    try {
        deletableBranch(ctx, c);
    } catch (const Refusal &r) {
        return r.text();
    }
    return QString();
}

void remove(Context &ctx, int cid)
{
    requireGoodsEntry(ctx);
    // The goods check sees what the delete will see: a goods saved meanwhile
    // by another program keeps its class.
    Transaction tx(ctx.db);
    const GoodsClass c = byCid(ctx, cid);
    if (c.cid == 0)
        return;
    const QList<GoodsClass> classes = deletableBranch(ctx, c);
    for (const GoodsClass &member : classes)
        ctx.db.runSql(QStringLiteral("delete from jxc_goodsclass where gc_cid = ?"), {member.cid});
    tx.commit();
}

bool moveUp(Context &ctx, int cid)
{
    requireGoodsEntry(ctx);
    Transaction tx(ctx.db);
    const GoodsClass c = movableClass(ctx, cid);
    if (c.cid == 0)
        return false;
    const GoodsClass parent = byCid(ctx, c.pid);
    // The class needs a grandparent that exists. With 3 under 2 under root 1, moving 3 puts it
    // under 1; moving 2 returns false, because its parent is the root and a second root would
    // arise.
    if (parent.cid == 0 || parent.pid == 0 || byCid(ctx, parent.pid).cid == 0)
        return false;
    setParent(ctx, c.cid, parent.pid);
    tx.commit();
    return true;
}

bool moveDown(Context &ctx, int cid)
{
    requireGoodsEntry(ctx);
    Transaction tx(ctx.db);
    const GoodsClass c = movableClass(ctx, cid);
    if (c.cid == 0)
        return false;
    const QList<GoodsClass> siblings = children(ctx, c.pid);
    int at = -1;
    for (int i = 0; i < siblings.size(); ++i)
        if (siblings.at(i).cid == c.cid)
            at = i;
    // Among siblings 5, 7 and 9 in id order, 7 goes under 9, and 9, being last, goes under 7. An
    // only child has no target and stays.
    int target = 0;
    if (at >= 0 && at + 1 < siblings.size())
        target = siblings.at(at + 1).cid;
    else if (at > 0)
        target = siblings.at(at - 1).cid;
    if (target == 0)
        return false;
    setParent(ctx, c.cid, target);
    tx.commit();
    return true;
}

bool canDrop(Context &ctx, int cid, int targetCid)
{
    const GoodsClass c = byCid(ctx, cid);
    const GoodsClass target = byCid(ctx, targetCid);
    if (c.cid == 0 || c.pid == 0 || target.cid == 0)
        return false;
    // The strict comparison keeps the tree free of rings: the class itself has the same depth and
    // its descendants have greater ones, so none of them can be the target. A class at depth 3 can
    // go to depth 2 or less, but not onto a sibling.
    return depth(ctx, target) < depth(ctx, c);
}

bool drop(Context &ctx, int cid, int targetCid)
{
    requireGoodsEntry(ctx);
    Transaction tx(ctx.db);
    // canDrop is asked again inside the transaction, as the tree may have changed since the window
    // asked it during the drag.
    if (movableClass(ctx, cid).cid == 0 || !canDrop(ctx, cid, targetCid))
        return false;
    setParent(ctx, cid, targetCid);
    tx.commit();
    return true;
}

int find(Context &ctx, const QString &text)
{
    return firstClass(ctx,
                      QStringLiteral("where gc_pid <> 0 and (upper(substr(gc_jm, 1, ?)) = upper(?) or %1)")
                          .arg(SqlDialect::caseBlind(ctx.db.engine(), QStringLiteral("substr(gc_name, 1, ?)"))),
                      {text.size(), text, text.size(), text})
        .cid;
}

} // namespace GoodsClassTree
