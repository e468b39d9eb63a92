#pragma once

// The goods picker of a document window: the goods it offers for the
// partner, the session's scratch rows ("所选商品") added through the line
// dialog, and "确定", which turns them into lines of the document.

#include "DocumentPart.h"

#include <QList>

// One component of a kit as the kit dialog lists it.
struct KitPartRow : GoodsLabel
{
    Decimal perKit; // pl_sl: the component's quantity in one kit
    Decimal stock;  // g_kc
};

class GoodsPicker : public DocumentPart
{
public:
    using DocumentPart::DocumentPart;

    // The goods offered for `partnerCode` (empty: the default partner),
    // narrowed to those whose name, initials, code, spec or barcode contain the
    // trimmed `filterText`.
    QList<PickerGoodsRow> pickerGoods(const QString &partnerCode, const QString &filterText = QString()) const;
    bool pickerOffers(const QString &partnerCode, const QString &goods) const;

    // Only a goods offered for the partner, its own test, then the line
    // dialog into a scratch row. A goods the clerk has just created through
    // the picker skips the picker's own test (`pickerTest` false): it has no
    // stock yet, and is being entered on purpose.
    QStringList addScratchLine(const LineInput &line, bool confirmed, const QString &partnerCode = QString(),
                               bool pickerTest = true);
    // The session's own scratch rows, oldest first.
    QList<ScratchRow> scratchRows() const;
    // "修改(F9)" on a chosen row: the line dialog's tests and amount as when
    // adding; a price the kind does not let the user type stays as chosen.
    // A row that is gone, or another session's, is left alone.
    QStringList modifyScratchLine(qint64 rowId, const LineInput &line, bool confirmed);
    // "删除(Del)" on a chosen row; "删除全部" empties the session's rows.
    void deleteScratchLine(qint64 rowId);
    void clearScratch();

    // The session's scratch rows become lines of the document (a pending one
    // is recomputed); returns the lines copied.
    int copyScratchToDocument(const QString &number);

    // The kit dialog's list: the enabled kits, most sold first, narrowed
    // like the picker's list by `filterText`.
    QList<PickerGoodsRow> kitGoods(const QString &filterText = QString()) const;
    // The components of a kit in their entry order; a component whose goods
    // row is gone is left out, as the kit issue leaves it out.
    QList<KitPartRow> kitParts(const QString &kitCode) const;

private:
    QString pickerQuery(const QString &partnerCode, const QString &condition, QVariantList &params) const;
};
