/*
 * Supplies the steps that the document classes share: permission and status checks, reading
 * headers and goods, working out a line's values, writing lines and totalling them. A line passes
 * from LineInput and GoodsRow through lineValues, which fixes price, rate, quantity and amount,
 * then checkLine for the kind's own tests, and writeLine for the insert. writeLine checks only for
 * duplicate goods, so permission, status and the kind's tests must come before it. After lines of
 * a saved pending document change, updateCheckShdjYfje brings the header totals back in line.
 */
#include "DocumentPart.h"

#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "users/Rights.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

const QString discountGoodsCode = QStringLiteral("00000000");

// Builds the value list of an insert: 3 gives "?,?,?". The count must equal the number of bound
// values.
QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QLatin1Char(','));
}

static QString notFoundText(const QString &number)
{
    return QStringLiteral("单据") + number + QStringLiteral("不存在！");
}

// An unknown prefix is refused with the same text as a missing document. The reference points into
// the table of kinds and stays valid when more are registered.
const DocumentKind &kindOfNumber(const QString &number)
{
    const DocumentKind *k = documentKindOfNumber(number);
    if (!k)
        throw Refusal(notFoundText(number));
    return *k;
}

DocumentPart::DocumentPart(Context &ctx, const DocumentKind &kind)
    : m_ctx(ctx), m_db(ctx.db), m_kind(kind)
{
}

// Passes both positions, since the holder of the pending right may also enter lines.
void DocumentPart::requireEntryRight() const
{
    requireRight(m_ctx, m_kind.rightColumn, {m_kind.entryRight, m_kind.pendingRight}, m_kind.rightText);
}

void DocumentPart::requirePendingRight() const
{
    requireRight(m_ctx, m_kind.rightColumn, {m_kind.pendingRight}, m_kind.rightText);
}

// Uses the format that save parses, so a defaulted date passes its validity test.
QString DocumentPart::today() const
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Reads the columns of any kind under common names, so that callers need not know them. If several
// rows carry the number, the one with the lowest id is taken. Amounts come back with their stored
// sign, negative for returns.
DocHeader DocumentPart::readHeader(const QString &number) const
{
    DocHeader h;
    h.number = number;
    const QString sql =
        QStringLiteral("select %1 as partner, a_name, %2 as doc_date, %3 as note, %4 as payable, %5 as paid, "
                       "%6 as mode, %7 as status, %8 as handler from %9 where gl_djh = ? order by id limit 1")
            .arg(orEmptyColumn(m_kind.partnerColumn), m_kind.dateColumn, m_kind.noteColumn,
                 orEmptyColumn(m_kind.payableColumn), orEmptyColumn(m_kind.paidColumn),
                 orEmptyColumn(m_kind.settlementColumn), m_kind.statusColumn,
                 m_kind.hasWarehouseAndHandler ? QStringLiteral("u_sn") : QStringLiteral("''"), m_kind.headerTable);
    QSqlQuery q = m_db.openSelect(sql, {number});
    // The number is already set here, so requireDocument can name the missing document in its
    // refusal.
    if (!q.next())
        return h;
    h.exists = true;
    h.partner = q.value(QStringLiteral("partner")).toString();
    h.operatorName = q.value(QStringLiteral("a_name")).toString();
    h.date = q.value(QStringLiteral("doc_date")).toString();
    h.note = q.value(QStringLiteral("note")).toString();
    h.payable = Decimal::fromVariant(q.value(QStringLiteral("payable")));
    h.paid = Decimal::fromVariant(q.value(QStringLiteral("paid")));
    h.mode = q.value(QStringLiteral("mode")).toInt();
    h.status = q.value(QStringLiteral("status")).toInt();
    h.handler = q.value(QStringLiteral("handler")).toString();
    return h;
}

// Status 0 is pending; the other wording is meant for callers that require a posted document.
void DocumentPart::requireDocument(const DocHeader &h, int status) const
{
    if (!h.exists)
        throw Refusal(notFoundText(h.number));
    if (h.status != status)
        throw Refusal(QStringLiteral("单据") + h.number
                      + (status == 0 ? QStringLiteral("不是“未审核”状态！") : QStringLiteral("不是“已审核”状态！")));
}

// Lines may exist before their document does. Without a header they are still being entered and
// the entry right suffices; with one, the pending right is needed and the document must not be
// posted. The returned header tells the caller which case applied.
DocHeader DocumentPart::requireLinesWritable(const QString &number) const
{
    const DocHeader h = readHeader(number);
    if (h.exists) {
        requirePendingRight();
        requireDocument(h, 0);
    } else {
        requireEntryRight();
    }
    return h;
}

// An unknown code gives a row with exists false and does not throw; requireGoods is the variant
// that refuses.
GoodsRow DocumentPart::readGoods(const QString &code) const
{
    GoodsRow g;
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select g_sn, g_name, g_kc, g_pjjj, g_jj, g_sj, g_scjj, g_tssp, g_jy from jxc_goods "
                       "where g_sn = ? order by id limit 1"),
        {code});
    if (!q.next())
        return g;
    g.exists = true;
    g.code = q.value(QStringLiteral("g_sn")).toString();
    g.name = q.value(QStringLiteral("g_name")).toString();
    g.kc = Decimal::fromVariant(q.value(QStringLiteral("g_kc")));
    g.pjjj = Decimal::fromVariant(q.value(QStringLiteral("g_pjjj")));
    g.jj = Decimal::fromVariant(q.value(QStringLiteral("g_jj")));
    g.sj = Decimal::fromVariant(q.value(QStringLiteral("g_sj")));
    g.scjj = Decimal::fromVariant(q.value(QStringLiteral("g_scjj")));
    g.kit = q.value(QStringLiteral("g_tssp")).toLongLong() != 0;
    g.disabled = q.value(QStringLiteral("g_jy")).toLongLong() != 0;
    return g;
}

GoodsRow DocumentPart::requireGoods(const QString &code) const
{
    GoodsRow g = readGoods(code);
    if (!g.exists)
        throw Refusal(QStringLiteral("商品编号不正确"), RefusalField::GoodsCode);
    return g;
}

// The price used when none is entered or the user may not change it. For stock counts it is the
// book quantity, because their price column holds that.
Decimal DocumentPart::defaultPrice(const GoodsRow &goods, bool adding) const
{
    switch (m_kind.priceRule) {
    case PriceRule::PurchasePrice:
        switch (m_ctx.settings.purchasePriceRule()) {
        case 1: return goods.scjj;
        case 2: return goods.jj;
        default: return goods.pjjj;
        }
    case PriceRule::SalePrice:
        // The last sale price counts only when adding a line. If it does not parse as a number,
        // the goods' own sale price is used.
        if (adding && m_ctx.settings.lastSalePriceFirst()) {
            const QString last = lastSalePrice(m_db, goods.code);
            if (const auto price = Decimal::parse(last))
                return *price;
        }
        return goods.sj;
    case PriceRule::AverageCost:
        return goods.pjjj;
    case PriceRule::ReferencePrice:
        return goods.jj;
    case PriceRule::BookStock:
        return goods.kc;
    }
    return Decimal();
}

// A setting named by the kind overrides its fixed priceEditable flag.
bool DocumentPart::priceEditable() const
{
    if (m_kind.priceEditableSetting)
        return (m_ctx.settings.*m_kind.priceEditableSetting)();
    return m_kind.priceEditable;
}

QString DocumentPart::defaultPartner() const
{
    switch (m_kind.partner) {
    case DocPartner::Supplier: return defaultSupplierCode(m_db);
    case DocPartner::Customer: return defaultCustomerCode(m_db);
    case DocPartner::Department:
        return m_db.queryValue(QStringLiteral("select de_sn from jxc_dept order by id limit 1"));
    case DocPartner::None: break;
    }
    return QString();
}

// The number of decimals is a user setting, so the same input can give different quantities under
// different settings.
Decimal DocumentPart::roundedQuantity(Decimal quantity) const
{
    return quantity.rounded(m_ctx.settings.quantityDecimalPlaces());
}

// Multiplies the three values as scaled integers, which avoids floating-point error. The product
// carries Scale three times; dividing by Scale twice leaves an ordinary Decimal. Kinds without an
// amount column get 0.
Decimal DocumentPart::amountOf(Decimal price, Decimal rate, Decimal quantity) const
{
    if (m_kind.amountColumn.isEmpty())
        return Decimal();
    // One rounding, of the whole product: price × rate is not rounded first.
    const __int128 pr = __int128(price.units()) * rate.units();
    const __int128 qu = quantity.units();
    const __int128 most = (~__int128(0)) ^ (__int128(1) << 127); // the largest __int128
    // Tests by division before multiplying, because an overflow of a signed __int128 is undefined
    // behaviour. The test for 0 also keeps the division valid.
    if (qu != 0 && (pr < 0 ? -pr : pr) > most / (qu < 0 ? -qu : qu))
        throw Refusal(numberOutOfRangeText(QStringLiteral("金额")), RefusalField::Amount);
    const __int128 units = pr * qu;
    const __int128 scale = __int128(Decimal::Scale) * Decimal::Scale;
    // Rounding works on the magnitude so that halves go away from zero on both sides: at four
    // decimals 0.00005 becomes 0.0001 and -0.00005 becomes -0.0001. A return thus mirrors its
    // original.
    const bool negative = units < 0;
    const __int128 magnitude = (negative ? -units : units) + scale / 2;
    const __int128 q = magnitude / scale;
    // Has to come before the cast to qint64, which would cut off a larger value silently.
    if (q >= Decimal::Limit)
        throw Refusal(numberOutOfRangeText(QStringLiteral("金额")), RefusalField::Amount);
    return Decimal::fromUnits(qint64(negative ? -q : q));
}

// A price or rate the kind does not let the user enter is ignored without a message: the default
// price and a rate of 1 take its place.
LineValues DocumentPart::lineValues(const GoodsRow &goods, const LineInput &in, bool adding) const
{
    LineValues v;
    v.goods = goods.code;
    v.price = (in.price && priceEditable()) ? *in.price : defaultPrice(goods, adding);
    v.rate = (m_kind.rateEntered && in.rate) ? *in.rate : Decimal(1);
    // Rounded before the amount is computed, so that stored quantity and amount agree. With two
    // decimals, 2.346 at price 10 is stored as 2.35 and 23.5, not 23.46.
    v.quantity = roundedQuantity(in.quantity);
    v.amount = amountOf(v.price, v.rate, v.quantity);
    return v;
}

// Returns the questions the user must confirm; a value that is not acceptable makes the hook
// throw. When shownStock is given, the hook sees it in place of the stock in goods, through a copy
// that leaves the caller's row unchanged.
QStringList DocumentPart::checkLine(const GoodsRow &goods, const LineValues &values,
                                   std::optional<Decimal> shownStock) const
{
    if (!m_kind.hooks.lineChecks)
        return {};
    if (!shownStock)
        return m_kind.hooks.lineChecks(m_ctx, goods, values);
    GoodsRow shown = goods;
    shown.kc = *shownStock;
    return m_kind.hooks.lineChecks(m_ctx, shown, values);
}

// Matters only for kinds with oneLinePerGoods. exceptLineId leaves out the line being modified,
// which would otherwise be found as its own duplicate.
void DocumentPart::refuseDuplicateGoods(const QString &number, const QString &goods, qint64 exceptLineId) const
{
    if (!m_kind.oneLinePerGoods)
        return;
    const QString found = m_db.queryValue(
        QStringLiteral("select id from %1 where gl_djh = ? and g_sn = ? and id <> ? limit 1").arg(m_kind.lineTable),
        {number, goods, exceptLineId});
    if (!found.isEmpty())
        throw Refusal(m_kind.duplicateGoodsText.arg(goods));
}

void DocumentPart::writeLine(const QString &number, const LineValues &line, const QString &operatorName)
{
    refuseDuplicateGoods(number, line.goods);
    // From here on cols and vals grow in pairs, since the placeholders are bound by position. Each
    // optional column is added only if the kind names one, because an empty name would break the
    // SQL.
    QStringList cols{QStringLiteral("gl_djh"), QStringLiteral("g_sn"), m_kind.priceColumn,
                     m_kind.quantityColumn, QStringLiteral("a_name")};
    SqlParams vals{number, line.goods, line.price.toVariant(), line.quantity.toVariant(), operatorName};
    if (!m_kind.amountColumn.isEmpty()) {
        cols << m_kind.amountColumn;
        vals << line.amount.toVariant();
    }
    if (!m_kind.rateColumn.isEmpty()) {
        cols << m_kind.rateColumn;
        vals << line.rate.toVariant();
    }
    // Takes the same amount as the amount column at the moment of insertion.
    if (!m_kind.copyAmountColumn.isEmpty()) {
        cols << m_kind.copyAmountColumn;
        vals << line.amount.toVariant();
    }
    if (!m_kind.lineFlagColumn.isEmpty()) {
        cols << m_kind.lineFlagColumn;
        vals << m_kind.lineFlag;
    }
    for (const QString &c : m_kind.emptyLineColumns) {
        cols << c;
        vals << emptyText();
    }
    m_db.runSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(m_kind.lineTable, cols.join(QLatin1Char(',')), placeholders(cols.size())),
                vals);
}

// Needs a kind with an amount column, so stock counts must not come here; both callers branch on
// countTotals first. No lines give 0.
Decimal DocumentPart::lineSum(const QString &number, bool excludeDiscountGoods) const
{
    // Summed here, not in SQL, so that the total is exact.
    QString sql = QStringLiteral("select %1 from %2 where gl_djh = ?").arg(m_kind.amountColumn, m_kind.lineTable);
    SqlParams params{number};
    if (excludeDiscountGoods) {
        sql += QStringLiteral(" and g_sn <> ?");
        params << discountGoodsCode;
    }
    Decimal sum;
    QSqlQuery q = m_db.openSelect(sql, params);
    while (q.next())
        sum += Decimal::fromVariant(q.value(0));
    return sum;
}

// The entry grid's condition over the line table l.
static QString entryCondition(const DocumentKind &kind, const Context &ctx, const QString &number,
                              SqlParams &params)
{
    // The values are appended in the order of the question marks in the returned condition, so
    // params must be empty on entry.
    params << number;
    if (!kind.entryLinesOfOperator)
        return QStringLiteral("l.gl_djh = ?");
    params << ctx.session.operatorName;
    return QStringLiteral("l.gl_djh = ? and l.a_name = ?");
}

EntryAmounts DocumentPart::amountsOf(const QString &number) const
{
    EntryAmounts a;
    SqlParams params;
    const QString where = entryCondition(m_kind, m_ctx, number, params);
    a.lineCount =
        m_db.queryValue(QStringLiteral("select count(*) from %1 l where %2").arg(m_kind.lineTable, where), params)
            .toInt();
    // Only one pair of results is filled: counted and book for stock counts, amount for other
    // kinds. The rest keep their initial values.
    if (m_kind.countTotals) {
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select pd_sl, kc_sl from %1 where gl_djh = ?").arg(m_kind.lineTable), {number});
        while (q.next()) {
            a.counted += Decimal::fromVariant(q.value(0));
            a.book += Decimal::fromVariant(q.value(1));
        }
    } else {
        a.amount = lineSum(number, m_kind.entryExcludesDiscountGoods);
    }
    return a;
}

// Recomputes the header from its lines. Every update asks for status 0, so a posted header keeps
// its totals, and a number without a header changes nothing.
void DocumentPart::updateCheckShdjYfje(const QString &number)
{
    Transaction tx(m_db);
    if (m_kind.countTotals) {
        const EntryAmounts a = amountsOf(number);
        m_db.runSql(QStringLiteral("update %1 set pd_sl = ?, kc_sl = ? where gl_djh = ? and %2 = 0")
                        .arg(m_kind.headerTable, m_kind.statusColumn),
                    {a.counted.toVariant(), a.book.toVariant(), number});
    } else {
        Decimal total = lineSum(number, m_kind.correctionExcludesDiscountGoods);
        // Headers of returns store negative amounts although their lines are summed as entered: a
        // total of 120 is written as -120.
        if (m_kind.amountSign < 0)
            total = -total;
        QStringList sets{m_kind.payableColumn + QStringLiteral(" = ?")};
        SqlParams vals{total.toVariant()};
        // Without correctionResetsPaid the paid amount stays as it was, even if the new total
        // differs.
        if (m_kind.correctionResetsPaid && !m_kind.paidColumn.isEmpty()) {
            sets << m_kind.paidColumn + QStringLiteral(" = ?");
            vals << total.toVariant();
        }
        // The number is bound last because its question mark follows those of the set list.
        vals << number;
        m_db.runSql(QStringLiteral("update %1 set %2 where gl_djh = ? and %3 = 0")
                        .arg(m_kind.headerTable, sets.join(QLatin1Char(',')), m_kind.statusColumn),
                    vals);
    }
    tx.commit();
}
