#pragma once

// Posting (审核) pending documents into the stock and account ledgers and
// unposting them. Posting reads the document, its goods and their ledger
// positions, asks planPosting() (PostingPlan.h) what to write and writes it.
// Each goods of a document is replayed once, however many lines it has, so
// the time grows with the lines, not their square.

#include "DocumentPart.h"
#include "PostingPlan.h"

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

private:
    void postOne(const QString &number, const CheckValues *dialog);
    PostingInput readInput(const DocHeader &h);
    CheckValues checkedDialog(const CheckValues &dialog) const;
    std::vector<PostingLine> readLines(const QString &number) const;
    void takeBookQuantities(const DocHeader &h, std::vector<PostingLine> &lines,
                            const QHash<QString, PostingGoods> &goods);
    void writePlan(const DocHeader &h, const PostingPlan &plan);
    void writeGoods(const DocHeader &h, const std::vector<PlannedGoodsUpdate> &updates, bool posting);
};
