#include "InventoryReports.h"

#include "core/CleanText.h"
#include "core/Context.h"
#include "core/DateRange.h"
#include "core/RowWalk.h"
#include "core/SqlDialect.h"
#include "masterdata/GoodsList.h"
#include "users/Rights.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How a ledger flag shows in the detail: its text, its side, and whether the
// stored sign is turned round (returns are stored negative, shown positive).
struct FlagSide
{
    const char *flag;
    const char16_t *text;
    bool inbound;
    bool negate;
};

constexpr FlagSide kFlags[] = {
    {"cj", u"采购入库单", true, false},
    {"sc", u"生产入库单", true, false},
    {"ct", u"采购退货单", false, true},
    {"st", u"次品返工单", false, true},
    {"xs", u"商品销售单", false, false},
    {"ly", u"部门领用单", false, false},
    {"xt", u"顾客退货单", true, true},
    {"lt", u"部门退回单", true, true},
    {"pd", u"库存盘点单", true, false},
    {"qc", u"期初数", true, false},
};

const FlagSide *flagSide(const QString &flag)
{
    for (const FlagSide &f : kFlags)
        if (flag == QLatin1String(f.flag))
            return &f;
    return nullptr;
}

// The text of a flag's kind, shared by every row of that kind.
const QString &typeText(const FlagSide *side)
{
    static const auto texts = [] {
        std::array<QString, std::size(kFlags)> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromUtf16(kFlags[i].text);
        return t;
    }();
    return texts[size_t(side - kFlags)];
}

const QString kClassOfGoods = GoodsList::classJoin(QStringLiteral("g"));

// The goods filter of both reports, on the goods alias g. A look-up by goods
// code must go through the code's index: `byCode` keeps the class's index
// out, which would otherwise read every goods of the class for each code.
QString goodsFilter(SqlEngine engine, const InventoryFilter &filter, SqlParams &params, bool byCode = false)
{
    QString sql;
    if (!filter.classCode.isEmpty()) {
        sql += QStringLiteral(" and %1 = ?")
                   .arg(byCode ? SqlDialect::withoutIndex(engine, QStringLiteral("g.gc_sn")) : QStringLiteral("g.gc_sn"));
        params << filter.classCode;
    }
    const QString key = cleanSqlText(filter.key.trimmed());
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and ")
               + SqlDialect::containsAny({QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"),
                                          QStringLiteral("g.gg_name")},
                                         key, params);
    }
    return sql;
}

QString endOf(const QString &to)
{
    return DateRange::endOfDay(to);
}

// The detail's walk over the ledger: read through its date index in the
// report's order; walking the goods first instead would probe the ledger
// once per goods and sort the period's rows afterwards. A row without a goods
// code has no goods to show.
QString detailStatement(const InventoryFilter &filter, SqlParams &params)
{
    params = {filter.from, endOf(filter.to)};
    return QStringLiteral("select l.gl_djh, l.gl_kdrq, l.g_sn, l.ghs_name, l.gl_flag, l.gl_dj, l.gl_sl, l.gl_zje, "
                          "l.gl_kc, l.gl_pjjj, l.gl_kczje, l.gl_checker, l.gl_chkrq, l.a_name, l.gl_note "
                          "from jxc_goodslist l where l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                          "and l.gl_flag in ('cj','sc','ct','st','xs','ly','xt','lt','pd','qc') "
                          "and (l.gl_flag <> 'qc' or l.gl_sl <> 0) and l.g_sn is not null "
                          "order by l.gl_kdrq, l.id");
}

// The goods of one code (the first parameter) that the detail's filter
// keeps, in the order they were entered, with their class names.
QString detailGoodsStatement(SqlEngine engine, const InventoryFilter &filter, SqlParams &params)
{
    params = {QString()};
    return QStringLiteral("select b.gc_name, g.g_name, g.dw_name, g.gg_name from jxc_goods g ") + kClassOfGoods
           + QStringLiteral(" where g.g_sn = ?") + goodsFilter(engine, filter, params, true) + QStringLiteral(" order by g.id");
}

// What the detail shows of a goods, read once per goods of the period.
struct DetailGoods
{
    QString className, name, unit, spec;
};

} // namespace

QString inventoryDetailPlan(Context &ctx, const InventoryFilter &filter)
{
    SqlParams params, goodsParams;
    const QString sql = detailStatement(filter, params);
    const QString goodsSql = detailGoodsStatement(ctx.db.engine(), filter, goodsParams);
    return SqlDialect::queryPlan(ctx.db, sql, params) + QStringLiteral("; goods: ")
           + SqlDialect::queryPlan(ctx.db, goodsSql, goodsParams);
}

QList<InventoryDetailRow> inventoryDetail(Context &ctx, const InventoryFilter &filter)
{
    requireRight(ctx, QStringLiteral("tjgl"), {1}, QStringLiteral("进销存明细表！"));
    SqlParams params;
    const QString sql = detailStatement(filter, params);

    // Each goods of the period is looked up once, when its first row comes
    // (a month of a large book is well over 100,000 rows of some 60,000
    // goods), and its texts are shared by its rows. The goods of a code are
    // those of the filter, in the order they were entered; a row shows once
    // for each.
    SqlParams goodsParams;
    const QString goodsSql = detailGoodsStatement(ctx.db.engine(), filter, goodsParams);
    std::optional<RowWalk> goodsOf;
    QHash<QByteArray, QList<DetailGoods>> goodsByCode;

    // A month of a large book is well over 100,000 rows: the values are read
    // straight from the library rather than as a QVariant each.
    QList<InventoryDetailRow> rows;
    RowWalk q(ctx.db, sql, params);
    while (q.next()) {
        const QByteArrayView codeBytes = q.utf8(2);
        // Looked up without copying the code: most rows find their goods.
        auto found = goodsByCode.constFind(QByteArray::fromRawData(codeBytes.data(), codeBytes.size()));
        if (found == goodsByCode.constEnd()) {
            QList<DetailGoods> list;
            goodsParams[0] = q.text(2);
            if (goodsOf)
                goodsOf->rerun(goodsParams);
            else
                goodsOf.emplace(ctx.db, goodsSql, goodsParams);
            while (goodsOf->next())
                list << DetailGoods{goodsOf->text(0), goodsOf->text(1), goodsOf->text(2), goodsOf->text(3)};
            found = goodsByCode.insert(codeBytes.toByteArray(), list);
        }
        for (const DetailGoods &goods : *found) {
            InventoryDetailRow &r = rows.emplace_back();
            r.className = goods.className;
            r.number = q.text(0);
            r.date = q.text(1);
            r.code = q.text(2);
            r.name = goods.name;
            r.unit = goods.unit;
            r.partner = q.text(3);
            r.spec = goods.spec;
            r.flag = q.text(4);
            const FlagSide *side = flagSide(r.flag);
            r.typeText = typeText(side);
            const Decimal price = q.decimal(5);
            const Decimal quantity = side->negate ? -q.decimal(6) : q.decimal(6);
            const Decimal amount = side->negate ? -q.decimal(7) : q.decimal(7);
            if (side->inbound) {
                r.inPrice = price;
                r.inQuantity = quantity;
                r.inAmount = amount;
            } else {
                r.outPrice = price;
                r.outQuantity = quantity;
                r.outAmount = amount;
            }
            r.balanceQuantity = q.decimal(8);
            r.balancePrice = q.decimal(9);
            r.balanceAmount = q.decimal(10);
            r.checker = q.text(11);
            r.checkDate = q.text(12);
            r.operatorName = q.text(13);
            r.note = q.text(14);
        }
    }
    return rows;
}

InventoryDetailTotals inventoryDetailTotals(const QList<InventoryDetailRow> &rows)
{
    InventoryDetailTotals t;
    for (const InventoryDetailRow &r : rows) {
        t.inQuantity += r.inQuantity;
        t.inAmount += r.inAmount;
        t.outQuantity += r.outQuantity;
        t.outAmount += r.outAmount;
        t.balanceQuantity += r.balanceQuantity;
        t.balanceAmount += r.balanceAmount;
    }
    return t;
}

namespace {

// A goods' movements of the period, summed as the rows come.
struct PeriodMovements
{
    bool moved = false;  // at least one row in the period
    qint64 inQuantity = 0, inAmount = 0, outQuantity = 0, outAmount = 0;  // ten-thousandths
    // The balance after the latest row seen; the rows come in the order they
    // happened, so at the end it is the period's closing balance. Kept as the
    // stored number and made exact once, for the last row only.
    double closingQuantity = 0, closingAmount = 0;
    Decimal openingQuantity, openingAmount;
};

// The report's goods codes, each with its movements. A year of a large book
// is millions of ledger rows, and each looks its goods up here. A node-based
// map reads a bucket, the node before and the node, each far from the last
// row's; here a look-up reads one slot, which holds the first eight bytes of
// its code (the whole of most codes), and then the goods' sums.
class MovementTable
{
public:
    // The goods of `code`, added when new.
    quint32 add(std::string_view code)
    {
        if (const int found = find(code, Key(code)); found >= 0)
            return quint32(found);
        if ((m_goods.size() + 1) * 2 > m_slots.size())
            grow();
        m_goods.emplace_back();
        m_codes.emplace_back(code);
        place(quint32(m_goods.size() - 1));
        return quint32(m_goods.size() - 1);
    }

    // The goods of `code`; nullptr when it is none of the report's goods.
    PeriodMovements *find(std::string_view code)
    {
        const int found = find(code, Key(code));
        return found < 0 ? nullptr : &m_goods[size_t(found)];
    }

    const PeriodMovements &at(quint32 goods) const { return m_goods[goods]; }

private:
    // Every bit of the code's bytes moves every bit of the hash: codes that
    // differ only in their last digit must not share their low bits.
    static quint64 mix(quint64 h)
    {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        return h ^ (h >> 33);
    }

    // A code's first eight bytes and its length, and where it goes.
    struct Key
    {
        quint64 head = 0;
        quint32 size = 0;
        size_t hash = 0;

        explicit Key(std::string_view code) : size(quint32(code.size()))
        {
            if (!code.empty())  // a NULL code comes as no bytes at all
                std::memcpy(&head, code.data(), std::min<size_t>(8, code.size()));
            hash = code.size() <= 8 ? size_t(mix(head ^ (quint64(size) << 59))) : std::hash<std::string_view>{}(code);
        }
    };

    struct Slot
    {
        quint64 head = 0;
        quint32 size = 0;
        quint32 goods = 0;  // + 1; 0: free
    };

    int find(std::string_view code, const Key &key) const
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = key.hash & mask;; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.goods == 0)
                return -1;
            if (slot.head == key.head && slot.size == key.size
                && (key.size <= 8 || m_codes[slot.goods - 1] == code))
                return int(slot.goods - 1);
        }
    }

    void place(quint32 goods)
    {
        const Key key(m_codes[goods]);
        const size_t mask = m_slots.size() - 1;
        size_t at = key.hash & mask;
        while (m_slots[at].goods != 0)
            at = (at + 1) & mask;
        m_slots[at] = {key.head, key.size, goods + 1};
    }

    void grow()
    {
        m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), Slot());
        for (quint32 g = 0; g < m_goods.size(); ++g)
            place(g);
    }

    std::vector<Slot> m_slots;  // never more than half full
    std::vector<PeriodMovements> m_goods;
    std::vector<std::string> m_codes;
};

enum class Side { None, In, Out };

// A count's difference is inbound when it raised the stock and outbound
// when it lowered it, so opening + in − out is the closing stock.
Side sideOf(QByteArrayView flag, double quantity)
{
    if (flag.size() != 2)
        return Side::None;
    if (flag == QByteArrayView("pd", 2))
        return quantity < 0 ? Side::Out : Side::In;
    for (const char *f : {"cj", "xt", "lt", "sc"})
        if (flag == QByteArrayView(f, 2))
            return Side::In;
    for (const char *f : {"xs", "ct", "ly", "st"})
        if (flag == QByteArrayView(f, 2))
            return Side::Out;
    return Side::None;  // opening rows count on neither side
}

// |value| of a stored column in ten-thousandths, read as every stored value
// is (Decimal::fromVariant); the sums of these whole numbers are exact where
// a floating sum would drift.
qint64 absUnits(double value)
{
    return Decimal::fromVariant(QVariant(value)).abs().units();
}

// One walk over the period's ledger rows through the date index, in the
// order they happened (date, then row): no sort and no grouping in the
// database, whose sort of a year's rows costs more than reading them. Rows
// of goods outside the report are passed over.
void sumPeriod(Context &ctx, const InventoryFilter &filter, MovementTable &table)
{
    RowWalk rows(ctx.db,
                 QStringLiteral("select g_sn, gl_flag, gl_sl, gl_zje, gl_kc, gl_kczje from jxc_goodslist "
                                "where gl_kdrq >= ? and gl_kdrq <= ? order by gl_kdrq, id"),
                 {filter.from, endOf(filter.to)});
    while (rows.next()) {
        const QByteArrayView code = rows.utf8(0);
        PeriodMovements *m = table.find(std::string_view(code.data(), size_t(code.size())));
        if (!m)
            continue;
        m->moved = true;
        switch (sideOf(rows.utf8(1), rows.real(2))) {
        case Side::In:
            m->inQuantity += absUnits(rows.real(2));
            m->inAmount += absUnits(rows.real(3));
            break;
        case Side::Out:
            m->outQuantity += absUnits(rows.real(2));
            m->outAmount += absUnits(rows.real(3));
            break;
        case Side::None:
            break;
        }
        m->closingQuantity = rows.number(4);
        m->closingAmount = rows.number(5);
    }
}

} // namespace

QList<InventorySummaryRow> inventorySummary(Context &ctx, const InventoryFilter &filter)
{
    requireRight(ctx, QStringLiteral("tjgl"), {2}, QStringLiteral("进销存汇总表！"));

    // The goods of the filter in code order.
    SqlParams goodsParams;
    const QString goodsFilterSql = QStringLiteral(" where 1 = 1") + goodsFilter(ctx.db.engine(), filter, goodsParams);
    MovementTable table;
    std::vector<std::pair<InventorySummaryRow, quint32>> lines;  // and its goods in the table
    {
        RowWalk goods(ctx.db,
                      QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, b.gc_name "
                                     "from jxc_goods g ")
                          + kClassOfGoods + goodsFilterSql + QStringLiteral(" order by g.g_sn, g.id"),
                      goodsParams);
        while (goods.next()) {
            const QByteArrayView code = goods.utf8(0);
            auto &[r, at] = lines.emplace_back();
            at = table.add(std::string_view(code.data(), size_t(code.size())));
            r.code = goods.text(0);
            r.name = goods.text(1);
            r.unit = goods.text(2);
            r.spec = goods.text(3);
            r.color = goods.text(4);
            r.className = goods.text(5);
        }
    }
    sumPeriod(ctx, filter, table);

    // The balance before the period: the stored balance of each goods'
    // latest ledger row by (date, row) before it, found in the index on
    // (goods, date, row) alone. The engine gathers those rows' ids first and
    // reads the rows in id order: the rows before a period lie close together
    // in the table, so most reads find their page already read, where one
    // read per goods in code order would jump across the whole ledger.
    SqlParams openingParams{filter.from};
    openingParams += goodsParams;
    RowWalk opening(ctx.db,
                    QStringLiteral("select l.g_sn, l.gl_kc, l.gl_kczje from jxc_goodslist l where l.id in "
                                   "(select (select o.id from jxc_goodslist o where o.g_sn = g.g_sn and o.gl_kdrq < ? "
                                   "order by o.gl_kdrq desc, o.id desc limit 1) from jxc_goods g")
                        + goodsFilterSql + QStringLiteral(")"),
                    openingParams);
    while (opening.next()) {
        const QByteArrayView code = opening.utf8(0);
        if (PeriodMovements *m = table.find(std::string_view(code.data(), size_t(code.size()))); m && m->moved) {
            m->openingQuantity = opening.decimal(1);
            m->openingAmount = opening.decimal(2);
        }
    }

    // Goods without rows in the period are left out.
    QList<InventorySummaryRow> rows;
    rows.reserve(qsizetype(lines.size()));
    for (auto &[r, at] : lines) {
        const PeriodMovements &m = table.at(at);
        if (!m.moved)
            continue;
        r.openingQuantity = m.openingQuantity;
        r.openingAmount = m.openingAmount;
        r.inQuantity = Decimal::fromUnits(m.inQuantity);
        r.inAmount = Decimal::fromUnits(m.inAmount);
        r.outQuantity = Decimal::fromUnits(m.outQuantity);
        r.outAmount = Decimal::fromUnits(m.outAmount);
        r.closingQuantity = Decimal::fromVariant(m.closingQuantity);
        r.closingAmount = Decimal::fromVariant(m.closingAmount);
        rows << std::move(r);
    }
    return rows;
}

InventorySummaryTotals inventorySummaryTotals(const QList<InventorySummaryRow> &rows)
{
    InventorySummaryTotals t;
    for (const InventorySummaryRow &r : rows) {
        t.openingQuantity += r.openingQuantity;
        t.openingAmount += r.openingAmount;
        t.inQuantity += r.inQuantity;
        t.inAmount += r.inAmount;
        t.outQuantity += r.outQuantity;
        t.outAmount += r.outAmount;
        t.closingQuantity += r.closingQuantity;
        t.closingAmount += r.closingAmount;
    }
    return t;
}

using namespace Qt::StringLiterals;

QList<ViewColumn> inventoryDetailColumns()
{
    using V = ViewValue;
    return {{u"className"_s, u"商品类别"_s},         {u"number"_s, u"单据号"_s},
            {u"date"_s, u"开单日期"_s, V::Date},       {u"code"_s, u"商品编号"_s},
            {u"name"_s, u"商品名称"_s},              {u"unit"_s, u"单位"_s},
            {u"partner"_s, u"相关单位"_s},           {u"spec"_s, u"规格型号"_s},
            {u"typeText"_s, u"单据类型"_s},          {u"inPrice"_s, u"入库单价"_s, V::Price},
            {u"inQuantity"_s, u"入库数量"_s, V::Quantity}, {u"inAmount"_s, u"入库金额"_s, V::Money},
            {u"outPrice"_s, u"出库单价"_s, V::Price},      {u"outQuantity"_s, u"出库数量"_s, V::Quantity},
            {u"outAmount"_s, u"出库金额"_s, V::Money},     {u"balanceQuantity"_s, u"结存数量"_s, V::Quantity},
            {u"balancePrice"_s, u"结存单价"_s, V::Price},  {u"balanceAmount"_s, u"结存金额"_s, V::Money},
            {u"checker"_s, u"审核人"_s},             {u"checkDate"_s, u"审核日期"_s, V::Date},
            {u"operatorName"_s, u"操作员"_s},        {u"note"_s, u"备注"_s}};
}

QList<ViewColumn> inventorySummaryColumns()
{
    using V = ViewValue;
    return {{u"code"_s, u"商品编号"_s},
            {u"name"_s, u"商品名称"_s},
            {u"unit"_s, u"单位"_s},
            {u"spec"_s, u"规格型号"_s},
            {u"color"_s, u"颜色"_s},
            {u"className"_s, u"类别名称"_s},
            {u"openingQuantity"_s, u"上期结存数量"_s, V::Quantity},
            {u"openingAmount"_s, u"上期结存金额"_s, V::Money},
            {u"inQuantity"_s, u"本期入库数量"_s, V::Quantity},
            {u"inAmount"_s, u"本期入库金额"_s, V::Money},
            {u"outQuantity"_s, u"本期出库数量"_s, V::Quantity},
            {u"outAmount"_s, u"本期出库金额"_s, V::Money},
            {u"closingQuantity"_s, u"期末存量数量"_s, V::Quantity},
            {u"closingAmount"_s, u"期末存量金额"_s, V::Money}};
}

QVariantList inventoryDetailCells(const InventoryDetailRow &r)
{
    return {r.className,          r.number,           r.date,
            r.code,               r.name,             r.unit,
            r.partner,            r.spec,             r.typeText,
            r.inPrice.variant(),  r.inQuantity.variant(),  r.inAmount.variant(),
            r.outPrice.variant(), r.outQuantity.variant(), r.outAmount.variant(),
            r.balanceQuantity.variant(), r.balancePrice.variant(), r.balanceAmount.variant(),
            r.checker,            r.checkDate,        r.operatorName,
            r.note};
}

QVariantList inventorySummaryCells(const InventorySummaryRow &r)
{
    return {r.code,
            r.name,
            r.unit,
            r.spec,
            r.color,
            r.className,
            r.openingQuantity.variant(),
            r.openingAmount.variant(),
            r.inQuantity.variant(),
            r.inAmount.variant(),
            r.outQuantity.variant(),
            r.outAmount.variant(),
            r.closingQuantity.variant(),
            r.closingAmount.variant()};
}
