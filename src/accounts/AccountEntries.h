#pragma once

#include "core/Decimal.h"
#include "masterdata/PartnerKind.h"

#include <QList>
#include <QString>
#include <optional>

struct Context;

// The four hand-entered kinds of account-ledger row: an extra amount a
// customer owes (YS), a collection from a customer (SK), an extra amount owed
// to a supplier (YF) and a payment to a supplier (FK).
enum class EntryKind { Receivable, Collection, Payable, Payment };

struct EntryKindTraits
{
    EntryKind kind;
    QString prefix;        // number prefix and k_djlx: "YS", "SK", "YF", "FK"
    QString ledgerType;    // k_type: "kh" / "ghs"
    QString partnerTable;  // jxc_khxx / jxc_ghsxx
    QString codeColumn;    // kh_sn / ghs_sn
    QString nameColumn;    // kh_name / ghs_name
    QString forbidColumn;  // kh_forbid / ghs_forbid
    QString payMark;       // k_fkfs: "应收款" / "应付款" on entries, empty on settlements
    QString kindText;      // k_djtxt: "增加应收款", "收款", "增加应付款", "付款"
    QString label;         // "应收款", "收款", "应付款", "付款" (refusal texts)
    QString caption;       // the list window's caption
    QString zeroText;      // the dialog's refusal of a zero amount
    QString rightText;     // the function named when the right is missing
    int rightPosition;     // wlzk position
    bool settlement;       // true: the amount goes to k_sfje and lowers the balance
};

const EntryKindTraits &entryKindTraits(EntryKind kind);
// "ys", "sk", "yf", "fk" (case-insensitive) or the two-letter prefix; nothing otherwise.
std::optional<EntryKind> entryKindOf(const QString &text);
const QList<EntryKind> &allEntryKinds();

// The list window's gate (wlzk 1, 2, 4, 5); throws Refusal.
void requireEntryRight(Context &ctx, EntryKind kind);
bool mayOpenEntries(Context &ctx, EntryKind kind);

struct EntryInput
{
    QString partnerCode;
    Decimal amount;
    QString date;   // "yyyy-MM-dd"; empty: today
    QString note;   // stored trimmed
};

struct EntryRow
{
    qint64 id = 0;
    EntryKind kind = EntryKind::Receivable;
    QString number;      // gl_djh
    QString date;        // k_rq
    QString partnerCode; // k_ghskh
    QString partnerName;
    Decimal amount;      // k_yfje on entries, k_sfje on settlements
    QString payMark;     // k_fkfs
    QString operatorName;
    QString note;
    Decimal balance;     // k_ljje
};

namespace AccountEntries {

// Adding, changing and deleting refuse a date in or before a closed year.
// Adds one row, numbered inside the write, and replays the partner's balance
// from the entry's date. Returns the new number.
QString add(Context &ctx, EntryKind kind, const EntryInput &input);
// Changes amount, date and note of an entry (the partner stays) and replays
// the partner from the earlier of the old and the new date.
void modify(Context &ctx, qint64 id, const EntryInput &input);
// Deletes the entry and replays its partner from its date.
void remove(Context &ctx, qint64 id);
// The refusal modify and remove would give before they write (a row that is
// gone or not an entry, a missing right, a date in a closed year), for a
// window to show before it opens the dialog or asks its question.
void checkChangeable(Context &ctx, qint64 id);

// The entry of that kind with this number; nothing when there is none.
std::optional<EntryRow> findByNumber(Context &ctx, const QString &number);
std::optional<EntryRow> find(Context &ctx, qint64 id);

struct ListFilter
{
    QString from;        // "yyyy-MM-dd"; empty: no lower bound
    QString to;          // through the end of that day; empty: no upper bound
    QString partnerCode; // empty: every partner
    // The windows list every row of their prefix, opening rows included;
    // callers that act on the rows take only those the window entered.
    bool handEntriesOnly = false;
};
// The window's rows of that kind, newest first (id descending).
QList<EntryRow> list(Context &ctx, EntryKind kind, const ListFilter &filter);

// The partner's latest balance as the dialog shows it (the k_ljje of its
// ledger row with the highest id).
Decimal latestBalance(Context &ctx, EntryKind kind, const QString &partnerCode);

// The number the dialog shows before the entry is saved; saving takes the
// next free number again inside its write, so two programs never share one.
QString nextNumber(Context &ctx, EntryKind kind);

// A partner the windows' partner panel offers.
struct PanelPartner
{
    QString code;
    QString name;
    QString initials; // *_jm, searched but not shown
    QString contact;
    QString tele;
    QString address;
};
// The partners that are not disabled, by id.
QList<PanelPartner> panelPartners(Context &ctx, PartnerKind kind);

} // namespace AccountEntries
