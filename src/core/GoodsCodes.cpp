/*
 * Derives the next free goods or class code from the codes already stored, and keeps a class row's
 * code and name initials filled in. No counter is stored: the largest matching code is looked up
 * and increased by one. initGoodsClassRow does this for a new row inside a transaction, while
 * renameGoodsClass leaves the code as it is.
 */
#include "GoodsCodes.h"

#include "Database.h"
#include "Errors.h"
#include "Numbering.h"
#include "Pinyin.h"

#include <QSqlQuery>

namespace {

constexpr int kGoodsCodeLength = 8;

// The largest class code of the given length that begins with `stem` and
// whose remaining digits are a number; "" when there is none.
QString largestClassCode(Database &db, const QString &stem, int length)
{
    // Digit codes of one length sort as text in numeric order, so the first row that passes the
    // digit test is the largest.
    QSqlQuery q = db.openSelect(QStringLiteral("select gc_sn from jxc_goodsclass where length(gc_sn) = ? "
                                               "and substr(gc_sn, 1, ?) = ? order by gc_sn desc"),
                                {length, stem.size(), stem});
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (isAllDigits(QStringView(code).mid(stem.size())))
            return code;
    }
    return QString();
}

} // namespace

QString nextGoodsCode(Database &db, int classId)
{
    const QString stem = QString::number(classId);
    // The class number may take seven digits at most, which leaves one for the running number.
    if (classId < 1 || stem.size() >= kGoodsCodeLength)
        throw Refusal(QStringLiteral("商品类别不正确，不能生成商品编号！"));

    // The search goes by leading digits, not by class: 21000001 counts for class 2 as well as
    // class 21. The result is therefore above every eight-digit number already stored with that
    // beginning.
    QSqlQuery q = db.openSelect(QStringLiteral("select g_sn from jxc_goods where length(g_sn) = ? "
                                               "and substr(g_sn, 1, ?) = ? order by g_sn desc"),
                                {kGoodsCodeLength, stem.size(), stem});
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (!isAllDigits(code))
            continue;
        const QString next = QString::number(code.toLongLong() + 1);
        // For class 2, 29999999 is followed by 30000000, which loses the stem; for class 9,
        // 99999999 grows to nine digits.
        if (next.size() != kGoodsCodeLength || !next.startsWith(stem))
            throw Refusal(QStringLiteral("该类别的商品编号已用完，不能再自动生成商品编号！"));
        return next;
    }
    // Class 12 gives 12000000, cut to 1200000, then "1" appended: 12000001. The product needs 64
    // bits, as a class number from 2148 up would overflow an int.
    return QString::number(qint64(classId) * 1000000).left(kGoodsCodeLength - 1) + QLatin1Char('1');
}

QString nextGoodsClassCode(Database &db, int classId)
{
    const QString parent = db.queryValue(QStringLiteral("select gc_pid from jxc_goodsclass where gc_cid = ?"), {classId});
    if (parent.isEmpty())
        throw Refusal(QStringLiteral("商品类别不存在！"));
    if (parent == QLatin1String("0"))
        return QString(); // the root itself carries no code

    if (parent == QLatin1String("1")) {
        const QString largest = largestClassCode(db, QStringLiteral(""), 4);
        if (largest.isEmpty())
            return QStringLiteral("1000");
        // Raised to 1000 when the largest code has a leading zero, so the result keeps four
        // digits.
        const int next = std::max(largest.toInt() + 1, 1000);
        if (next > 9999)
            throw Refusal(QStringLiteral("一级商品类别已达到最大数量，不能再增加类别！"));
        return QString::number(next);
    }

    const QString parentCode = db.queryValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid = ?"),
                                             {parent.toInt()});
    if (parentCode.trimmed().isEmpty())
        throw Refusal(QStringLiteral("上级类别没有编号，不能生成类别编号！"));
    // Exactly three digits more than the parent limits the search to direct children;
    // grandchildren have six more. Under 1000, a largest code of 1000104 gives 1000105.
    const QString largest = largestClassCode(db, parentCode, parentCode.size() + 3);
    if (largest.isEmpty())
        return parentCode + QStringLiteral("100");
    const int next = std::max(largest.right(3).toInt() + 1, 100);
    if (next > 999)
        throw Refusal(QStringLiteral("该类别下的子类别已达到最大数量，不能再增加子类别！"));
    return parentCode + QString::number(next);
}

QString initGoodsClassRow(Database &db, int classId)
{
    Transaction tx(db);
    // A Refusal here leaves before the update and the commit.
    const QString code = nextGoodsClassCode(db, classId);
    const QString name = db.queryValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid = ?"), {classId});
    db.runSql(QStringLiteral("update jxc_goodsclass set gc_sn = ?, gc_jm = ? where gc_cid = ?"),
              {code, pinyinInitials(name), classId});
    tx.commit();
    return code;
}

void renameGoodsClass(Database &db, int classId, const QString &name)
{
    Transaction tx(db);
    // Name and initials change in one statement, so they cannot drift apart.
    db.runSql(QStringLiteral("update jxc_goodsclass set gc_name = ?, gc_jm = ? where gc_cid = ?"),
              {name, pinyinInitials(name), classId});
    tx.commit();
}
