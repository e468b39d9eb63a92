#pragma once

// A barcode scanned into the entry tab of a document window.

#include <QString>
#include <QStringList>

struct Context;
struct DocumentKind;

namespace ScanEntry {

// The refusal for a scan that names no goods the picker offers.
QString unknownText(const QString &scanned);

// "CODE" or "COUNT*CODE" (a goods code or barcode) into the unsaved lines of
// `number`: a goods already on the document gets COUNT more on its first
// line, another one a new line of COUNT at the price the goods picker
// proposes. Only goods the picker offers for `partner` are taken, with the
// picker's own test; the line's tests and questions are the line dialog's
// (returned unanswered unless `confirmed`, nothing written then). Refused
// with unknownText when no such goods exists.
QStringList scan(Context &ctx, const DocumentKind &kind, const QString &number, const QString &partner,
                 const QString &scanned, bool confirmed);

} // namespace ScanEntry
