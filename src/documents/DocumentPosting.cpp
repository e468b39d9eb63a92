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
#include <QSet>

// What the ledger row of a line copies from its goods; `exists` is false for
// a line whose goods row has gone (its ledger row still counts the line).
struct DocumentPosting::GoodsInfo
{
    bool exists = false;
    QString name, initials, unit, spec, color, supplier;
    Decimal average;
    // Where the goods stands before this document: its cost is taken at the
    // exact average, not at the rounded one.
    StockState stock;
};

struct DocumentPosting::PostedLine
{
    qint64 id = 0;
    QString goods, operatorName;
    Decimal price, quantity, amount;
    Decimal book;            // stock counts: the book quantity taken at posting
    StockState countState;   // stock counts: where the goods stood at the count's date
    QVariant batch, serial;  // t_ph, g_xlh when the kind copies them
    const GoodsInfo *info = nullptr;
};

namespace {

// A batch: every document in its own transaction, so that the ones done
// before a failure stay done; the failures are reported, not thrown.
template<typename Action>
QList<PostResult> eachInItsOwnTransaction(const QStringList &numbers, Action action)
{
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

// The document's goods in the order of their first line: each is replayed once.
QStringList distinctGoods(const std::vector<DocumentPosting::PostedLine> &lines)
{
    QStringList goods;
    QSet<QString> seen;
    for (const auto &l : lines)
        if (!seen.contains(l.goods)) {
            seen.insert(l.goods);
            goods << l.goods;
        }
    return goods;
}

} // namespace

std::vector<DocumentPosting::PostedLine> DocumentPosting::readLines(const QString &number) const
{
    const QString extras = m_kind.ledgerCopiesLineExtras ? QStringLiteral("t_ph, g_xlh")
                                                         : QStringLiteral("null as t_ph, null as g_xlh");
    QSqlQuery q = m_db.openSelect(
        QStringLiteral("select id, g_sn, a_name, %1 as price, %2 as quantity, %3 as amount, %4 from %5 "
                       "where gl_djh = ? order by id")
            .arg(m_kind.priceColumn, m_kind.quantityColumn,
                 m_kind.amountColumn.isEmpty() ? QStringLiteral("0") : m_kind.amountColumn, extras, m_kind.lineTable),
        {number});
    std::vector<PostedLine> lines;
    while (q.next()) {
        PostedLine l;
        l.id = q.value(QStringLiteral("id")).toLongLong();
        l.goods = q.value(QStringLiteral("g_sn")).toString();
        l.operatorName = q.value(QStringLiteral("a_name")).toString();
        l.price = Decimal::fromVariant(q.value(QStringLiteral("price")));
        l.quantity = Decimal::fromVariant(q.value(QStringLiteral("quantity")));
        l.amount = Decimal::fromVariant(q.value(QStringLiteral("amount")));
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
void DocumentPosting::takeBookQuantities(const DocHeader &h, std::vector<PostedLine> &lines)
{
    QSqlQuery update = m_db.prepare(QStringLiteral("update %1 set kc_sl = ? where id = ?").arg(m_kind.lineTable));
    Decimal total;
    for (PostedLine &l : lines) {
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? "
                           "and coalesce(gl_kdrq, '') <= ? order by coalesce(gl_kdrq, '') desc, id desc limit 1"),
            {l.goods, h.date});
        if (q.next()) {
            l.countState = {Decimal::fromVariant(q.value(QStringLiteral("gl_kc"))),
                            Decimal::fromVariant(q.value(QStringLiteral("gl_pjjj"))),
                            Decimal::fromVariant(q.value(QStringLiteral("gl_kczje")))};
        } else {
            l.countState = {Decimal(), l.info ? l.info->average : Decimal(), Decimal()};
        }
        l.book = l.countState.kc;
        total += l.book;
        Database::exec(update, {l.book.toVariant(), l.id});
    }
    m_db.runSql(QStringLiteral("update %1 set kc_sl = ? where gl_djh = ?").arg(m_kind.headerTable),
                {total.toVariant(), h.number});
}

void DocumentPosting::insertLedgerRows(const DocHeader &h, const std::vector<PostedLine> &lines, const QString &note)
{
    // The partner every row names: the document's, or for counts the goods' supplier.
    QString partnerName;
    switch (m_kind.partner) {
    case DocPartner::Supplier:
    case DocPartner::Customer:
    case DocPartner::Department:
        partnerName = m_db.queryValue(QStringLiteral("select %1 from %2 where %3 = ? order by id limit 1")
                                          .arg(m_kind.partnerNameColumn(), m_kind.partnerTable(),
                                               m_kind.partnerCodeColumn()),
                                      {h.partner});
        break;
    case DocPartner::None:
        partnerName = m_kind.caption;
        break;
    }
    if (partnerName.isNull())
        partnerName = emptyText();
    const QString checkDate = today();
    QSqlQuery insert = m_db.prepare(QStringLiteral(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
        "color_name, gl_dj, gl_sl, gl_zje, gl_lr, a_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, "
        "gl_note, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, u_name, ck_sn, ck_name, t_ph, g_xlh) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'',0,?,0,0,0,?,?,'','','',?,?)"));
    auto text = [](const GoodsInfo *g, const QString GoodsInfo::*field) {
        return g && g->exists ? QVariant(g->*field) : QVariant();
    };
    for (const PostedLine &l : lines) {
        Decimal price, quantity, amount, moved, profit;
        if (m_kind.countSetsStock) {
            // A count moves the difference between counted and book quantity,
            // valued at the exact average cost of its date, as the ledger moves its value.
            moved = l.quantity - l.book;
            price = l.countState.pjjj;
            quantity = moved;
            amount = l.countState.costOf(moved);
        } else {
            price = l.price;
            quantity = m_kind.ledgerSign < 0 ? -l.quantity : l.quantity;
            amount = m_kind.ledgerSign < 0 ? -l.amount : l.amount;
            moved = l.quantity;
            const Decimal cost = l.info ? l.info->stock.costOf(l.quantity) : Decimal();
            if (m_kind.profit == ProfitRule::Sale)
                profit = l.amount - cost;
            else if (m_kind.profit == ProfitRule::SaleReturn)
                profit = cost - l.amount;
        }
        const QString partnerCode = m_kind.partner == DocPartner::None
                                        ? (l.info && l.info->exists ? l.info->supplier : emptyText())
                                        : h.partner;
        Database::exec(insert,
                       {m_kind.ledgerFlag, h.number, h.date, l.goods, text(l.info, &GoodsInfo::name),
                        text(l.info, &GoodsInfo::initials), text(l.info, &GoodsInfo::unit),
                        text(l.info, &GoodsInfo::spec), text(l.info, &GoodsInfo::color), price.toVariant(),
                        quantity.toVariant(), amount.toVariant(), profit.toVariant(), l.operatorName,
                        partnerCode.isNull() ? emptyText() : partnerCode, partnerName, moved.toVariant(), note,
                        m_ctx.session.operatorName, checkDate, l.batch, l.serial});
    }
}

// The goods columns a posting moves besides the stock and the average, which
// the replay writes; each goods once, with the counts of its lines.
void DocumentPosting::updateGoods(const DocHeader &h, const std::vector<PostedLine> &lines, bool posting)
{
    struct PerGoods
    {
        int lines = 0;
        Decimal lastPrice;
    };
    QHash<QString, PerGoods> per;
    for (const PostedLine &l : lines) {
        PerGoods &p = per[l.goods];
        ++p.lines;
        p.lastPrice = l.price;
    }
    const bool counter = !m_kind.counterColumn.isEmpty() && (posting || m_kind.counterUndoneOnUnpost);
    StockReplay replay(m_db);
    for (const QString &goods : distinctGoods(lines)) {
        const PerGoods &p = per[goods];
        QStringList sets;
        SqlParams vals;
        if (counter) {
            sets << QStringLiteral("%1 = coalesce(%1, 0) + ?").arg(m_kind.counterColumn);
            vals << (posting ? p.lines : -p.lines);
        }
        if (posting && m_kind.updatesAverage) {
            sets << QStringLiteral("g_scjj = ?");
            vals << p.lastPrice.toVariant();
        }
        if (posting && m_kind.setsGoodsSupplier) {
            sets << QStringLiteral("ghs_sn = ?");
            vals << h.partner;
        }
        if (!sets.isEmpty()) {
            vals << goods;
            m_db.runSql(QStringLiteral("update jxc_goods set %1 where g_sn = ?").arg(sets.join(QLatin1Char(','))),
                        vals);
        }
        // The replay writes the stock and the average of the goods row.
        replay.run(h.number, goods, !posting);
    }
}

void DocumentPosting::writeAccountRow(const DocHeader &h, const CheckValues *dialog, Decimal payable, Decimal paid,
                                      bool settledByPaid, const QString &note)
{
    Decimal balance = lastAccountBalance(m_db, h.partner, m_kind.accountType, h.date);
    if (!settledByPaid)
        balance += payable - paid;
    const QString handler = (dialog && m_kind.dialogHandlerFromHeader) ? h.handler : QString();
    m_db.runSql(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, "
                               "k_ljje, k_flag, k_type, k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh) "
                               "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {h.number, h.date, emptyText(), (settledByPaid ? paid : payable).toVariant(), paid.toVariant(), 0, 0,
                 balance.toVariant(), 1, m_kind.accountType, m_kind.code,
                 dialog ? m_kind.accountDjtxtDialog : m_kind.accountDjtxt, note.isNull() ? emptyText() : note,
                 handler.isNull() ? emptyText() : handler, h.operatorName, h.partner});
    replayAccountLedger(m_db, h.partner, m_kind.accountType, h.date);
}

void DocumentPosting::postOne(const QString &number, const CheckValues *dialog)
{
    requirePendingRight();
    Transaction tx(m_db);
    DocHeader h = readHeader(number);
    requireDocument(h, 0);
    refuseClosedYear(m_db, h.date);
    if (m_kind.hooks.beforePost)
        m_kind.hooks.beforePost(m_ctx, m_kind, h);

    std::vector<PostedLine> lines = readLines(number);
    // Each goods is read once: its name for the ledger rows, its average
    // before this document moves it for the profit.
    QHash<QString, GoodsInfo> goods;
    for (const QString &code : distinctGoods(lines)) {
        if (m_kind.oneLinePerGoods) {
            int n = 0;
            for (const PostedLine &l : lines)
                n += l.goods == code ? 1 : 0;
            if (n > 1)
                throw Refusal(m_kind.duplicateGoodsText.arg(code));
        }
        GoodsInfo info;
        QSqlQuery q = m_db.openSelect(
            QStringLiteral("select g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, ghs_sn from jxc_goods "
                           "where g_sn = ? order by id limit 1"),
            {code});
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
            info.stock = lastStockState(m_db, code).value_or(StockState{Decimal(), info.average, Decimal()});
        }
        goods.insert(code, info);
    }
    for (PostedLine &l : lines)
        l.info = &goods[l.goods];
    if (m_kind.countSetsStock)
        takeBookQuantities(h, lines);

    Decimal paid = h.paid;
    int mode = h.mode;
    QString note = h.note;
    if (dialog) {
        paid = m_kind.amountSign < 0 ? -dialog->paid : dialog->paid;
        mode = dialog->mode;
        note = dialog->note.trimmed();
        refuseControlCharacters(note, QStringLiteral("备注"), true);
        if (m_kind.dialogNoteLimit > 0)
            note = note.left(m_kind.dialogNoteLimit);
        note = cleanSqlText(note, m_kind.dialogNoteShortForm ? CleanForm::Short : CleanForm::Full);
        requireFits(m_kind.headerTable, m_kind.noteColumn, note, QStringLiteral("备注"));
    }
    if (note.isNull())
        note = emptyText();
    const Decimal payable = h.payable;
    const Decimal remainder = payable - paid;
    const bool settledByPaid = m_kind.hasAccount() && mode == 0;

    // Later rules overwrite earlier ones (the dialog's discount 0, then the
    // mode-0 discount); each column is assigned once.
    QStringList cols;
    SqlParams vals;
    auto set = [&](const QString &c, const QVariant &v) {
        const int i = cols.indexOf(c);
        if (i >= 0) {
            vals[i] = v;
        } else {
            cols << c;
            vals << v;
        }
    };
    if (dialog) {
        set(m_kind.paidColumn, paid.toVariant());
        if (!m_kind.discountColumn.isEmpty())
            set(m_kind.discountColumn, 0);
    }
    if (settledByPaid) {
        set(m_kind.payableColumn, paid.toVariant());
        if (!m_kind.discountColumn.isEmpty())
            set(m_kind.discountColumn, remainder.toVariant());
    }
    if (dialog && !m_kind.settlementColumn.isEmpty())
        set(m_kind.settlementColumn, mode);
    set(m_kind.statusColumn, 1);
    set(m_kind.checkerColumn, m_ctx.session.operatorName);
    set(m_kind.checkDateColumn, today());
    if (dialog)
        set(m_kind.noteColumn, note);
    vals << number;
    m_db.runSql(QStringLiteral("update %1 set %2 = ? where gl_djh = ?")
                    .arg(m_kind.headerTable, cols.join(QStringLiteral(" = ?, "))),
                vals);

    if (m_kind.hasAccount())
        writeAccountRow(h, dialog, payable, paid, settledByPaid, note);

    insertLedgerRows(h, lines, m_kind.countSetsStock ? m_kind.caption : note);
    updateGoods(h, lines, true);
    writeLog(m_ctx, (dialog ? m_kind.logPostDialog : m_kind.logPost).arg(number).arg(int(lines.size())));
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
    requireDocument(h, 1);
    refuseClosedYear(m_db, h.date);
    if (m_kind.hooks.beforeUnpost)
        m_kind.hooks.beforeUnpost(m_ctx, m_kind, h);
    // The replay leaves out every row of this document, then the rows go.
    updateGoods(h, readLines(number), false);
    m_db.runSql(QStringLiteral("update %1 set %2 = 0, %3 = '', %4 = '' where gl_djh = ?")
                    .arg(m_kind.headerTable, m_kind.statusColumn, m_kind.checkDateColumn, m_kind.checkerColumn),
                {number});
    m_db.runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ?"), {number});
    if (m_kind.hasAccount()) {
        m_db.runSql(QStringLiteral("delete from jxc_ysyfk where gl_djh = ?"), {number});
        replayAccountLedger(m_db, h.partner, m_kind.accountType, h.date);
    }
    writeLog(m_ctx, m_kind.logUnpost.arg(number));
    tx.commit();
}
