#pragma once

// The one workflow of every stock document kind: lines under a reserved
// number, saving as pending, corrections of pending documents, posting into
// the stock and account ledgers, unposting, deletion. The kind (DocumentKind)
// supplies every table, column, rule and text that differs.
//
// Each call that writes is one transaction: a refusal or a database error
// leaves the document, the goods and both ledgers as they were. A call that
// may need the user's answer (the sales warnings) returns the questions and
// writes nothing unless `confirmed` is true.

#include "DocumentKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Context;
class Database;

// A line as the caller enters it; price and rate left out take the line
// dialog's defaults (the default price, rate 1).
struct LineInput
{
    QString goods;
    double quantity = 0;
    std::optional<double> price;
    std::optional<double> rate;
};

// What the grids show of a goods.
struct GoodsLabel
{
    QString code, name, unit, spec, color;
};

// One line of the entry grid.
struct EntryLine : GoodsLabel
{
    qint64 id = 0;
    QString operatorName;
    double price = 0;    // for stock counts: the book quantity
    double rate = 1;
    double quantity = 0; // for stock counts: the counted quantity
    double amount = 0;
};

// The entry tab's totals.
struct EntryAmounts
{
    int lineCount = 0; // the lines the entry grid shows
    double amount = 0;  // payable / receivable / total cost
    double counted = 0; // stock counts: sum of pd_sl
    double book = 0;    // stock counts: sum of kc_sl
};

// One goods as the picker lists it.
struct PickerGoodsRow : GoodsLabel
{
    double referencePrice = 0; // g_jj
    double stock = 0;          // g_kc
};

struct SaveInput
{
    QString number;
    QString partnerCode;          // empty: the kind's default partner
    QString date;                 // "yyyy-MM-dd"; empty: today
    std::optional<double> amount; // the total field (requisitions let the user overwrite it)
    std::optional<double> paid;   // paid / received / refunded, positive; default = amount
    int mode = 0;                 // settlement list index, for the kinds that offer it
    QString note;
};

// The single-document posting dialog's fields.
struct CheckValues
{
    double paid = 0;
    int mode = 0;
    QString note;
};

struct PostResult
{
    QString number;
    bool done = false;
    QString message; // the refusal or error text when not done
};

class DocumentEngine
{
public:
    DocumentEngine(Context &ctx, const DocumentKind &kind);

    const DocumentKind &kind() const { return m_kind; }

    // --- numbers -------------------------------------------------------------
    // The next number of the date's day (today when empty). Not stored anywhere
    // until the document is saved.
    QString reserveNumber(const QString &date = QString()) const;
    // Moves the unsaved lines of `number` to the next number of `date`; returns
    // the new number (the old one when the date cannot be used).
    QString renumberForDate(const QString &number, const QString &date);

    // --- goods and prices ----------------------------------------------------
    GoodsRow readGoods(const QString &code) const;
    // The line dialog's first price; `adding` is the picker's add mode.
    double defaultPrice(const GoodsRow &goods, bool adding) const;
    bool priceEditable() const;
    QString defaultPartner() const;
    QString partnerName(const QString &code) const;

    // The goods the picker offers for `partnerCode` (empty: the default
    // partner), narrowed to those whose name, initials, code or spec contain
    // the trimmed `filterText`.
    QList<PickerGoodsRow> pickerGoods(const QString &partnerCode, const QString &filterText = QString()) const;
    bool pickerOffers(const QString &partnerCode, const QString &goods) const;

    // --- lines ---------------------------------------------------------------
    // The line dialog confirming a new line straight into the document ("_new").
    QStringList addLine(const QString &number, const LineInput &line, bool confirmed);
    // The goods picker: only a goods it offers for the partner (empty: the
    // default partner), its own test, then the line dialog into a scratch row.
    QStringList addScratchLine(const LineInput &line, bool confirmed, const QString &partnerCode = QString());
    QStringList modifyScratchLine(qint64 id, const LineInput &line, bool confirmed);
    void deleteScratchLine(qint64 id);
    // The picker's "确定": the operator's scratch rows become lines of the
    // document (a pending one is recomputed); returns the lines copied.
    int copyScratchToDocument(const QString &number);
    // Modifies an entry line or a pending document's line (then recomputes).
    QStringList modifyLine(qint64 lineId, const LineInput &line, bool confirmed);
    // Deletes an entry line (for some kinds every line of its goods) or a
    // pending document's line (the last one takes the header with it).
    void deleteLine(qint64 lineId);
    // Replaces every line of an unsaved document (the kit issue).
    void deleteEntryLines(const QString &number);
    void insertLine(const QString &number, const LineValues &line, const QString &operatorName);

    // The entry grid: the lines under `number` in entry order (for some kinds
    // only the operator's own).
    QList<EntryLine> entryLines(const QString &number) const;
    EntryAmounts entryAmounts(const QString &number) const;

    // --- documents -----------------------------------------------------------
    void save(const SaveInput &input);
    // Recomputes a pending document's amounts after its lines changed.
    void updateCheckShdjYfje(const QString &number);
    void deleteDocument(const QString &number);
    DocHeader readHeader(const QString &number) const;
    QStringList pendingNumbers() const;

    // --- posting ---------------------------------------------------------------
    // Posts one pending document with its stored values; throws on refusal.
    void checkDj(const QString &number);
    // Batch posting: each document in its own transaction, in the order given.
    QList<PostResult> checkDj(const QStringList &numbers);
    // Posting through the single-document dialog.
    void saveCheckedValueTab2(const QString &number, const CheckValues &values);
    void unCheck(const QString &number);
    // Batch unposting of a listed view: each in its own transaction.
    QList<PostResult> unCheck(const QStringList &numbers);

    // The window's permission gates: entry (either position) and the pending
    // tab with posting and unposting (the second position). Throw Refusal.
    void requireEntryRight() const;
    void requirePendingRight() const;

private:
    void postOne(const QString &number, const CheckValues *dialog);
    void requireDocument(const DocHeader &h, int status) const;
    QStringList checkLine(const GoodsRow &goods, const LineValues &values) const;
    LineValues lineValues(const GoodsRow &goods, const LineInput &in, bool adding) const;
    double lineSum(const QString &number, bool excludeDiscountGoods) const;
    void insertLedgerRows(const QString &number, const QString &note);
    void postGoods(const QString &number, const DocHeader &h);
    void unpostGoods(const QString &number);
    QString today() const;
    QString pickerQuery(const QString &partnerCode, const QString &condition, QVariantList &params) const;

    Context &m_ctx;
    Database &m_db;
    const DocumentKind &m_kind;
};

// The engine of the kind a number belongs to; throws Refusal for a number of
// no known kind.
const DocumentKind &kindOfNumber(const QString &number);
