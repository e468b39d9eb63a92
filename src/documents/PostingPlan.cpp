/*
 * Works out in memory what posting will write, which keeps the rules for signs, settlement and
 * running values apart from the SQL. planPosting refuses doubled goods first, settles paid, mode
 * and note, and derives the header columns and the account row from them. It then walks the lines
 * to build the ledger rows and leaves the goods columns to planGoodsUpdates. One StockState per
 * goods is carried from line to line, so the order of the lines decides the running values.
 */
#include "PostingPlan.h"

#include "DocumentPart.h"
#include "core/Errors.h"

#include <QSet>

// Lines with goods A, B, A give A, B. The set only answers what was seen, as a QSet keeps no
// order.
QStringList postingGoodsOrder(const std::vector<PostingLine> &lines)
{
    QStringList goods;
    QSet<QString> seen;
    for (const PostingLine &l : lines)
        if (!seen.contains(l.goods)) {
            seen.insert(l.goods);
            goods << l.goods;
        }
    return goods;
}

namespace {

// Later rules overwrite earlier ones (the dialog's discount 0, then the
// mode-0 discount); each column is assigned once.
void setColumn(PostingPlan &plan, const QString &column, const QVariant &value)
{
    // Names and values are paired by index, so an overwrite must hit the same position in both
    // lists.
    const int i = plan.headerColumns.indexOf(column);
    if (i >= 0) {
        plan.headerValues[i] = value;
    } else {
        plan.headerColumns << column;
        plan.headerValues << value;
    }
}

// A goods that has gone gives a null value, not an empty text. The member pointer lets one
// function serve all five label fields.
QVariant goodsText(const PostingGoods &g, const QString PostingGoods::*field)
{
    return g.exists ? QVariant(g.*field) : QVariant();
}

} // namespace

// Checks in the order of first lines, so lines B, A, A, B are refused with B's code.
void refuseGoodsCountedTwice(const DocumentKind &kind, const std::vector<PostingLine> &lines)
{
    if (!kind.oneLinePerGoods)
        return;
    for (const QString &code : postingGoodsOrder(lines)) {
        int n = 0;
        for (const PostingLine &l : lines)
            n += l.goods == code ? 1 : 0;
        if (n > 1)
            throw Refusal(kind.duplicateGoodsText.arg(code));
    }
}

PostingPlan planPosting(const DocumentKind &kind, const PostingInput &in)
{
    const DocHeader &h = in.header;
    const QStringList order = postingGoodsOrder(in.lines);
    refuseGoodsCountedTwice(kind, in.lines);

    PostingPlan plan;
    // Without a dialog the header's own paid, mode and note stand. A dialog amount of 80 becomes
    // -80 for a kind with a negative amountSign.
    const CheckValues *dialog = in.dialog ? &*in.dialog : nullptr;
    Decimal paid = h.paid;
    int mode = h.mode;
    QString note = h.note;
    if (dialog) {
        paid = kind.amountSign < 0 ? -dialog->paid : dialog->paid;
        mode = dialog->mode;
        note = dialog->note;
    }
    if (note.isNull())
        note = emptyText();
    plan.note = note;
    plan.ledgerNote = kind.countSetsStock ? kind.caption : note;
    plan.partnerName = in.partnerName;
    plan.checker = in.checker;
    plan.checkDate = in.checkDate;
    const Decimal payable = h.payable;
    const Decimal remainder = payable - paid;
    // With payable 100, paid 80 and mode 0, the payable column becomes 80, the discount 20, and
    // the partner's balance does not move. In another mode payable stays 100 and the balance
    // changes by 20.
    const bool settledByPaid = kind.hasAccount() && mode == 0;

    // Discount 0 goes in first, so an earlier discount does not survive a mode other than 0; the
    // mode-0 branch below replaces it with the remainder.
    if (dialog) {
        setColumn(plan, kind.paidColumn, paid.toVariant());
        if (!kind.discountColumn.isEmpty())
            setColumn(plan, kind.discountColumn, 0);
    }
    if (settledByPaid) {
        setColumn(plan, kind.payableColumn, paid.toVariant());
        if (!kind.discountColumn.isEmpty())
            setColumn(plan, kind.discountColumn, remainder.toVariant());
    }
    if (dialog && !kind.settlementColumn.isEmpty())
        setColumn(plan, kind.settlementColumn, mode);
    setColumn(plan, kind.statusColumn, 1);
    setColumn(plan, kind.checkerColumn, in.checker);
    setColumn(plan, kind.checkDateColumn, in.checkDate);
    if (dialog)
        setColumn(plan, kind.noteColumn, note);

    if (kind.hasAccount()) {
        PlannedAccountRow a;
        a.recorded = settledByPaid ? paid : payable;
        a.paid = paid;
        a.change = settledByPaid ? Decimal() : payable - paid;
        a.djtxt = dialog ? kind.accountDjtxtDialog : kind.accountDjtxt;
        a.note = note;
        const QString handler = (dialog && kind.dialogHandlerFromHeader) ? h.handler : QString();
        a.handler = handler.isNull() ? emptyText() : handler;
        plan.account = a;
    }

    // The running values: each goods from where its ledger stands, its rows
    // in the order of the lines.
    QHash<QString, StockState> running;
    // A goods missing from the input starts from a default StockState, since value() then returns
    // an empty PostingGoods.
    for (const QString &code : order)
        running.insert(code, in.goods.value(code).ledger);
    const char effect = stockEffect(kind.ledgerFlag);
    for (const PostingLine &l : in.lines) {
        const PostingGoods g = in.goods.value(l.goods);
        PlannedLedgerRow r;
        r.goods = l.goods;
        r.name = goodsText(g, &PostingGoods::name);
        r.initials = goodsText(g, &PostingGoods::initials);
        r.unit = goodsText(g, &PostingGoods::unit);
        r.spec = goodsText(g, &PostingGoods::spec);
        r.color = goodsText(g, &PostingGoods::color);
        if (kind.countSetsStock) {
            // A count moves the difference between counted and book quantity,
            // valued at the exact average cost of its date, as the ledger moves its value.
            r.moved = l.quantity - l.book;
            // Counted 7 against a book quantity of 10 moves -3. The difference carries its own
            // sign, so ledgerSign is not applied.
            r.price = l.countState.pjjj;
            r.quantity = r.moved;
            r.amount = l.countState.costOf(r.moved);
        } else {
            r.price = l.price;
            // For a negative ledgerSign a line of 5 gives a quantity of -5, while `moved` keeps
            // the 5.
            r.quantity = kind.ledgerSign < 0 ? -l.quantity : l.quantity;
            r.amount = kind.ledgerSign < 0 ? -l.amount : l.amount;
            r.moved = l.quantity;
            // The cost comes from where the goods stood before the document, so two lines of one
            // goods share the same average. Amount 50 at cost 30 is a profit of 20 on a sale and
            // -20 on a sale return.
            const Decimal cost = g.stock.costOf(l.quantity);
            if (kind.profit == ProfitRule::Sale)
                r.profit = l.amount - cost;
            else if (kind.profit == ProfitRule::SaleReturn)
                r.profit = cost - l.amount;
        }
        // Kinds without a partner name the goods' own supplier in the ledger row.
        const QString partnerCode =
            kind.partner == DocPartner::None ? (g.exists ? g.supplier : emptyText()) : h.partner;
        r.partnerCode = partnerCode.isNull() ? emptyText() : partnerCode;
        r.operatorName = l.operatorName;
        r.batch = l.batch;
        r.serial = l.serial;
        // A reference on purpose: the next line of this goods continues from the state left here,
        // while r.running keeps a copy of this moment.
        StockState &state = running[l.goods];
        state.apply(effect, r.quantity, r.amount, r.price);
        r.running = state;
        plan.ledger.push_back(r);
    }
    plan.goods = planGoodsUpdates(kind, h, in.lines, true);
    return plan;
}

std::vector<PlannedGoodsUpdate> planGoodsUpdates(const DocumentKind &kind, const DocHeader &h,
                                                 const std::vector<PostingLine> &lines, bool posting)
{
    struct PerGoods
    {
        int lines = 0;
        Decimal lastPrice;
    };
    // The last line's price wins: lines at 10 and then 12 leave 12 for g_scjj.
    QHash<QString, PerGoods> per;
    for (const PostingLine &l : lines) {
        PerGoods &p = per[l.goods];
        ++p.lines;
        p.lastPrice = l.price;
    }
    // Unposting moves the counter only if the kind asks for it; price and supplier are not put
    // back.
    const bool counter = !kind.counterColumn.isEmpty() && (posting || kind.counterUndoneOnUnpost);
    std::vector<PlannedGoodsUpdate> updates;
    for (const QString &goods : postingGoodsOrder(lines)) {
        const PerGoods &p = per[goods];
        PlannedGoodsUpdate u;
        u.goods = goods;
        if (counter) {
            u.columns << QStringLiteral("%1 = coalesce(%1, 0) + ?").arg(kind.counterColumn);
            // Counts lines, not quantity: three lines add 3 on posting and -3 on unposting.
            u.values << (posting ? p.lines : -p.lines);
        }
        if (posting && kind.updatesAverage) {
            u.columns << QStringLiteral("g_scjj = ?");
            u.values << p.lastPrice.toVariant();
        }
        if (posting && kind.setsGoodsSupplier) {
            u.columns << QStringLiteral("ghs_sn = ?");
            u.values << h.partner;
        }
        // Added even when no column applies, so whoever writes the updates must expect empty
        // lists.
        updates.push_back(u);
    }
    return updates;
}
