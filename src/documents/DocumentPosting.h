#pragma once

// Posting (审核) pending documents into the stock and account ledgers and
// unposting them. Each goods of a document is replayed once, however many
// lines it has, so the time grows with the lines, not their square.

#include "DocumentPart.h"

#include <QList>
#include <vector>

class DocumentPosting : public DocumentPart
{
public:
    using DocumentPart::DocumentPart;

    // Posts one pending document with its stored values; throws on refusal.
    void checkDj(const QString &number);
    // Batch posting: each document in its own transaction, in the order given.
    QList<PostResult> checkDj(const QStringList &numbers);
    // Posting through the single-document dialog.
    void saveCheckedValueTab2(const QString &number, const CheckValues &values);
    void unCheck(const QString &number);
    // Batch unposting of a listed view: each in its own transaction.
    QList<PostResult> unCheck(const QStringList &numbers);

    struct PostedLine;
    struct GoodsInfo;

private:
    void postOne(const QString &number, const CheckValues *dialog);
    std::vector<PostedLine> readLines(const QString &number) const;
    void takeBookQuantities(const DocHeader &h, std::vector<PostedLine> &lines);
    void insertLedgerRows(const DocHeader &h, const std::vector<PostedLine> &lines, const QString &note);
    void writeAccountRow(const DocHeader &h, const CheckValues *dialog, Decimal payable, Decimal paid,
                         bool settledByPaid, const QString &note);
    void updateGoods(const DocHeader &h, const std::vector<PostedLine> &lines, bool posting);
};
