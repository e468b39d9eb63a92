/*
 * Runs stock documents through their life: collecting lines, saving a header, posting and
 * unposting. A DocumentKind supplies the tables, columns, signs, rights and hooks, so the same
 * code serves every kind. Lines are stored under a number before a header exists; a header with
 * status 0 is pending and one with status 1 is posted, and this state decides which right is asked
 * for and which changes are allowed. Posting and unposting change header, accounts, ledger and
 * goods in one transaction. Methods open a Transaction inside a caller's, so Transaction has to
 * nest.
 */
#include "DocumentEngine.h"

#include "core/AccountLedger.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/StockLedger.h"
#include "core/ValueText.h"
#include "users/FieldLength.h"
#include "users/Rights.h"

#include <QDate>
#include <QSqlQuery>
#include <vector>

namespace {

// Left out of the picker unless the kind is EnabledWithDiscount, and left out of line sums where
// the kind asks for it.
const QString discountGoods = QStringLiteral("00000000");

QString notFoundText(const QString &number)
{
    return QStringLiteral("单据") + number + QStringLiteral("不存在！");
}

// The identifier of a column that may be absent, for a select list.
QString orEmpty(const QString &column)
{
    // Selecting an empty text in place of the column keeps the later columns at their indexes.
    // Read as a number it gives 0.
    return column.isEmpty() ? QStringLiteral("''") : column;
}

QString placeholders(int n)
{
    // For 3 this gives "?,?,?", to match a column list of the same length.
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QLatin1Char(','));
}

bool validDate(const QString &date)
{
    // The calendar is checked too: "2023-02-29" and an empty text are both invalid.
    return QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid();
}

// A batch: every document in its own transaction, so that the ones done
// before a failure stay done; the failures are reported, not thrown.
template<typename Action>
QList<PostResult> eachInItsOwnTransaction(const QStringList &numbers, Action action)
{
    // Gives one result for each number, in the order of the input. Only Refusal and DbError are
    // turned into messages; another exception ends the batch. When a number to be posted is listed
    // twice, the first try succeeds and the second is refused, since the document is no longer
    // pending.
    QList<PostResult> results;
    for (const QString &number : numbers) {
        PostResult r;
        r.number = number;
        try {
            action(number);
            r.done = true;
        } catch (const Refusal &e) {
            r.message = e.text();
        } catch (const DbError &e) {
            r.message = e.message();
        }
        results << r;
    }
    return results;
}

// One document line as posting and unposting need it. The price is whatever the kind's price
// column holds, which for stock counts is the book quantity. unpostGoods leaves the amount at 0.
struct LineRow
{
    QString goods;
    double price = 0, quantity = 0, amount = 0;
};

} // namespace

DocumentEngine::DocumentEngine(Context &ctx, const DocumentKind &kind)
    : m_ctx(ctx), m_db(ctx.db), m_kind(kind)
{
}

// Returns a reference, so an unknown number has to throw. The refusal reads the same as for a
// document that does not exist.
const DocumentKind &kindOfNumber(const QString &number)
{
    const DocumentKind *k = documentKindOfNumber(number);
    if (!k)
        throw Refusal(notFoundText(number));
    return *k;
}

// Names both the entry right and the pending right, where requirePendingRight names the pending
// right alone. Line changes choose between the two by whether the document already has a header.
void DocumentEngine::requireEntryRight() const
{
    requireRight(m_ctx, m_kind.rightColumn, {m_kind.entryRight, m_kind.pendingRight}, m_kind.rightText);
}

void DocumentEngine::requirePendingRight() const
{
    requireRight(m_ctx, m_kind.rightColumn, {m_kind.pendingRight}, m_kind.rightText);
}

// The date of this computer's clock, not of the database, in the form that validDate accepts.
QString DocumentEngine::today() const
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// ---------------------------------------------------------------- numbers

QString DocumentEngine::reserveNumber(const QString &date) const
{
    if (date.isEmpty())
        return newDocNumber(m_db, m_kind.headerTable, QStringLiteral("gl_djh"), m_kind.code);
    return newDocNumberForDate(m_db, m_kind.headerTable, QStringLiteral("gl_djh"), m_kind.code, date);
}

// Moves the lines of an unsaved document to a number that fits the new date, and returns the
// number now in force. The caller must go on with the returned number, since the old one no longer
// has lines after a move.
QString DocumentEngine::renumberForDate(const QString &number, const QString &date)
{
    // A date that gives no number leaves number and lines as they are.
    if (!validDate(date))
        return number;
    // Only an unsaved document moves; a saved one keeps its number.
    if (readHeader(number).exists)
        return number;
    // Opened before the number is looked up, so that finding the number and moving the lines form
    // one step. The returns without a commit below have written nothing.
    Transaction tx(m_db);
    QString next;
    try {
        next = reserveNumber(date);
    } catch (const Refusal &) {
        return number;
    }
    if (next == number)
        return number;
    m_db.runSql(QStringLiteral("update %1 set gl_djh = ? where gl_djh = ?").arg(m_kind.lineTable),
                {next, number});
    tx.commit();
    return next;
}

// ---------------------------------------------------------------- goods and prices

GoodsRow DocumentEngine::readGoods(const QString &code) const
{
    // The result starts with exists false and comes back that way for an unknown code. NULL
    // numbers read as 0, and of several rows with one code the lowest id counts.
    GoodsRow g;
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select g_sn, g_name, g_kc, g_pjjj, g_jj, g_sj, g_scjj, g_tssp from jxc_goods "
                       "where g_sn = ? order by id limit 1"),
        {code});
    if (!q.next())
        return g;
    g.exists = true;
    g.code = q.value(0).toString();
    g.name = q.value(1).toString();
    g.kc = q.value(2).toDouble();
    g.pjjj = q.value(3).toDouble();
    g.jj = q.value(4).toDouble();
    g.sj = q.value(5).toDouble();
    g.scjj = q.value(6).toDouble();
    g.kit = q.value(7).toLongLong() != 0;
    return g;
}

// Picks the price from the goods row by the kind's rule. The adding flag matters for sale prices
// only: it lets the last sale price be used while a line is first being picked.
double DocumentEngine::defaultPrice(const GoodsRow &goods, bool adding) const
{
    switch (m_kind.priceRule) {
    case PriceRule::PurchasePrice: {
        // "1" gives g_scjj, which postGoods sets to the price of the last posted receipt line, and
        // "2" gives g_jj. Any other text, an empty one included, gives the average cost g_pjjj.
        const QString rule = m_ctx.settings.param(QStringLiteral("cs_cgdj")).trimmed();
        if (rule == QLatin1String("1"))
            return goods.scjj;
        if (rule == QLatin1String("2"))
            return goods.jj;
        return goods.pjjj;
    }
    case PriceRule::SalePrice:
        if (adding && m_ctx.settings.param(QStringLiteral("cs_xsdj")).trimmed() == QLatin1String("1")) {
            // An empty text means that no last price was found, and the goods' own sale price
            // applies.
            const QString last = lastSalePrice(m_db, goods.code);
            if (!last.isEmpty())
                return last.toDouble();
        }
        return goods.sj;
    case PriceRule::AverageCost:
        return goods.pjjj;
    case PriceRule::ReferencePrice:
        return goods.jj;
    // A count has no price: its price column takes the book quantity at the time of entry, which
    // the ledger difference and unposting later rely on.
    case PriceRule::BookStock:
        return goods.kc;
    }
    return 0;
}

bool DocumentEngine::priceEditable() const
{
    // When the kind names a setting, that setting alone decides and the kind's fixed flag is not
    // looked at.
    if (!m_kind.priceEditableSetting.isEmpty())
        return m_ctx.settings.paramOn(m_kind.priceEditableSetting);
    return m_kind.priceEditable;
}

// Used when the caller gives no partner. The result may be empty, for a kind without partners or a
// table without rows, so save checks the partner it gets from here as well.
QString DocumentEngine::defaultPartner() const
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

// Returns an empty text for an unknown code as well as for an empty one. save takes this to mean
// that the partner does not exist.
QString DocumentEngine::partnerName(const QString &code) const
{
    if (m_kind.partner == DocPartner::None || code.isEmpty())
        return QString();
    return m_db.queryValue(QStringLiteral("select %1 from %2 where %3 = ? order by id limit 1")
                               .arg(m_kind.partnerNameColumn(), m_kind.partnerTable(),
                                    m_kind.partnerCodeColumn()),
                           {code});
}

// ---------------------------------------------------------------- goods picker

// g_sn, g_name, dw_name, gg_name, color_name from column `at` on.
static void readGoodsLabel(const QSqlQuery &q, int at, GoodsLabel &g)
{
    g.code = q.value(at).toString();
    g.name = q.value(at + 1).toString();
    g.unit = q.value(at + 2).toString();
    g.spec = q.value(at + 3).toString();
    g.color = q.value(at + 4).toString();
}

// The picker's list as one select over jxc_goods g; `condition` narrows it
// further (a search text, one goods code).
QString DocumentEngine::pickerQuery(const QString &partnerCode, const QString &condition,
                                    QVariantList &params) const
{
    // Values are appended to params in the order in which their question marks appear in the text.
    // The caller's condition comes last, so callers must append their own values after this call
    // and not before it.
    QString where = QStringLiteral("g.g_jy = 0");
    if (m_kind.pickerGoods != PickerGoods::EnabledWithDiscount) {
        where += QStringLiteral(" and g.g_sn <> ?");
        params << discountGoods;
    }
    QString order = m_kind.pickerOrder;
    // The supplier and customer limits below need a partner, so an empty code falls back to the
    // default one.
    const QString partner = partnerCode.isEmpty() ? defaultPartner() : partnerCode;
    // With cs_ct off a DeliveredBySupplier kind offers all enabled goods except the discount
    // goods. A SoldToCustomer kind differs: its goods must have been sold in any case, and cs_xt
    // only narrows this to the one customer.
    if (m_kind.pickerGoods == PickerGoods::DeliveredBySupplier && m_ctx.settings.paramOn(QStringLiteral("cs_ct"))) {
        // Receipts of any status count: a pending receipt already names its goods.
        where += QStringLiteral(" and g.g_sn in (select l.g_sn from jxc_jhsp l join jxc_jhd h on h.gl_djh = l.gl_djh "
                                "where h.ghs_sn = ?)");
        params << partner;
        order = QStringLiteral("g.id");
    } else if (m_kind.pickerGoods == PickerGoods::SoldToCustomer) {
        where += QStringLiteral(" and g.g_sn in (select l.g_sn from jxc_lsxssp l join jxc_lsxsd h "
                                "on h.gl_djh = l.gl_djh");
        if (m_ctx.settings.paramOn(QStringLiteral("cs_xt"))) {
            where += QStringLiteral(" where h.kh_sn = ?");
            params << partner;
        }
        where += QLatin1Char(')');
        order = QStringLiteral("g.id");
    }
    if (!condition.isEmpty())
        where += QStringLiteral(" and ") + condition;
    // The column order is fixed, because pickerGoods reads the label from index 0 on, the
    // reference price at 5 and the stock at 6.
    return QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, g.g_kc "
                          "from jxc_goods g where %1 order by %2")
        .arg(where, order);
}

QList<PickerGoodsRow> DocumentEngine::pickerGoods(const QString &partnerCode, const QString &filterText) const
{
    QVariantList params;
    const QString text = filterText.trimmed();
    const QString sql = [&] {
        if (text.isEmpty())
            return pickerQuery(partnerCode, QString(), params);
        // instr tests for a plain substring, so percent signs and underscores in the search text
        // stand for themselves.
        const QString c = QStringLiteral("(instr(g.g_name, ?) > 0 or instr(g.g_jm, ?) > 0 or instr(g.g_sn, ?) > 0 "
                                         "or instr(g.gg_name, ?) > 0)");
        const QString s = pickerQuery(partnerCode, c, params);
        // One value for each of the four question marks, added after pickerQuery has put its own
        // values in front.
        params << text << text << text << text;
        return s;
    }();
    QList<PickerGoodsRow> rows;
    QSqlQuery q = m_db.openSelect(sql, params);
    while (q.next()) {
        PickerGoodsRow r;
        readGoodsLabel(q, 0, r);
        r.referencePrice = q.value(5).toDouble();
        r.stock = q.value(6).toDouble();
        rows << r;
    }
    return rows;
}

// Asks the picker's own query for a single goods code, so this check and the list shown to the
// user follow the same rules.
bool DocumentEngine::pickerOffers(const QString &partnerCode, const QString &goods) const
{
    QVariantList params;
    const QString sql = pickerQuery(partnerCode, QStringLiteral("g.g_sn = ?"), params);
    params << goods;
    QSqlQuery q = m_db.openSelect(sql, params);
    return q.next();
}

// ---------------------------------------------------------------- lines

LineValues DocumentEngine::lineValues(const GoodsRow &goods, const LineInput &in, bool adding) const
{
    // Works out price, rate and amount before anything is written. A given price counts only when
    // prices are editable, and a given rate only when the kind has rates entered. At price 12.5,
    // rate 0.8 and quantity 4 the amount is 12.5 * 0.8 * 4 = 40. A kind without an amount column
    // gets 0.
    LineValues v;
    v.goods = goods.code;
    v.price = (in.price && priceEditable()) ? *in.price : defaultPrice(goods, adding);
    v.rate = (m_kind.rateEntered && in.rate) ? *in.rate : 1.0;
    v.quantity = in.quantity;
    v.amount = m_kind.amountColumn.isEmpty() ? 0 : v.price * v.rate * v.quantity;
    return v;
}

// Returns the questions the user must confirm, or an empty list when there are none. The callers
// hand them back before writing, and the same call made again with confirmed set goes through.
QStringList DocumentEngine::checkLine(const GoodsRow &goods, const LineValues &values) const
{
    if (!m_kind.hooks.lineChecks)
        return {};
    return m_kind.hooks.lineChecks(m_ctx, goods, values);
}

// A note longer than its column is refused rather than cut.
static void requireNoteFits(const DocumentKind &kind, const QString &note)
{
    requireFits(kind.headerTable, kind.noteColumn, note, QStringLiteral("备注"));
}

// Lets callers use the row without testing exists themselves.
static GoodsRow requireGoods(const DocumentEngine &e, const QString &code)
{
    GoodsRow g = e.readGoods(code);
    if (!g.exists)
        throw Refusal(QStringLiteral("商品编号不正确"));
    return g;
}

// Writes one line with the columns the kind has. Names and values are appended in pairs and must
// stay in the same order. It checks neither rights nor status, so callers do that first, inside
// their own transaction.
void DocumentEngine::insertLine(const QString &number, const LineValues &line, const QString &operatorName)
{
    QStringList cols{QStringLiteral("gl_djh"), QStringLiteral("g_sn"), m_kind.priceColumn,
                     m_kind.quantityColumn, QStringLiteral("a_name")};
    SqlParams vals{number, line.goods, round4(line.price), round4(line.quantity), operatorName};
    if (!m_kind.amountColumn.isEmpty()) {
        cols << m_kind.amountColumn;
        vals << round4(line.amount);
    }
    if (!m_kind.rateColumn.isEmpty()) {
        cols << m_kind.rateColumn;
        vals << round4(line.rate);
    }
    // A second column that receives the same amount.
    if (!m_kind.copyAmountColumn.isEmpty()) {
        cols << m_kind.copyAmountColumn;
        vals << round4(line.amount);
    }
    if (!m_kind.lineFlagColumn.isEmpty()) {
        cols << m_kind.lineFlagColumn;
        vals << m_kind.lineFlag;
    }
    // Written as empty texts, so that the row does not hold NULL or a column default there.
    for (const QString &c : m_kind.emptyLineColumns) {
        cols << c;
        vals << QString();
    }
    m_db.runSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(m_kind.lineTable, cols.join(QLatin1Char(',')), placeholders(cols.size())),
                vals);
}

// Adds a line straight to a document, saved or not. Questions are returned before the transaction
// opens, so an unconfirmed call stores nothing.
QStringList DocumentEngine::addLine(const QString &number, const LineInput &line, bool confirmed)
{
    const GoodsRow goods = requireGoods(*this, line.goods);
    // Passing false for adding means that the last sale price is not used on this path, while
    // addScratchLine passes true.
    const LineValues v = lineValues(goods, line, false);
    const QStringList questions = checkLine(goods, v);
    if (!questions.isEmpty() && !confirmed)
        return questions;
    Transaction tx(m_db);
    const DocHeader h = readHeader(number);
    // With a header the document must still be pending and the stronger right is needed. Without
    // one the number is still in entry and the entry right is enough.
    if (h.exists) {
        requirePendingRight();
        requireDocument(h, 0);
    } else {
        requireEntryRight();
    }
    insertLine(number, v, m_ctx.session.operatorName);
    // The header stores totals of its lines, so they have to be worked out again in the same
    // transaction.
    if (h.exists)
        updateCheckShdjYfje(number);
    tx.commit();
    return {};
}

// Puts a picked line into jxc_tempspxf under the operator's name, where it waits for
// copyScratchToDocument. The goods must be among those the picker offers this partner, because a
// code can also reach this method without having been chosen from the list.
QStringList DocumentEngine::addScratchLine(const LineInput &line, bool confirmed, const QString &partnerCode)
{
    const GoodsRow goods = requireGoods(*this, line.goods);
    if (!pickerOffers(partnerCode, goods.code))
        throw Refusal(QStringLiteral("商品“") + goods.code + QStringLiteral("”不在可选商品中！"));
    if (m_kind.hooks.pickerCheck)
        m_kind.hooks.pickerCheck(m_ctx, goods);
    const LineValues v = lineValues(goods, line, true);
    const QStringList questions = checkLine(goods, v);
    if (!questions.isEmpty() && !confirmed)
        return questions;
    Transaction tx(m_db);
    // When no rate is entered the row stores the kind's scratchRate, although the amount was
    // worked out with rate 1.
    m_db.runSql(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, t_ph) "
                               "values (?,?,?,?,?,?,?)"),
                {v.goods, round4(v.price), round4(v.quantity), round4(v.amount),
                 m_kind.rateEntered ? round4(v.rate) : m_kind.scratchRate, m_ctx.session.operatorName,
                 QString()});
    tx.commit();
    return {};
}

QStringList DocumentEngine::modifyScratchLine(qint64 id, const LineInput &line, bool confirmed)
{
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select g_sn, ts_dj, ts_dzl from jxc_tempspxf where id = ?"), {id});
    // A row that has disappeared gives an empty list, which a caller cannot tell from success.
    if (!q.next())
        return {};
    const GoodsRow goods = requireGoods(*this, q.value(0).toString());
    LineInput in = line;
    // Whatever the caller left out, or may not change, comes from the scratch row, so that
    // changing just the quantity keeps the picked price and rate.
    if (!in.price || !priceEditable())
        in.price = q.value(1).toDouble();
    if (!in.rate)
        in.rate = q.value(2).toDouble();
    LineValues v = lineValues(goods, in, false);
    // lineValues ignores a given price when prices are not editable and takes the default, so the
    // row's own price is put back and the amount worked out again from it.
    if (!priceEditable()) { // the dialog shows the scratch row's own price
        v.price = q.value(1).toDouble();
        v.amount = m_kind.amountColumn.isEmpty() ? 0 : v.price * v.rate * v.quantity;
    }
    const QStringList questions = checkLine(goods, v);
    if (!questions.isEmpty() && !confirmed)
        return questions;
    Transaction tx(m_db);
    m_db.runSql(QStringLiteral("update jxc_tempspxf set ts_dj = ?, ts_sl = ?, ts_zje = ?, ts_dzl = ? where id = ?"),
                {round4(v.price), round4(v.quantity), round4(v.amount),
                 m_kind.rateEntered ? round4(v.rate) : m_kind.scratchRate, id});
    tx.commit();
    return {};
}

void DocumentEngine::deleteScratchLine(qint64 id)
{
    Transaction tx(m_db);
    // The operator's name is part of the condition, so the id of another operator's row deletes
    // nothing and raises no error.
    m_db.runSql(QStringLiteral("delete from jxc_tempspxf where id = ? and a_name = ?"),
                {id, m_ctx.session.operatorName});
    tx.commit();
}

// Moves the operator's picked lines into the document and returns how many there were, 0 for an
// empty scratch table. Prices, rates and amounts are copied as stored; no prices are looked up
// again and no questions asked.
int DocumentEngine::copyScratchToDocument(const QString &number)
{
    Transaction tx(m_db);
    const DocHeader h = readHeader(number);
    if (h.exists) {
        requirePendingRight();
        requireDocument(h, 0);
    } else {
        requireEntryRight();
    }
    struct Scratch
    {
        LineValues v;
        QString operatorName;
    };
    // The rows are collected first and the query ends with its block, so that no select is still
    // open while lines are inserted and the scratch table is cleared.
    std::vector<Scratch> rows;
    {
        // Only this operator's rows: another workstation's picker is not ours to empty.
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name from jxc_tempspxf "
                           "where a_name = ? order by id"),
            {m_ctx.session.operatorName});
        while (q.next()) {
            Scratch s;
            s.v.goods = q.value(0).toString();
            s.v.price = q.value(1).toDouble();
            s.v.quantity = q.value(2).toDouble();
            s.v.amount = q.value(3).toDouble();
            s.v.rate = q.value(4).toDouble();
            s.operatorName = q.value(5).toString();
            rows.push_back(s);
        }
    }
    for (const Scratch &s : rows)
        insertLine(number, s.v, s.operatorName);
    // Cleared in the same transaction as the inserts, so a failure leaves the picked lines in the
    // scratch table and not in both places.
    clearTempGoods(m_ctx);
    if (h.exists && !rows.empty())
        updateCheckShdjYfje(number);
    tx.commit();
    return int(rows.size());
}

// Changes quantity, and where allowed price and rate, of a stored line; the goods stay the same.
// Price and rate that were not given come from the line itself and not from the goods row, except
// under the ReferencePrice rule.
QStringList DocumentEngine::modifyLine(qint64 lineId, const LineInput &line, bool confirmed)
{
    const QString select =
        QStringLiteral("select gl_djh, g_sn, %1, %2 from %3 where id = ?")
            .arg(m_kind.priceColumn, orEmpty(m_kind.rateColumn), m_kind.lineTable);
    QSqlQuery q = m_db.openSelect(select, {lineId});
    if (!q.next())
        return {};
    const QString number = q.value(0).toString();
    const GoodsRow goods = requireGoods(*this, q.value(1).toString());
    const double ownPrice = q.value(2).toDouble();
    // For a kind without entered rates the amount is worked out with 1, and the update below
    // leaves the rate column alone.
    const double ownRate = m_kind.rateEntered ? q.value(3).toDouble() : 1.0;

    LineValues v;
    v.goods = goods.code;
    v.quantity = line.quantity;
    v.rate = (m_kind.rateEntered && line.rate) ? *line.rate : ownRate;
    if (m_kind.priceRule == PriceRule::ReferencePrice)
        v.price = goods.jj; // re-priced at the current reference price
    else if (line.price && priceEditable())
        v.price = *line.price;
    else
        v.price = ownPrice; // counts keep their book quantity, production lines their cost
    v.amount = m_kind.amountColumn.isEmpty() ? 0 : v.price * v.rate * v.quantity;

    const QStringList questions = checkLine(goods, v);
    if (!questions.isEmpty() && !confirmed)
        return questions;

    Transaction tx(m_db);
    const DocHeader h = readHeader(number);
    if (h.exists) {
        requirePendingRight();
        requireDocument(h, 0);
    } else {
        requireEntryRight();
    }
    // Assignments and values grow together, and the line id is appended last because the where
    // clause comes last.
    QStringList sets{m_kind.priceColumn + QStringLiteral(" = ?"), m_kind.quantityColumn + QStringLiteral(" = ?")};
    SqlParams vals{round4(v.price), round4(v.quantity)};
    if (!m_kind.amountColumn.isEmpty()) {
        sets << m_kind.amountColumn + QStringLiteral(" = ?");
        vals << round4(v.amount);
    }
    if (m_kind.rateEntered) {
        sets << m_kind.rateColumn + QStringLiteral(" = ?");
        vals << round4(v.rate);
    }
    // These columns are emptied again with each change of the line, as insertLine does for a new
    // one.
    for (const QString &c : m_kind.emptyLineColumns) {
        sets << c + QStringLiteral(" = ?");
        vals << QString();
    }
    vals << lineId;
    m_db.runSql(QStringLiteral("update %1 set %2 where id = ?").arg(m_kind.lineTable, sets.join(QLatin1Char(','))),
                vals);
    if (h.exists)
        updateCheckShdjYfje(number);
    tx.commit();
    return {};
}

// Deletes one line and keeps the header in step with what remains. An id that no longer exists is
// passed over silently.
void DocumentEngine::deleteLine(qint64 lineId)
{
    Transaction tx(m_db);
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select gl_djh, g_sn from %1 where id = ?").arg(m_kind.lineTable), {lineId});
    if (!q.next())
        return;
    const QString number = q.value(0).toString();
    const QString goods = q.value(1).toString();
    const DocHeader h = readHeader(number);
    if (h.exists) {
        requirePendingRight();
        requireDocument(h, 0);
        m_db.runSql(QStringLiteral("delete from %1 where id = ?").arg(m_kind.lineTable), {lineId});
        // Counted after the delete. When it was the last line the header goes too, so that no
        // pending document without lines remains; otherwise the totals are refreshed.
        const QString left = m_db.queryValue(
            QStringLiteral("select count(*) from %1 where gl_djh = ?").arg(m_kind.lineTable), {number});
        if (left.toInt() == 0)
            m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.headerTable), {number});
        else
            updateCheckShdjYfje(number);
    } else {
        requireEntryRight();
        m_db.runSql(QStringLiteral("delete from %1 where id = ?").arg(m_kind.lineTable), {lineId});
        // Kinds with this flag drop all lines of the goods under the number during entry, not just
        // the chosen one. A saved document loses the single line only.
        if (m_kind.entryDeleteAllOfGoods)
            m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ? and g_sn = ?").arg(m_kind.lineTable),
                        {number, goods});
    }
    tx.commit();
}

// Removes the lines alone and does not look at a header or its totals, so it suits a number that
// has not been saved yet.
void DocumentEngine::deleteEntryLines(const QString &number)
{
    m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.lineTable), {number});
}

double DocumentEngine::lineSum(const QString &number, bool excludeDiscountGoods) const
{
    // coalesce turns the NULL that sum gives over no rows into 0. The kind must have an amount
    // column, since its name goes straight into the sum.
    QString sql = QStringLiteral("select coalesce(sum(%1), 0) from %2 where gl_djh = ?")
                      .arg(m_kind.amountColumn, m_kind.lineTable);
    SqlParams params{number};
    if (excludeDiscountGoods) {
        sql += QStringLiteral(" and g_sn <> ?");
        params << discountGoods;
    }
    return m_db.queryValue(sql, params).toDouble();
}

// The entry grid's condition over the line table l.
static QString entryCondition(const DocumentKind &kind, const Context &ctx, const QString &number,
                              SqlParams &params)
{
    // The values go into params in the order of the question marks in the returned condition, with
    // the number first and then, for kinds that separate operators, the name.
    params << number;
    if (!kind.entryLinesOfOperator)
        return QStringLiteral("l.gl_djh = ?");
    params << ctx.session.operatorName;
    return QStringLiteral("l.gl_djh = ? and l.a_name = ?");
}

QList<EntryLine> DocumentEngine::entryLines(const QString &number) const
{
    SqlParams params;
    // The left join below keeps a line whose goods row is gone, with an empty name. Missing rate
    // and amount columns are replaced by the constants 1 and 0, so the indexes read further down
    // hold for every kind.
    const QString where = entryCondition(m_kind, m_ctx, number, params);
    const QString sql =
        QStringLiteral("select l.id, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.a_name, l.%1, %2, "
                       "l.%3, %4 from %5 l left join jxc_goods g on g.g_sn = l.g_sn where %6 order by l.id")
            .arg(m_kind.priceColumn,
                 m_kind.rateColumn.isEmpty() ? QStringLiteral("1") : QStringLiteral("l.") + m_kind.rateColumn,
                 m_kind.quantityColumn,
                 m_kind.amountColumn.isEmpty() ? QStringLiteral("0") : QStringLiteral("l.") + m_kind.amountColumn,
                 m_kind.lineTable, where);
    QList<EntryLine> lines;
    QSqlQuery q = m_db.openSelect(sql, params);
    while (q.next()) {
        EntryLine l;
        l.id = q.value(0).toLongLong();
        readGoodsLabel(q, 1, l);
        l.operatorName = q.value(6).toString();
        l.price = q.value(7).toDouble();
        l.rate = q.value(8).toDouble();
        l.quantity = q.value(9).toDouble();
        l.amount = q.value(10).toDouble();
        lines << l;
    }
    return lines;
}

EntryAmounts DocumentEngine::entryAmounts(const QString &number) const
{
    // Counting kinds fill the counted and book quantities and the others the amount; the fields
    // that do not apply keep their defaults. save depends on lineCount to refuse an empty
    // document.
    EntryAmounts a;
    SqlParams params;
    const QString where = entryCondition(m_kind, m_ctx, number, params);
    a.lineCount =
        m_db.queryValue(QStringLiteral("select count(*) from %1 l where %2").arg(m_kind.lineTable, where), params)
            .toInt();
    if (m_kind.countTotals) {
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select coalesce(sum(pd_sl), 0), coalesce(sum(kc_sl), 0) from %1 where gl_djh = ?")
                .arg(m_kind.lineTable),
            {number});
        if (q.next()) {
            a.counted = q.value(0).toDouble();
            a.book = q.value(1).toDouble();
        }
    } else {
        a.amount = lineSum(number, m_kind.entryExcludesDiscountGoods);
    }
    return a;
}

// ---------------------------------------------------------------- documents

DocHeader DocumentEngine::readHeader(const QString &number) const
{
    // The number is filled in even when no header is found, so that requireDocument can name it in
    // its refusal. Columns the kind lacks are selected as empty texts and read as 0 or empty,
    // which spares callers from testing the kind.
    DocHeader h;
    h.number = number;
    const QString sql =
        QStringLiteral("select %1, a_name, %2, %3, %4, %5, %6, %7, %8 from %9 where gl_djh = ? order by id limit 1")
            .arg(orEmpty(m_kind.partnerColumn), m_kind.dateColumn, m_kind.noteColumn,
                 orEmpty(m_kind.payableColumn), orEmpty(m_kind.paidColumn), orEmpty(m_kind.settlementColumn),
                 m_kind.statusColumn, m_kind.hasWarehouseAndHandler ? QStringLiteral("u_sn") : QStringLiteral("''"),
                 m_kind.headerTable);
    QSqlQuery q = m_db.openSelect(sql, {number});
    if (!q.next())
        return h;
    h.exists = true;
    h.partner = q.value(0).toString();
    h.operatorName = q.value(1).toString();
    h.date = q.value(2).toString();
    h.note = q.value(3).toString();
    h.payable = q.value(4).toDouble();
    h.paid = q.value(5).toDouble();
    h.mode = q.value(6).toInt();
    h.status = q.value(7).toInt();
    h.handler = q.value(8).toString();
    return h;
}

// Expects 0 for pending or 1 for posted. The message names the expected status, not the one that
// was found.
void DocumentEngine::requireDocument(const DocHeader &h, int status) const
{
    if (!h.exists)
        throw Refusal(notFoundText(h.number));
    if (h.status != status)
        throw Refusal(QStringLiteral("单据") + h.number
                      + (status == 0 ? QStringLiteral("不是“未审核”状态！") : QStringLiteral("不是“已审核”状态！")));
}

// Turns the lines entered under a number into a pending document by adding its header. The
// refusals come before the insert, and the lines themselves are not changed.
void DocumentEngine::save(const SaveInput &input)
{
    requireEntryRight();
    Transaction tx(m_db);
    // Read inside the transaction, so the stored totals belong to the lines that are there at this
    // moment.
    const EntryAmounts amounts = entryAmounts(input.number);
    if (amounts.lineCount == 0)
        throw Refusal(m_kind.noLinesText);
    if (readHeader(input.number).exists)
        throw Refusal(QStringLiteral("单据") + input.number + QStringLiteral("已存在，不能保存！"));

    const QString partner = input.partnerCode.isEmpty() ? defaultPartner() : input.partnerCode;
    // The name doubles as the test that the partner exists, so a partner with a blank name is
    // refused as well.
    if (m_kind.partner != DocPartner::None && partnerName(partner).trimmed().isEmpty())
        throw Refusal(m_kind.noPartnerText);
    const QString date = input.date.isEmpty() ? today() : input.date;
    if (!validDate(date))
        throw Refusal(QStringLiteral("日期") + date + QStringLiteral("不正确！"));
    // Runs once the date is known to be valid and before anything is written, so a hook that
    // throws stops the save without a trace.
    if (m_kind.hooks.beforeSave)
        m_kind.hooks.beforeSave(m_ctx, m_kind, date);

    QString note = input.note.trimmed();
    if (m_kind.cleanNote)
        note = cleanSqlText(note);
    requireNoteFits(m_kind, note);
    // A given amount wins over the sum of the lines. With lines of 120, a given amount of 100 and
    // no paid value, both amount and paid are 100. Where paid follows the amount, a given paid
    // value is not used.
    const double amount = input.amount.value_or(amounts.amount);
    const double paid = m_kind.paidFollowsAmount ? amount : input.paid.value_or(amount);

    QStringList cols{QStringLiteral("gl_djh")};
    SqlParams vals{input.number};
    auto add = [&](const QString &c, const QVariant &v) {
        cols << c;
        vals << v;
    };
    if (!m_kind.partnerColumn.isEmpty())
        add(m_kind.partnerColumn, partner);
    if (m_kind.hasWarehouseAndHandler) {
        add(QStringLiteral("ck_sn"), QString());
        add(QStringLiteral("u_sn"), QString());
    }
    add(m_kind.dateColumn, date);
    if (m_kind.countTotals) {
        add(QStringLiteral("pd_sl"), round4(amounts.counted));
        add(QStringLiteral("kc_sl"), round4(amounts.book));
    }
    // Signs are applied only when storing: with amountSign -1 an amount of 100 is stored as -100,
    // and posting then works with the signed values.
    if (!m_kind.payableColumn.isEmpty())
        add(m_kind.payableColumn, round4(m_kind.amountSign * amount));
    if (!m_kind.paidColumn.isEmpty())
        add(m_kind.paidColumn, round4(m_kind.amountSign * paid));
    add(m_kind.noteColumn, note);
    add(QStringLiteral("a_name"), m_ctx.session.operatorName);
    add(m_kind.statusColumn, 0);
    add(m_kind.checkerColumn, QString());
    add(m_kind.checkDateColumn, QString());
    // Starts at 0; postOne writes the difference here when the paid amount settles the document.
    if (!m_kind.discountColumn.isEmpty())
        add(m_kind.discountColumn, 0);
    if (m_kind.settlementChoice)
        add(m_kind.settlementColumn, input.mode);
    // add does not merge repeated names as the set helper in postOne does, so a fixed value must
    // not name a column already added above.
    for (const auto &fixed : m_kind.fixedHeaderValues)
        add(fixed.first, fixed.second);
    m_db.runSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(m_kind.headerTable, cols.join(QLatin1Char(',')), placeholders(cols.size())),
                vals);
    writeLog(m_ctx, m_kind.logSave.arg(input.number).arg(amounts.lineCount));
    tx.commit();
}

// Works out the totals in a pending header again from its lines, and is called after a line
// change. The condition on status 0 keeps a posted header unchanged even if this is called for it.
// An amount typed in at save is replaced by the sum.
void DocumentEngine::updateCheckShdjYfje(const QString &number)
{
    Transaction tx(m_db);
    if (m_kind.countTotals) {
        const EntryAmounts a = entryAmounts(number);
        m_db.runSql(QStringLiteral("update %1 set pd_sl = ?, kc_sl = ? where gl_djh = ? and %2 = 0")
                        .arg(m_kind.headerTable, m_kind.statusColumn),
                    {round4(a.counted), round4(a.book), number});
    } else {
        // With amountSign -1, lines of 30 and 20 give -50.
        const double total = round4(m_kind.amountSign * lineSum(number, m_kind.correctionExcludesDiscountGoods));
        QStringList sets{m_kind.payableColumn + QStringLiteral(" = ?")};
        SqlParams vals{total};
        // Without this flag the paid amount stays as saved and only the payable one follows the
        // lines.
        if (m_kind.correctionResetsPaid && !m_kind.paidColumn.isEmpty()) {
            sets << m_kind.paidColumn + QStringLiteral(" = ?");
            vals << total;
        }
        vals << number;
        m_db.runSql(QStringLiteral("update %1 set %2 where gl_djh = ? and %3 = 0")
                        .arg(m_kind.headerTable, sets.join(QLatin1Char(',')), m_kind.statusColumn),
                    vals);
    }
    tx.commit();
}

// Accepts only a pending document. A posted one has to go through unCheck first, because its
// stock, ledger and account entries are not undone here.
void DocumentEngine::deleteDocument(const QString &number)
{
    requirePendingRight();
    Transaction tx(m_db);
    requireDocument(readHeader(number), 0);
    m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.lineTable), {number});
    m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.headerTable), {number});
    tx.commit();
}

QStringList DocumentEngine::pendingNumbers() const
{
    // The first two characters of a number are compared with the kind's code, so kinds that share
    // a header table are kept apart. The code must therefore be two characters long.
    QString sql = QStringLiteral("select gl_djh from %1 h where %2 = 0 and substr(gl_djh, 1, 2) = ?")
                      .arg(m_kind.headerTable, m_kind.statusColumn);
    if (m_kind.pendingNeedsLines)
        sql += QStringLiteral(" and exists (select 1 from %1 l where l.gl_djh = h.gl_djh)").arg(m_kind.lineTable);
    sql += m_kind.pendingOldestFirst ? QStringLiteral(" order by id") : QStringLiteral(" order by id desc");
    QStringList numbers;
    QSqlQuery q = m_db.openSelect(sql, {m_kind.code});
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}

// ---------------------------------------------------------------- posting

void DocumentEngine::insertLedgerRows(const QString &number, const QString &note)
{
    // Added as text in front of the column names. With a negative ledgerSign a line of 5 gives
    // gl_sl -5, while gl_sysl keeps the plain 5.
    const QString sign = m_kind.ledgerSign < 0 ? QStringLiteral("-") : QString();
    // The values must follow the order of the question marks in the select: the flag, then the
    // caption for kinds without a partner, then note, operator, date and number.
    SqlParams params{m_kind.ledgerFlag};
    QString price, quantity, amount, moved, partnerCode, partnerName, partnerJoin;
    if (m_kind.countSetsStock) {
        // A count moves the difference between counted and book quantity, valued at the average cost.
        price = QStringLiteral("coalesce(g.g_pjjj, 0)");
        // With 8 counted, 10 in the books and an average cost of 3, the row shows quantity -2 and
        // amount -6.
        quantity = QStringLiteral("(l.pd_sl - l.kc_sl)");
        amount = QStringLiteral("coalesce(g.g_pjjj, 0) * (l.pd_sl - l.kc_sl)");
        moved = quantity;
    } else {
        price = QStringLiteral("l.") + m_kind.priceColumn;
        quantity = sign + QStringLiteral("l.") + m_kind.quantityColumn;
        amount = sign + QStringLiteral("l.") + m_kind.amountColumn;
        moved = QStringLiteral("l.") + m_kind.quantityColumn;
    }
    switch (m_kind.partner) {
    case DocPartner::Supplier:
    case DocPartner::Customer:
        // Left joins: a missing partner or goods row must not drop a line from
        // the ledger while the document counts it as posted.
        partnerCode = QStringLiteral("h.") + m_kind.partnerColumn;
        partnerName = QStringLiteral("coalesce(p.%1, '')").arg(m_kind.partnerNameColumn());
        partnerJoin = QStringLiteral(" left join %1 p on p.%2 = h.%3")
                          .arg(m_kind.partnerTable(), m_kind.partnerCodeColumn(), m_kind.partnerColumn);
        break;
    case DocPartner::Department:
        partnerCode = QStringLiteral("h.de_sn");
        // A subquery limited to one row gives a single name even if the code occurs twice in
        // jxc_dept, where a join would double the ledger rows.
        partnerName = QStringLiteral("coalesce((select d.de_name from jxc_dept d where d.de_sn = h.de_sn "
                                     "order by d.id limit 1), '')");
        break;
    case DocPartner::None:
        // Without a partner the ledger shows the goods' own supplier code, and the kind's caption,
        // bound as a value, stands where the partner's name would be.
        partnerCode = QStringLiteral("coalesce(g.ghs_sn, '')");
        partnerName = QStringLiteral("?");
        params << m_kind.caption;
        break;
    }
    const QString extras = m_kind.ledgerCopiesLineExtras ? QStringLiteral("l.t_ph, l.g_xlh")
                                                         : QStringLiteral("null, null");
    params << note << m_ctx.session.operatorName << today() << number;
    // The first arg call fills %1 to %9 and the second the markers left over, %10 to %12, so the
    // split must stay as it is.
    const QString sql =
        QStringLiteral(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
            "color_name, gl_dj, gl_sl, gl_zje, gl_lr, a_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, "
            "gl_note, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, u_name, ck_sn, ck_name, t_ph, g_xlh) "
            "select ?, l.gl_djh, h.%1, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
            "%2, %3, %4, %5, l.a_name, %6, %7, %8, '', 0, ?, 0, 0, 0, ?, ?, '', '', '', %9 "
            "from %10 l join %11 h on h.gl_djh = l.gl_djh left join jxc_goods g on g.g_sn = l.g_sn%12 "
            "where l.gl_djh = ? order by l.id")
            .arg(m_kind.dateColumn, price, quantity, amount,
                 m_kind.profitExpression.isEmpty() ? QStringLiteral("0") : m_kind.profitExpression, partnerCode,
                 partnerName, moved, extras)
            .arg(m_kind.lineTable, m_kind.headerTable, partnerJoin);
    m_db.runSql(sql, params);
}

// Carries the document's lines over to the goods rows, one line after the other, and replays the
// stock ledger for each. The ledger rows must already be there, which is why postOne calls
// insertLedgerRows first.
void DocumentEngine::postGoods(const QString &number, const DocHeader &h)
{
    std::vector<LineRow> lines;
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral("select g_sn, %1, %2, %3 from %4 where gl_djh = ? order by id")
                                          .arg(m_kind.priceColumn, m_kind.quantityColumn,
                                               orEmpty(m_kind.amountColumn), m_kind.lineTable),
                                      {number});
        while (q.next())
            lines.push_back({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                             q.value(3).toDouble()});
    }
    for (const LineRow &line : lines) {
        QStringList sets;
        SqlParams vals;
        if (m_kind.countSetsStock) {
            // A count sets the stock to the counted quantity outright and does not add to it. The
            // condition of the update is the goods code alone.
            sets << QStringLiteral("g_kc = ?");
            vals << round4(line.quantity);
        } else {
            if (m_kind.updatesAverage) {
                // Read again for each line, because an earlier line of this document may have
                // changed stock and average of the same goods.
                const GoodsRow g = readGoods(line.goods);
                const double stock = g.kc + line.quantity;
                // The weighted average of old stock and new line: 10 pieces at 2.00 plus 5 for 16
                // give 36 / 15 = 2.40. If the receipt brings a negative stock to exactly 0 there
                // is nothing to divide by, and the line's price is taken.
                const double average = stock != 0 ? roundTo((g.kc * g.pjjj + line.amount) / stock + 0.0005, 2)
                                                   : line.price;
                sets << QStringLiteral("g_pjjj = ?") << QStringLiteral("g_scjj = ?");
                vals << round4(average) << round4(line.price);
            }
            // With stockDirection -1 and a quantity of 4 the stock goes from 10 to 6. A NULL stock
            // counts as 0.
            sets << QStringLiteral("g_kc = coalesce(g_kc, 0) + ?");
            vals << round4(m_kind.stockDirection * line.quantity);
        }
        // Counts lines, not documents: two lines of the same goods add 2.
        if (!m_kind.counterColumn.isEmpty())
            sets << QStringLiteral("%1 = coalesce(%1, 0) + 1").arg(m_kind.counterColumn);
        if (m_kind.setsGoodsSupplier) {
            sets << QStringLiteral("ghs_sn = ?");
            vals << h.partner;
        }
        vals << line.goods;
        m_db.runSql(QStringLiteral("update jxc_goods set %1 where g_sn = ?").arg(sets.join(QLatin1Char(','))),
                    vals);
        replayStockLedger(m_db, number, line.goods, false);
    }
}

// Posts one pending document. A null dialog means the header's own paid amount, mode and note are
// used; otherwise the dialog's values replace them. Header, account, ledger, goods and log follow
// in this order in one transaction, so a failure in one step undoes the others.
void DocumentEngine::postOne(const QString &number, const CheckValues *dialog)
{
    requirePendingRight();
    Transaction tx(m_db);
    DocHeader h = readHeader(number);
    requireDocument(h, 0);
    if (m_kind.hooks.beforePost)
        m_kind.hooks.beforePost(m_ctx, m_kind, h);
    const int lineCount =
        m_db.queryValue(QStringLiteral("select count(*) from %1 where gl_djh = ?").arg(m_kind.lineTable), {number})
            .toInt();

    double paid = h.paid;
    int mode = h.mode;
    QString note = h.note;
    if (dialog) {
        // The dialog's amount gets the kind's sign, so that it can be set against the stored
        // payable amount: with amountSign -1, 80 becomes -80.
        paid = m_kind.amountSign * dialog->paid;
        mode = dialog->mode;
        note = dialog->note.trimmed();
        // The dialog's note is cut to this limit first, then cleaned, and what remains is refused
        // if it is still too long for the column.
        if (m_kind.dialogNoteLimit > 0)
            note = note.left(m_kind.dialogNoteLimit);
        note = cleanSqlText(note);
        requireNoteFits(m_kind, note);
    }
    const double payable = h.payable;
    const double remainder = payable - paid;
    // In mode 0 the paid amount settles the whole document. With 100 payable and 95 paid, the
    // header ends with 95 payable and 5 discount, where the kind has such a column, and the
    // partner's balance stays as it was. In another mode the 100 stays and the balance grows by 5.
    const bool settledByPaid = m_kind.hasAccount() && mode == 0;

    // Later rules overwrite earlier ones (the dialog's discount 0, then the
    // mode-0 discount); each column is assigned once.
    QStringList cols;
    SqlParams vals;
    auto set = [&](const QString &c, const QVariant &v) {
        // A column set before keeps its place and just gets the new value, so the update does not
        // name it twice.
        const int i = cols.indexOf(c);
        if (i >= 0) {
            vals[i] = v;
        } else {
            cols << c;
            vals << v;
        }
    };
    if (dialog) {
        set(m_kind.paidColumn, round4(paid));
        if (!m_kind.discountColumn.isEmpty())
            set(m_kind.discountColumn, 0);
    }
    if (settledByPaid) {
        set(m_kind.payableColumn, round4(paid));
        if (!m_kind.discountColumn.isEmpty())
            set(m_kind.discountColumn, round4(remainder));
    }
    if (dialog && !m_kind.settlementColumn.isEmpty())
        set(m_kind.settlementColumn, mode);
    set(m_kind.statusColumn, 1);
    set(m_kind.checkerColumn, m_ctx.session.operatorName);
    set(m_kind.checkDateColumn, today());
    if (dialog)
        set(m_kind.noteColumn, note);
    vals << number;
    // The joined names end without an assignment and the template supplies the last one: columns a
    // and b become "a = ?, b = ?". The number fills the mark in the where clause.
    m_db.runSql(QStringLiteral("update %1 set %2 = ? where gl_djh = ?")
                    .arg(m_kind.headerTable, cols.join(QStringLiteral(" = ?, "))),
                vals);

    if (m_kind.hasAccount()) {
        // Starts from the partner's last balance for the document's date and adds the unpaid part,
        // except when the paid amount settles everything.
        double balance = lastAccountBalance(m_db, h.partner, m_kind.accountType, h.date).toDouble();
        if (!settledByPaid)
            balance += payable - paid;
        // The handler is passed on only when posting with the dialog, and only for kinds that ask
        // for it.
        const QString handler = (dialog && m_kind.dialogHandlerFromHeader) ? h.handler : QString();
        m_db.runSql(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, "
                                   "k_ljje, k_flag, k_type, k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {number, h.date, QString(), round4(settledByPaid ? paid : payable), round4(paid), 0, 0,
                     round4(balance), 1, m_kind.accountType, m_kind.code,
                     dialog ? m_kind.accountDjtxtDialog : m_kind.accountDjtxt, note, handler, h.operatorName,
                     h.partner});
        // The document's date can lie before that of rows already in the account, so the balances
        // are replayed from that date on.
        replayAccountLedger(m_db, h.partner, m_kind.accountType, h.date);
    }

    // Comes before postGoods, whose replay needs these rows. Counts get the kind's caption as
    // their note.
    insertLedgerRows(number, m_kind.countSetsStock ? m_kind.caption : note);
    postGoods(number, h);
    writeLog(m_ctx, (dialog ? m_kind.logPostDialog : m_kind.logPost).arg(number).arg(lineCount));
    tx.commit();
}

void DocumentEngine::checkDj(const QString &number)
{
    postOne(number, nullptr);
}

QList<PostResult> DocumentEngine::checkDj(const QStringList &numbers)
{
    return eachInItsOwnTransaction(numbers, [this](const QString &n) { postOne(n, nullptr); });
}

// postOne writes the paid column without testing for it when it has dialog values, so a kind that
// allows the dialog must have that column.
void DocumentEngine::saveCheckedValueTab2(const QString &number, const CheckValues &values)
{
    if (!m_kind.hasPostingDialog)
        throw Refusal(QStringLiteral("单据") + number + QStringLiteral("不能按审核确认方式审核！"));
    postOne(number, &values);
}

QList<PostResult> DocumentEngine::unCheck(const QStringList &numbers)
{
    // The lambda calls the overload for a single number, so each document gets its own transaction
    // and a refusal does not stop the rest.
    return eachInItsOwnTransaction(numbers, [this](const QString &n) { unCheck(n); });
}

// Takes the lines' effect on stock and counters back, line by line, and replays the ledger without
// this document. It runs while the document's ledger rows are still there; unCheck deletes them
// afterwards.
void DocumentEngine::unpostGoods(const QString &number)
{
    // A document with two lines of one goods has two ledger rows for it, but
    // the replay leaves out only the first; drop the others before replaying
    // so that the goods end up as if the document had never been posted.
    m_db.runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ? and id not in "
                               "(select min(id) from jxc_goodslist where gl_djh = ? group by g_sn)"),
                {number, number});
    std::vector<LineRow> lines;
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral("select g_sn, %1, %2 from %3 where gl_djh = ? order by id")
                                          .arg(m_kind.priceColumn, m_kind.quantityColumn, m_kind.lineTable),
                                      {number});
        while (q.next())
            lines.push_back({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), 0});
    }
    for (const LineRow &line : lines) {
        QStringList sets;
        SqlParams vals;
        if (m_kind.countSetsStock) {
            sets << QStringLiteral("g_kc = ?");
            // If 8 were counted against a book quantity of 10, posting set the stock to 8 and this
            // puts it back to 10. Kinds that set the stock must therefore keep the book quantity
            // in their price column.
            vals << round4(line.price); // the book quantity
        } else {
            // The mirror of postGoods: with stockDirection -1 and a quantity of 4 the stock goes
            // from 6 back to 10.
            sets << QStringLiteral("g_kc = coalesce(g_kc, 0) - ?");
            vals << round4(m_kind.stockDirection * line.quantity);
        }
        // Some kinds keep their count after unposting, so the counter goes down only where the
        // kind says so.
        if (!m_kind.counterColumn.isEmpty() && m_kind.counterUndoneOnUnpost)
            sets << QStringLiteral("%1 = coalesce(%1, 0) - 1").arg(m_kind.counterColumn);
        vals << line.goods;
        m_db.runSql(QStringLiteral("update jxc_goods set %1 where g_sn = ?").arg(sets.join(QLatin1Char(','))),
                    vals);
        replayStockLedger(m_db, number, line.goods, true);
    }
}

// Returns a posted document to pending, after which it can be changed, deleted or posted again.
// The status check comes first, so a second call for the same number is refused and stock is not
// taken back twice.
void DocumentEngine::unCheck(const QString &number)
{
    requirePendingRight();
    Transaction tx(m_db);
    const DocHeader h = readHeader(number);
    requireDocument(h, 1);
    // Runs before the first change, so a hook can still refuse.
    if (m_kind.hooks.beforeUnpost)
        m_kind.hooks.beforeUnpost(m_ctx, m_kind, h);
    unpostGoods(number);
    m_db.runSql(QStringLiteral("update %1 set %2 = 0, %3 = '', %4 = '' where gl_djh = ?")
                    .arg(m_kind.headerTable, m_kind.statusColumn, m_kind.checkDateColumn, m_kind.checkerColumn),
                {number});
    // Removes the rows that unpostGoods left, one for each goods, now that the replay is done.
    m_db.runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ?"), {number});
    if (m_kind.hasAccount()) {
        // The document's account rows must be gone before the replay, or they would still count in
        // the partner's balances from that date on.
        m_db.runSql(QStringLiteral("delete from jxc_ysyfk where gl_djh = ?"), {number});
        replayAccountLedger(m_db, h.partner, m_kind.accountType, h.date);
    }
    writeLog(m_ctx, m_kind.logUnpost.arg(number));
    tx.commit();
}
