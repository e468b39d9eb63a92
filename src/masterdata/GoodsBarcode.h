#pragma once

#include "core/Decimal.h"

#include <QString>

struct Context;

// Barcodes of goods (g_sptm): what may be stored, how a scan finds its goods.
namespace GoodsBarcode {

// The refusal field key of the barcode ("条形码").
inline const QString Field = QStringLiteral("barcode");

enum class Symbology { None, Ean13, Ean8, Code128 };

// The check digit that completes the 12 (EAN-13) or 7 (EAN-8) leading digits.
int eanCheckDigit(QStringView leadingDigits);

// How a checked barcode is printed: EAN-13 or EAN-8 when it is one with a
// right check digit, Code 128 for any other non-empty barcode.
Symbology symbologyOf(const QString &barcode);

// The barcode trimmed, as it is stored. Refused: characters outside Code 128
// (printable ASCII), more than the column holds, and 13 or 8 digits whose
// last digit is not the EAN check digit (the text names the right one).
// An empty text is no barcode and passes.
QString checked(const QString &text);

// With cs_barunique on, refuses a barcode that another goods than
// `ownCode` already carries, naming that goods.
void requireUnique(Context &ctx, const QString &barcode, const QString &ownCode);

// The code of the goods with that code (letter case aside) or, failing that,
// with that barcode; empty when none. `offeredOnly`: only goods a picker
// offers (enabled, not the discount goods).
QString findGoods(Context &ctx, const QString &text, bool offeredOnly);

// A scan as typed into a scan field: "CODE" or "COUNT*CODE".
struct Scan
{
    Decimal count = Decimal(1);
    QString code;
    bool valid = false;   // false: a count that is no positive number
};
Scan parseScan(const QString &text);

} // namespace GoodsBarcode
