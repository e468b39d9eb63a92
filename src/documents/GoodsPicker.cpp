/*
 * Builds the list of goods a document may take, keeps the goods chosen so far as rows of
 * jxc_tempspxf, and turns those rows into document lines. One select from pickerQuery serves both
 * the visible list and the test of a single goods, so both follow the same rules. A choice goes
 * through addScratchLine into the scratch table, can be changed or deleted there, and ends in
 * copyScratchToDocument, which writes the lines and empties the rows. The statements that pick out
 * scratch rows take their session test from Holds::ownScratchCondition, whose bind values must
 * stand in params in the order of the placeholders.
 */
#include "GoodsPicker.h"

#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "core/SqlDialect.h"
#include "GoodsLabels.h"

#include <QSqlQuery>
#include <vector>

// The picker's list as one select over jxc_goods g; `condition` narrows it
// further (a search text, one goods code).
QString GoodsPicker::pickerQuery(const QString &partnerCode, const QString &condition, QVariantList &params) const
{
    // Each condition with a placeholder adds its value to params at the same point, because the
    // values are bound by position in the joined text.
    QStringList where;
    // A return takes back what was delivered or sold, even a goods disabled since.
    if (m_kind.pickerGoods != PickerGoods::SoldToCustomer)
        where << QStringLiteral("g.g_jy = 0");
    // The discount goods stays out of the SoldToCustomer list as well, although that list skips
    // the g_jy test.
    if (m_kind.pickerGoods != PickerGoods::EnabledWithDiscount) {
        where << QStringLiteral("g.g_sn <> ?");
        params << discountGoodsCode;
    }
    // The kind's own order holds for the plain list only; both branches that look at earlier
    // documents replace it with g.id.
    QString order = m_kind.pickerOrder;
    const QString partner = partnerCode.isEmpty() ? defaultPartner() : partnerCode;
    // With returnOnlyDelivered off, a DeliveredBySupplier kind gets the plain list in its own
    // order. SoldToCustomer differs: its goods must stand on some sale even when its setting is
    // off.
    if (m_kind.pickerGoods == PickerGoods::DeliveredBySupplier && m_ctx.settings.returnOnlyDelivered()) {
        // Receipts of any status count: a pending receipt already names its goods.
        where << QStringLiteral("g.g_sn in (select l.g_sn from jxc_jhsp l join jxc_jhd h on h.gl_djh = l.gl_djh "
                                "where h.ghs_sn = ?)");
        params << partner;
        order = QStringLiteral("g.id");
    } else if (m_kind.pickerGoods == PickerGoods::SoldToCustomer) {
        // The bracket stays open until the setting has been read, so that the customer test lands
        // inside the subselect.
        QString sold = QStringLiteral("g.g_sn in (select l.g_sn from jxc_lsxssp l join jxc_lsxsd h "
                                      "on h.gl_djh = l.gl_djh");
        if (m_ctx.settings.returnOnlySoldToCustomer()) {
            sold += QStringLiteral(" where h.kh_sn = ?");
            params << partner;
        }
        where << sold + QLatin1Char(')');
        order = QStringLiteral("g.id");
    }
    // The caller's condition comes last, so its values belong in params after those added here.
    if (!condition.isEmpty())
        where << condition;
    // readPickerRows reads these columns by name and kitGoods repeats the list, so a new column
    // must go into both selects. One arg call fills both places, so a percent sign inside a
    // condition is not taken for a marker.
    return QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, g.g_sj, g.g_kc, "
                          "g.ghs_sn, g.gc_sn, g.g_cgpl, g.g_xspl, g.g_jy, g.g_sptm "
                          "from jxc_goods g where %1 order by %2")
        .arg(where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" and ")), order);
}

// The search of the picker and the kit dialog: name, initials, code, spec
// or barcode contain the text, whatever its case (a scanned barcode finds its goods).
static QString goodsSearchCondition(const QString &text, QVariantList &params)
{
    // The alias g is fixed here; a select that uses this condition has to name the table jxc_goods
    // g.
    return SqlDialect::containsAny({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn"),
                                    QStringLiteral("g.gg_name"), QStringLiteral("g.g_sptm")},
                                   text, params);
}

static QList<PickerGoodsRow> readPickerRows(Database &db, const QString &sql, const QVariantList &params)
{
    QList<PickerGoodsRow> rows;
    QSqlQuery q = db.openSelect(sql, params);
    while (q.next()) {
        PickerGoodsRow r;
        readGoodsLabel(q, r);
        r.referencePrice = Decimal::fromVariant(q.value(QStringLiteral("g_jj")));
        r.salePrice = Decimal::fromVariant(q.value(QStringLiteral("g_sj")));
        r.stock = Decimal::fromVariant(q.value(QStringLiteral("g_kc")));
        r.supplier = q.value(QStringLiteral("ghs_sn")).toString();
        r.classCode = q.value(QStringLiteral("gc_sn")).toString();
        r.purchaseCount = q.value(QStringLiteral("g_cgpl")).toInt();
        r.salesCount = q.value(QStringLiteral("g_xspl")).toInt();
        // Null reads as 0. Only the SoldToCustomer list can bring a disabled goods here, as the
        // other selects demand g_jy = 0.
        r.disabled = q.value(QStringLiteral("g_jy")).toInt() != 0;
        r.barcode = q.value(QStringLiteral("g_sptm")).toString();
        rows << r;
    }
    return rows;
}

QList<PickerGoodsRow> GoodsPicker::pickerGoods(const QString &partnerCode, const QString &filterText) const
{
    QVariantList params;
    const QString text = filterText.trimmed();
    QString sql;
    if (text.isEmpty()) {
        sql = pickerQuery(partnerCode, QString(), params);
    } else {
        // The condition must exist before pickerQuery runs, but its values belong behind the ones
        // pickerQuery adds. Gathered straight into params, the search text would be bound to the
        // placeholder of the discount goods.
        QVariantList searchParams;
        const QString condition = goodsSearchCondition(text, searchParams);
        sql = pickerQuery(partnerCode, condition, params);
        params += searchParams;
    }
    return readPickerRows(m_db, sql, params);
}

// A kit is a goods whose g_tssp is not 0. Partner, document kind and discount goods play no part
// here, unlike in pickerQuery.
QList<PickerGoodsRow> GoodsPicker::kitGoods(const QString &filterText) const
{
    QString sql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, g.g_sj, "
                                 "g.g_kc, g.ghs_sn, g.gc_sn, g.g_cgpl, g.g_xspl, g.g_jy, g.g_sptm from jxc_goods g "
                                 "where g.g_jy = 0 and g.g_tssp <> 0");
    QVariantList params;
    const QString text = filterText.trimmed();
    if (!text.isEmpty()) {
        sql += QStringLiteral(" and ") + goodsSearchCondition(text, params);
    }
    return readPickerRows(m_db, sql + QStringLiteral(" order by g.g_xspl desc, g.id"), params);
}

// The component's code is selected as g_sn because readGoodsLabel looks for that name; p.g_sn is
// the kit's own code and serves only as the filter.
QList<KitPartRow> GoodsPicker::kitParts(const QString &kitCode) const
{
    QList<KitPartRow> rows;
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select p.pl_gsn as g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, p.pl_sl, g.g_kc "
                       "from jxc_plxx p join jxc_goods g on g.g_sn = p.pl_gsn where p.g_sn = ? order by p.id"),
        {kitCode});
    while (q.next()) {
        KitPartRow r;
        readGoodsLabel(q, r);
        r.perKit = Decimal::fromVariant(q.value(QStringLiteral("pl_sl")));
        r.stock = Decimal::fromVariant(q.value(QStringLiteral("g_kc")));
        rows << r;
    }
    return rows;
}

// Runs the picker's select narrowed to one code. With returnOnlyDelivered on, a supplier return
// binds the discount code, the partner and then the goods, in that order.
bool GoodsPicker::pickerOffers(const QString &partnerCode, const QString &goods) const
{
    QVariantList params;
    const QString sql = pickerQuery(partnerCode, QStringLiteral("g.g_sn = ?"), params);
    params << goods;
    QSqlQuery q = m_db.openSelect(sql, params);
    return q.next();
}

// Questions in the result mean that nothing was inserted; the caller repeats the call with
// `confirmed` true, and all tests run again. An empty list means the row is stored.
QStringList GoodsPicker::addScratchLine(const LineInput &line, bool confirmed, const QString &partnerCode,
                                        bool pickerTest)
{
    requireEntryRight();
    Transaction tx(m_db);
    const GoodsRow goods = requireGoods(line.goods);
    if (!pickerOffers(partnerCode, goods.code))
        throw Refusal(QStringLiteral("商品“") + goods.code + QStringLiteral("”不在可选商品中！"), RefusalField::GoodsCode);
    // `pickerTest` switches off this hook only; the goods must be offered for the partner in
    // either case.
    if (pickerTest && m_kind.hooks.pickerCheck)
        m_kind.hooks.pickerCheck(m_ctx, goods);
    const LineValues v = lineValues(goods, line, true);
    const QStringList questions = checkLine(goods, v, line.shownStock);
    if (!questions.isEmpty() && !confirmed)
        return questions;
    // Read ahead of the insert, since claimScratchRows gets this id to tell the new row from older
    // ones. Insert and claim are committed together.
    const qint64 before = Holds::lastScratchId(m_db);
    m_db.runSql(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, t_ph) "
                               "values (?,?,?,?,?,?,?)"),
                {v.goods, v.price.toVariant(), v.quantity.toVariant(), v.amount.toVariant(),
                 m_kind.rateEntered ? v.rate.toVariant() : m_kind.scratchRate, m_ctx.session.operatorName,
                 emptyText()});
    Holds::claimScratchRows(m_ctx, before);
    tx.commit();
    return {};
}

// Returns 0 when nothing was chosen. The lines, the emptied scratch rows and the recomputed
// document are committed as one step, so a row cannot end up both copied and still waiting.
int GoodsPicker::copyScratchToDocument(const QString &number)
{
    Transaction tx(m_db);
    const DocHeader h = requireLinesWritable(number);
    struct Scratch
    {
        LineValues v;
        QString operatorName;
    };
    // All rows are read first and the query ends with the inner block, so no select is open on the
    // scratch table while lines are written and the table is emptied.
    std::vector<Scratch> rows;
    {
        // Only this session's rows: another window's picker is not ours to empty.
        SqlParams params;
        const QString own = Holds::ownScratchCondition(m_ctx, QString(), params);
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name from jxc_tempspxf where %1 order by id")
                .arg(own),
            params);
        while (q.next()) {
            Scratch s;
            s.v.goods = q.value(QStringLiteral("g_sn")).toString();
            s.v.price = Decimal::fromVariant(q.value(QStringLiteral("ts_dj")));
            s.v.quantity = Decimal::fromVariant(q.value(QStringLiteral("ts_sl")));
            s.v.amount = Decimal::fromVariant(q.value(QStringLiteral("ts_zje")));
            s.v.rate = Decimal::fromVariant(q.value(QStringLiteral("ts_dzl")));
            s.operatorName = q.value(QStringLiteral("a_name")).toString();
            rows.push_back(s);
        }
    }
    for (const Scratch &s : rows)
        writeLine(number, s.v, s.operatorName);
    clearTempGoods(m_ctx);
    // Without an existing header there is nothing to recompute, and without rows the sums have not
    // changed.
    if (h.exists && !rows.empty())
        updateCheckShdjYfje(number);
    tx.commit();
    return int(rows.size());
}

// The left join keeps a row whose goods has gone: it still shows its code, with an empty name,
// unit, spec and color. The alias t goes into the session test because two tables are joined.
QList<ScratchRow> GoodsPicker::scratchRows() const
{
    QList<ScratchRow> rows;
    SqlParams params;
    const QString own = Holds::ownScratchCondition(m_ctx, QStringLiteral("t"), params);
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.ts_dj, t.ts_sl, "
                       "t.ts_zje, t.ts_dzl from jxc_tempspxf t left join jxc_goods g on g.g_sn = t.g_sn "
                       "where %1 order by t.id")
            .arg(own),
        params);
    while (q.next()) {
        ScratchRow r;
        r.id = q.value(QStringLiteral("id")).toLongLong();
        readGoodsLabel(q, r);
        r.price = Decimal::fromVariant(q.value(QStringLiteral("ts_dj")));
        r.quantity = Decimal::fromVariant(q.value(QStringLiteral("ts_sl")));
        r.amount = Decimal::fromVariant(q.value(QStringLiteral("ts_zje")));
        r.rate = Decimal::fromVariant(q.value(QStringLiteral("ts_dzl")));
        rows << r;
    }
    return rows;
}

// An empty list comes back both after a change and when the row was not found.
QStringList GoodsPicker::modifyScratchLine(qint64 rowId, const LineInput &line, bool confirmed)
{
    requireEntryRight();
    Transaction tx(m_db);
    // rowId goes in first because `id = ?` stands before the session test in the statement.
    SqlParams params{rowId};
    const QString own = Holds::ownScratchCondition(m_ctx, QString(), params);
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select g_sn, ts_dj, ts_dzl from jxc_tempspxf where id = ? and %1").arg(own), params);
    if (!q.next())
        return {};
    // The goods is taken from the stored row; line.goods is ignored, so a change cannot swap the
    // goods.
    const GoodsRow goods = requireGoods(q.value(QStringLiteral("g_sn")).toString());
    const Decimal ownPrice = Decimal::fromVariant(q.value(QStringLiteral("ts_dj")));
    const Decimal ownRate = Decimal::fromVariant(q.value(QStringLiteral("ts_dzl")));
    // Releases the select before the update touches the same table.
    q.finish();

    LineValues v;
    v.goods = goods.code;
    v.quantity = roundedQuantity(line.quantity);
    // Falls back to the price on the row, not to the goods' current price. A kind without an
    // entered rate computes its amount with 1, whatever rate the row stores.
    v.price = (line.price && priceEditable()) ? *line.price : ownPrice;
    v.rate = m_kind.rateEntered ? line.rate.value_or(ownRate) : Decimal(1);
    v.amount = amountOf(v.price, v.rate, v.quantity);
    const QStringList questions = checkLine(goods, v, line.shownStock);
    if (!questions.isEmpty() && !confirmed)
        return questions;
    // The stored rate of a kind without an entered rate is the kind's own
    // scratch rate and stays as it was.
    m_db.runSql(QStringLiteral("update jxc_tempspxf set ts_dj = ?, ts_sl = ?, ts_zje = ?, ts_dzl = ? where id = ?"),
                {v.price.toVariant(), v.quantity.toVariant(), v.amount.toVariant(),
                 m_kind.rateEntered ? v.rate.toVariant() : ownRate.toVariant(), rowId});
    tx.commit();
    return {};
}

// The session test is part of the delete, so an id that is gone or belongs to another session
// removes nothing and raises no refusal.
void GoodsPicker::deleteScratchLine(qint64 rowId)
{
    requireEntryRight();
    Transaction tx(m_db);
    SqlParams params{rowId};
    const QString own = Holds::ownScratchCondition(m_ctx, QString(), params);
    m_db.runSql(QStringLiteral("delete from jxc_tempspxf where id = ? and %1").arg(own), params);
    tx.commit();
}

void GoodsPicker::clearScratch()
{
    requireEntryRight();
    Transaction tx(m_db);
    clearTempGoods(m_ctx);
    tx.commit();
}
