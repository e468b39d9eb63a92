#pragma once

#include <QString>
#include <QStringList>

#include "core/Decimal.h"
#include "documents/DocumentEntry.h"

struct Context;
struct DocumentKind;

// Issues `sets` kits into the unsaved document `number` of a sale or a
// requisition: its lines are replaced by one line per component of the kit
// (component quantity × sets, priced at the component's sale price, rate 1).
// Throws Refusal as the kit dialog refuses; returns the component question
// unless `confirmed`.
KitIssueResult issueKit(Context &ctx, const DocumentKind &kind, const QString &number, const QString &kitCode,
                        Decimal sets, bool confirmed);
