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

    // The next free number of the date's day (today when empty), for a
    // document written in the same transaction: it passes over the numbers
    // that open windows hold and those with unsaved lines, which are another
    // entry's.
    QString reserveNumber(const QString &date = QString()) const;
    // The entry tab's number: the next free one, held for this session until
    // it saves or closes, letting go of `previous`. Unsaved lines the operator
    // left under it (a save refused on closing) come back with it; another
    // operator's keep their number from being taken.
    QString holdNumber(const QString &previous = QString());
    // The entry tab's sign of life: renews its hold on `number`, or holds
    // the next free one when that was taken meanwhile (this session was
    // taken for ended); returns the number the tab shows from now on.
    QString keepNumber(const QString &number);
    // The entry tab closes: its number is free again.
    void releaseNumber(const QString &number);
    // Moves the unsaved lines of `number` to the next free number of `date`,
    // which the session then holds instead; returns the new number (the old
    // one when the date cannot be used).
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

private:
    // The next number of `date` (today when empty) that no other live
    // session holds and has no unsaved line but `adopter`'s (none when empty).
    QString nextFreeNumber(const QString &date, const QString &adopter) const;
};
