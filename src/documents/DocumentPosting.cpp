/*
 * Posts pending documents into the goods ledger and, where the plan has an account row, the
 * partner's account ledger, and takes them out again. Single and batch calls end in postOne() or
 * the one-document unCheck(), which open a transaction, read the header inside it and test status
 * and year before they write. Posting then gathers lines, goods and partner, lets planPosting()
 * decide the rows and values, stores them and replays the goods. Unposting replays the goods
 * without the document, then resets the header and deletes its ledger rows. Nothing is kept in the
 * object between calls: what one step hands to the next is in its arguments or in the database.
 */
#include "DocumentPosting.h"

#include "core/AccountLedger.h"
#include "core/CleanText.h"
#include "core/ClosedYears.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/StockLedger.h"
#include "users/FieldLength.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// A batch: every document in its own transaction, so that the ones done
// before a failure stay done; the failures are reported, not thrown.
template<typename Action>
QList<PostResult> eachInItsOwnTransaction(const QStringList &numbers, Action action)
{
    // One result per number, in the order given. Only Refusal and DbError become messages; another
    // exception leaves the batch, and the results gathered so far are lost although their
    // documents stay committed.
    QList<PostResult> results;
    for (const QString &number : numbers) {
        PostResult r;
        r.number = number;
        try {
            action(number);
            // Reached only when the action has returned, so after its commit; a throw skips it and
            // the catch fills the message instead.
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

} // namespace

// The aliases price, quantity and amount hide which columns the kind uses, so posting and
// unposting read the lines of every kind alike.
std::vector<PostingLine> DocumentPosting::readLines(const QString &number) const
{
    // Kinds that don't copy these two columns select NULL under the same names, so the reads below
    // need no branch.
    const QString extras = m_kind.ledgerCopiesLineExtras ? QStringLiteral("t_ph, g_xlh")
                                                         : QStringLiteral("null as t_ph, null as g_xlh");
    // A kind without an amount column reads 0 for each line. Names come from the kind by arg();
    // only the document number is bound.
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select id, g_sn, a_name, %1 as price, %2 as quantity, %3 as amount, %4 from %5 "
                       "where gl_djh = ? order by id")
            .arg(m_kind.priceColumn, m_kind.quantityColumn,
                 m_kind.amountColumn.isEmpty() ? QStringLiteral("0") : m_kind.amountColumn, extras, m_kind.lineTable),
        {number});
    std::vector<PostingLine> lines;
    while (q.next()) {
        PostingLine l;
        l.id = q.value(QStringLiteral("id")).toLongLong();
        l.goods = q.value(QStringLiteral("g_sn")).toString();
        l.operatorName = q.value(QStringLiteral("a_name")).toString();
        l.price = Decimal::fromVariant(q.value(QStringLiteral("price")));
        l.quantity = Decimal::fromVariant(q.value(QStringLiteral("quantity")));
        l.amount = Decimal::fromVariant(q.value(QStringLiteral("amount")));
        // Taken over without toString(), so that a NULL in the column isn't turned into an empty
        // text here.
        l.batch = q.value(QStringLiteral("t_ph"));
        l.serial = q.value(QStringLiteral("g_xlh"));
        lines.push_back(l);
    }
    return lines;
}

// A count ends at the counted quantity: the book quantity is the running
// stock at the count's date as the ledger holds it now (a receipt dated
// before the count and posted after its entry included), not what the
// entry grid showed.
void DocumentPosting::takeBookQuantities(const DocHeader &h, std::vector<PostingLine> &lines,
                                         const QHash<QString, PostingGoods> &goods)
{
    // Prepared once and run for each line, so the line table's kc_sl ends up with the figure the
    // plan uses.
    QSqlQuery update = m_db.prepare(QStringLiteral("update %1 set kc_sl = ? where id = ?").arg(m_kind.lineTable));
    Decimal total;
    for (PostingLine &l : lines) {
        // Picks the newest row dated no later than the count; among rows of one date the highest
        // id wins, and a NULL date sorts as the oldest. With stock 10 on 03-01 and 7 on 03-05, a
        // count dated 03-04 takes 10.
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? "
                           "and coalesce(gl_kdrq, '') <= ? order by coalesce(gl_kdrq, '') desc, id desc limit 1"),
            {l.goods, h.date});
        if (q.next()) {
            l.countState = {Decimal::fromVariant(q.value(QStringLiteral("gl_kc"))),
                            Decimal::fromVariant(q.value(QStringLiteral("gl_pjjj"))),
                            Decimal::fromVariant(q.value(QStringLiteral("gl_kczje")))};
        } else {
            // With no row up to that date the count starts from zero stock and zero value but
            // keeps the goods' own average, so a price is still at hand.
            l.countState = {Decimal(), goods.value(l.goods).average, Decimal()};
        }
        l.book = l.countState.kc;
        total += l.book;
        Database::exec(update, {l.book.toVariant(), l.id});
    }
    // The header gets the sum over the lines: books of 10 and 4 store 14.
    m_db.runSql(QStringLiteral("update %1 set kc_sl = ? where gl_djh = ?").arg(m_kind.headerTable),
                {total.toVariant(), h.number});
}

// Everything the plan needs: the lines, each goods once (its name for the
// ledger rows, its position before this document for the profit and the
// running values), the partner's name.
PostingInput DocumentPosting::readInput(const DocHeader &h)
{
    // Runs inside the caller's transaction, so lines, goods and ledger positions belong to the
    // same state that writePlan() changes.
    PostingInput in;
    in.header = h;
    in.lines = readLines(h.number);
    for (const QString &code : postingGoodsOrder(in.lines)) {
        PostingGoods info;
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, ghs_sn from jxc_goods "
                           "where g_sn = ? order by id limit 1"),
            {code});
        // Empty when the goods has no ledger row yet; the two fallbacks below then differ.
        const std::optional<StockState> last = lastStockState(m_db, code);
        // A code without a goods row still goes into the map, with its ledger position but without
        // names, and planPosting() gets to see that it is missing.
        if (q.next()) {
            info.exists = true;
            info.name = q.value(QStringLiteral("g_name")).toString();
            info.initials = q.value(QStringLiteral("g_jm")).toString();
            info.unit = q.value(QStringLiteral("dw_name")).toString();
            info.spec = q.value(QStringLiteral("gg_name")).toString();
            info.color = q.value(QStringLiteral("color_name")).toString();
            info.supplier = q.value(QStringLiteral("ghs_sn")).toString();
            info.average = Decimal::fromVariant(q.value(QStringLiteral("g_pjjj")));
            // A goods without ledger rows has only the average of its own row.
            info.stock = last.value_or(StockState{Decimal(), info.average, Decimal()});
        }
        // Unlike the stock position, this one doesn't borrow the goods' average. For a goods with
        // average 12.5 and no ledger rows, stock holds 0, 12.5, 0 while ledger is a default
        // StockState.
        info.ledger = last.value_or(StockState{});
        in.goods.insert(code, info);
    }

    // The partner every row names: the document's, or for counts the goods' supplier.
    switch (m_kind.partner) {
    case DocPartner::Supplier:
    case DocPartner::Customer:
    case DocPartner::Department:
        in.partnerName = m_db.queryValue(QStringLiteral("select %1 from %2 where %3 = ? order by id limit 1")
                                             .arg(m_kind.partnerNameColumn(), m_kind.partnerTable(),
                                                  m_kind.partnerCodeColumn()),
                                         {h.partner});
        break;
    // Without a partner the kind's caption stands in the partner name of the ledger rows.
    case DocPartner::None:
        in.partnerName = m_kind.caption;
        break;
    }
    if (in.partnerName.isNull())
        in.partnerName = emptyText();
    // The checker is whoever is logged in now and the check date is today; the ledger rows keep
    // the document's own date and line operators beside them.
    in.checker = m_ctx.session.operatorName;
    in.checkDate = today();

    return in;
}

// The dialog's values with its note checked, cut and cleaned as the header stores it.
CheckValues DocumentPosting::checkedDialog(const CheckValues &dialog) const
{
    // Works on a copy; paid and mode pass through unchanged. The length is tested last, on the
    // very text that will be stored, because cutting and cleaning come before it.
    CheckValues values = dialog;
    QString note = dialog.note.trimmed();
    refuseControlCharacters(note, QStringLiteral("备注"), true, RefusalField::Note);
    // A limit of 0 means no cut. With a limit of 50, a note of 60 characters loses its last 10
    // without a refusal.
    if (m_kind.dialogNoteLimit > 0)
        note = note.left(m_kind.dialogNoteLimit);
    note = cleanSqlText(note, m_kind.dialogNoteShortForm ? CleanForm::Short : CleanForm::Full);
    requireFits(m_kind.headerTable, m_kind.noteColumn, note, QStringLiteral("备注"), RefusalField::Note);
    values.note = note;
    return values;
}

void DocumentPosting::writePlan(const DocHeader &h, const PostingPlan &plan)
{
    QVariantList vals = plan.headerValues;
    // The number fills the last placeholder, the one in the where clause. The join puts " = ?, "
    // between columns and the template adds the final " = ?", so columns a and b give "a = ?, b =
    // ?". Columns and values must therefore match in count and order, and there must be at least
    // one.
    vals << h.number;
    m_db.runSql(QStringLiteral("update %1 set %2 = ? where gl_djh = ?")
                    .arg(m_kind.headerTable, plan.headerColumns.join(QStringLiteral(" = ?, "))),
                vals);

    if (plan.account) {
        const PlannedAccountRow &a = *plan.account;
        // The balance this row starts with: 100 before it and a change of 50 give 150.
        const Decimal balance = lastAccountBalance(m_db, h.partner, m_kind.accountType, h.date) + a.change;
        m_db.runSql(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, "
                                   "k_ljje, k_flag, k_type, k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {h.number, h.date, emptyText(), a.recorded.toVariant(), a.paid.toVariant(), 0, 0,
                     balance.toVariant(), 1, m_kind.accountType, m_kind.code, a.djtxt, a.note, a.handler,
                     h.operatorName, h.partner});
        // Must follow the insert. A document dated before existing rows shifts their balances too,
        // so the replay starts at its date.
        replayAccountLedger(m_db, h.partner, m_kind.accountType, h.date);
    }

    // The literals fill gl_fdmc, gl_dqkc, u_name, ck_sn and ck_name, and the list bound below
    // skips them. A new column has to go in at the same place in the column list, the values and
    // the bindings.
    QSqlQuery insert = m_db.prepare(QStringLiteral(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, gl_dj, gl_sl, gl_zje, gl_lr, a_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, "
        "gl_note, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, u_name, ck_sn, ck_name, t_ph, g_xlh) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'',0,?,?,?,?,?,?,'','','',?,?)"));
    for (const PlannedLedgerRow &r : plan.ledger) {
        Database::exec(insert,
                       {m_kind.ledgerFlag, h.number, h.date, r.goods, r.name, r.initials, r.unit, r.spec, r.color,
                        r.price.toVariant(), r.quantity.toVariant(), r.amount.toVariant(), r.profit.toVariant(),
                        r.operatorName, r.partnerCode, plan.partnerName, r.moved.toVariant(), plan.ledgerNote,
                        r.running.kc.toVariant(), r.running.pjjj.toVariant(), r.running.kczje.toVariant(),
                        plan.checker, plan.checkDate, r.batch, r.serial});
    }
    // Comes last because the replay works on the rows just inserted and overwrites their planned
    // running values.
    writeGoods(h, plan.goods, true);
}

// The goods columns the plan moves; then the replay writes the running values
// of this document's rows and every later one, and the goods' stock and average.
void DocumentPosting::writeGoods(const DocHeader &h, const std::vector<PlannedGoodsUpdate> &updates, bool posting)
{
    StockReplay replay(m_db);
    for (const PlannedGoodsUpdate &u : updates) {
        // A goods may have no columns to change; it is still replayed, since its ledger rows
        // changed.
        if (!u.columns.isEmpty()) {
            QVariantList vals = u.values;
            vals << u.goods;
            m_db.runSql(QStringLiteral("update jxc_goods set %1 where g_sn = ?").arg(u.columns.join(QLatin1Char(','))),
                        vals);
        }
        // The last argument leaves this document's rows out of the running values: false when
        // posting, true when unposting, while those rows still exist.
        replay.run(h.number, u.goods, !posting);
    }
}

// A null dialog posts with the stored values; otherwise the dialog's values go into the plan. A
// throw anywhere before commit() leaves nothing written.
void DocumentPosting::postOne(const QString &number, const CheckValues *dialog)
{
    requirePendingRight();
    Transaction tx(m_db);
    // Read after the transaction has begun, so the status tested is that of the document about to
    // be changed.
    const DocHeader h = readHeader(number);
    requireDocument(h, 0);
    refuseClosedYear(m_db, h.date);
    if (m_kind.hooks.beforePost)
        m_kind.hooks.beforePost(m_ctx, m_kind, h);

    PostingInput in = readInput(h);
    // Stands before takeBookQuantities(), which looks up and stores a book quantity line by line.
    refuseGoodsCountedTwice(m_kind, in.lines);
    if (m_kind.countSetsStock)
        takeBookQuantities(h, in.lines, in.goods);
    if (dialog)
        in.dialog = checkedDialog(*dialog);
    // Planned only now, when the lines carry their book quantities and the dialog's note is in its
    // stored form.
    const PostingPlan plan = planPosting(m_kind, in);
    writePlan(h, plan);
    writeLog(m_ctx, (dialog ? m_kind.logPostDialog : m_kind.logPost).arg(number).arg(int(in.lines.size())));
    tx.commit();
}

void DocumentPosting::checkDj(const QString &number)
{
    postOne(number, nullptr);
}

QList<PostResult> DocumentPosting::checkDj(const QStringList &numbers)
{
    return eachInItsOwnTransaction(numbers, [this](const QString &n) { postOne(n, nullptr); });
}

void DocumentPosting::saveCheckedValueTab2(const QString &number, const CheckValues &values)
{
    // Refused before the document is read, for kinds that have no posting dialog.
    if (!m_kind.hasPostingDialog)
        throw Refusal(QStringLiteral("单据") + number + QStringLiteral("不能按审核确认方式审核！"));
    postOne(number, &values);
}

QList<PostResult> DocumentPosting::unCheck(const QStringList &numbers)
{
    return eachInItsOwnTransaction(numbers, [this](const QString &n) { unCheck(n); });
}

void DocumentPosting::unCheck(const QString &number)
{
    requirePendingRight();
    Transaction tx(m_db);
    const DocHeader h = readHeader(number);
    // Only a posted document, status 1, can be taken back; its date must also lie in a year that
    // isn't closed.
    requireDocument(h, 1);
    refuseClosedYear(m_db, h.date);
    if (m_kind.hooks.beforeUnpost)
        m_kind.hooks.beforeUnpost(m_ctx, m_kind, h);
    // The replay leaves out every row of this document, then the rows go.
    writeGoods(h, planGoodsUpdates(m_kind, h, readLines(number), false), false);
    // Back to status 0, with check date and checker as empty texts rather than NULL.
    m_db.runSql(QStringLiteral("update %1 set %2 = 0, %3 = '', %4 = '' where gl_djh = ?")
                    .arg(m_kind.headerTable, m_kind.statusColumn, m_kind.checkDateColumn, m_kind.checkerColumn),
                {number});
    m_db.runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ?"), {number});
    if (m_kind.hasAccount()) {
        // The order is the reverse of the stock side: replayAccountLedger() isn't told of a
        // document to leave out, so its rows must be gone before the balances are computed again.
        m_db.runSql(QStringLiteral("delete from jxc_ysyfk where gl_djh = ?"), {number});
        replayAccountLedger(m_db, h.partner, m_kind.accountType, h.date);
    }
    writeLog(m_ctx, m_kind.logUnpost.arg(number));
    tx.commit();
}
