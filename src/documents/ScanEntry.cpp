/*
 * Turns one scan into a change of the document's lines: the text is parsed, its goods looked up
 * and tested against the picker's offer, and EntryLines then raises an existing line or adds a new
 * one.
 */
#include "ScanEntry.h"

#include "EntryLines.h"
#include "GoodsPicker.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "masterdata/GoodsBarcode.h"

namespace ScanEntry {

QString unknownText(const QString &scanned)
{
    return QStringLiteral("条码“%1”没有对应的商品！").arg(scanned.trimmed());
}

QStringList scan(Context &ctx, const DocumentKind &kind, const QString &number, const QString &partner,
                 const QString &scanned, bool confirmed)
{
    const GoodsBarcode::Scan s = GoodsBarcode::parseScan(scanned);
    if (!s.valid)
        throw Refusal(unknownText(scanned), RefusalField::GoodsCode);
    GoodsPicker picker(ctx, kind);
    const QString code = GoodsBarcode::findGoods(ctx, s.code, false);
    if (code.isEmpty() || !picker.pickerOffers(partner, code))
        throw Refusal(unknownText(scanned), RefusalField::GoodsCode);

    EntryLines entry(ctx, kind);
    for (const EntryLine &line : entry.entryLines(number)) {
        if (line.code != code)
            continue;
        LineInput in;
        in.goods = code;
        // A line of 2 and a count of 3 give 5. Price and rate are the line's own, so the scan does
        // not reset them.
        in.quantity = line.quantity + s.count;
        in.price = line.price;
        in.rate = line.rate;
        return entry.modifyLine(line.id, in, confirmed);
    }
    const GoodsRow goods = picker.readGoods(code);
    // Reached for a new line only; a repeated goods has returned above.
    if (kind.hooks.pickerCheck)
        kind.hooks.pickerCheck(ctx, goods);
    LineInput in;
    in.goods = code;
    in.quantity = s.count;
    in.price = picker.defaultLinePrice(goods);
    return entry.addLine(number, in, confirmed);
}

} // namespace ScanEntry
