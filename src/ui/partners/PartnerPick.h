#pragma once

// What other windows open from the partners area: the small dictionaries
// (units, colours, shelves, departments) for an opener that wants the chosen
// entry back, and the supplier and customer dialogs for a document's partner
// field.

#include "masterdata/Dictionary.h"
#include "masterdata/PartnerBook.h"

#include <QString>
#include <functional>

class QWidget;
struct Context;

// Opens the list window of `kind` modally for the opener named by
// `openerTag` (the goods entry and modification windows, the production and
// requisition entry tabs) and returns the name handed back ("确定", a double
// click, and for colours also an addition), or an empty string when the
// window is left without one.
//
// The returned name is the last one handed back, also after a deletion (the
// current row then); the opener refills its list in any case, since entries
// may have been added or deleted while the window was open.
QString pickFromDictionary(Context &ctx, DictionaryKind kind, const QString &openerTag, QWidget *parent);
// The same, calling `handBack` at each hand-back while the window is still
// open, so that the opener's list follows at once (a new colour is selected
// before "确定"; a deleted unit leaves the list).
QString pickFromDictionary(Context &ctx, DictionaryKind kind, const QString &openerTag, QWidget *parent,
                           const std::function<void(const QString &name)> &handBack);

// The add dialog of a supplier or customer (TF_Ghsgl_Add / TF_Khgl_Add);
// the new partner's code, or empty when cancelled.
QString addPartnerDialog(Context &ctx, PartnerKind kind, QWidget *parent);

// The modify dialog for `code`; true when something was saved.
bool modifyPartnerDialog(Context &ctx, PartnerKind kind, const QString &code, QWidget *parent);
