#pragma once

// What every part of the document workflow shares: the kind, the open
// account set and the login, the permission gates, and the reads and line
// rules that the picker, the entry lines, the headers and the posting all
// apply the same way.
//
// Each public call that writes is one transaction: a refusal or a database
// error leaves the document, the goods and both ledgers as they were. A call
// that may need the user's answer (the sales warnings) returns the questions
// and writes nothing unless `confirmed` is true.

#include "DocumentKind.h"
#include "DocumentValues.h"

#include <QString>
#include <QStringList>

struct Context;
class Database;

class DocumentPart
{
public:
    DocumentPart(Context &ctx, const DocumentKind &kind);

    const DocumentKind &kind() const { return m_kind; }

    DocHeader readHeader(const QString &number) const;
    GoodsRow readGoods(const QString &code) const;
    // Whether the line dialog lets the user type the price.
    bool priceEditable() const;
    QString defaultPartner() const;
    // The price the line dialog shows first for a new line of the goods.
    Decimal defaultLinePrice(const GoodsRow &goods) const { return defaultPrice(goods, true); }

    // The window's permission gates: entry (either position) and the pending
    // tab with posting and unposting (the second position). Throw Refusal.
    void requireEntryRight() const;
    void requirePendingRight() const;

protected:
    // The gate for changing the lines of `number`: the pending right on a
    // saved document (which must still be pending), the entry right on an
    // unsaved one. Call inside the write transaction; returns the header.
    DocHeader requireLinesWritable(const QString &number) const;
    void requireDocument(const DocHeader &h, int status) const;

    // The line dialog: its first price, the values it confirms (the quantity
    // rounded to the quantity decimals before any test sees it), its tests.
    Decimal defaultPrice(const GoodsRow &goods, bool adding) const;
    LineValues lineValues(const GoodsRow &goods, const LineInput &in, bool adding) const;
    Decimal amountOf(Decimal price, Decimal rate, Decimal quantity) const;
    Decimal roundedQuantity(Decimal quantity) const;
    QStringList checkLine(const GoodsRow &goods, const LineValues &values,
                          std::optional<Decimal> shownStock = std::nullopt) const;
    GoodsRow requireGoods(const QString &code) const;

    // Writes one line row; the caller holds the transaction and the right.
    void writeLine(const QString &number, const LineValues &line, const QString &operatorName);
    // Kinds that take a goods once per document refuse a second line of it.
    void refuseDuplicateGoods(const QString &number, const QString &goods, qint64 exceptLineId = 0) const;
    // Recomputes a pending document's amounts after its lines changed.
    void updateCheckShdjYfje(const QString &number);
    EntryAmounts amountsOf(const QString &number) const;
    Decimal lineSum(const QString &number, bool excludeDiscountGoods) const;

    QString today() const;

    Context &m_ctx;
    Database &m_db;
    const DocumentKind &m_kind;
};

// A text column written empty: never NULL, which readers comparing with ''
// would not match.
inline QString emptyText() { return QStringLiteral(""); }

// The identifier of a column that may be absent, for a select list.
inline QString orEmptyColumn(const QString &column) { return column.isEmpty() ? QStringLiteral("''") : column; }

QString placeholders(int n);

extern const QString discountGoodsCode; // "00000000"
