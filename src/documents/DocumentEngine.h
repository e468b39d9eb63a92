#pragma once

// The one workflow of every stock document kind, in the parts a document
// window talks to: the goods picker, the entry lines, the headers (saving,
// the pending list, deleting) and the posting. The kind (DocumentKind)
// supplies every table, column, rule and text that differs.

#include "DocumentHeaders.h"
#include "DocumentPosting.h"
#include "EntryLines.h"
#include "GoodsPicker.h"

// The kind a document number belongs to; throws Refusal for a number of no
// known kind.
const DocumentKind &kindOfNumber(const QString &number);
