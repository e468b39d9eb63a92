#pragma once

// The entry tab of a document window and the lines of a pending document:
// the reserved number, adding, modifying and deleting lines, the grid and
// its totals.

#include "DocumentPart.h"

#include <QList>
#include <optional>

class EntryLines : public DocumentPart
{
public:
    using DocumentPart::DocumentPart;

    // The next number of the date's day (today when empty). Not stored
    // anywhere until the document is saved.
    QString reserveNumber(const QString &date = QString()) const;
    // Moves the unsaved lines of `number` to the next number of `date`;
    // returns the new number (the old one when the date cannot be used).
    QString renumberForDate(const QString &number, const QString &date);

    // The line dialog confirming a new line straight into the document.
    QStringList addLine(const QString &number, const LineInput &line, bool confirmed);
    // Modifies an entry line or a pending document's line (then recomputes).
    QStringList modifyLine(qint64 lineId, const LineInput &line, bool confirmed);
    // Deletes an entry line (for some kinds every line of its goods) or a
    // pending document's line (the last one takes the header with it).
    void deleteLine(qint64 lineId);
    // The kit issue: replaces every line of an unsaved document by `lines`,
    // as values computed by the caller.
    void replaceEntryLines(const QString &number, const QList<LineValues> &lines);

    // The entry grid: the lines under `number` in entry order (for some
    // kinds only the operator's own).
    QList<EntryLine> entryLines(const QString &number) const;
    EntryAmounts entryAmounts(const QString &number) const { return amountsOf(number); }

    // One line of the kind's line table by id, as the line dialog prefills
    // it; nullopt when it is gone.
    std::optional<EntryLine> readLine(qint64 lineId) const;
    // The amount a line of these values stores: the line dialog shows the
    // same figure as "总计：" before it writes.
    Decimal lineAmount(Decimal price, Decimal rate, Decimal quantity) const { return amountOf(price, rate, quantity); }
};
