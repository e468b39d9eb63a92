/*
 * Decides which barcode texts may be stored, tells how one is printed, and turns scanned or typed
 * text into a goods code. The EAN arithmetic in eanCheckDigit serves both the check on saving and
 * the choice of symbology, so the two agree on what a right code is. On a save, checked comes
 * first, and its trimmed result is what requireUnique compares with the stored barcodes. parseScan
 * splits off a count without touching the database; findGoods does the lookup.
 */
#include "GoodsBarcode.h"

#include "GoodsEditor.h"
#include "MasterText.h"
#include "users/FieldLength.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QSqlQuery>

namespace GoodsBarcode {

namespace {

// Compares with ASCII '0' to '9' because eanCheckDigit subtracts u'0' from each character; digits
// of other scripts would give wrong sums.
bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// 13 or 8 digits: what a scanner reads from an EAN symbol.
bool eanShaped(const QString &text)
{
    return (text.size() == 13 || text.size() == 8) && allDigits(text);
}

} // namespace

int eanCheckDigit(QStringView leadingDigits)
{
    // Weights 3 and 1 alternate from the digit next to the check digit.
    int sum = 0;
    int weight = 3;
    for (qsizetype i = leadingDigits.size() - 1; i >= 0; --i) {
        sum += (leadingDigits[i].unicode() - u'0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer % 10 turns 10 into 0. For 1234567 the sum is 21+6+15+4+9+2+3 = 60, so the check
    // digit is 0.
    return (10 - sum % 10) % 10;
}

Symbology symbologyOf(const QString &barcode)
{
    if (barcode.isEmpty())
        return Symbology::None;
    if (eanShaped(barcode) && eanCheckDigit(QStringView(barcode).chopped(1)) == barcode.back().unicode() - u'0')
        return barcode.size() == 13 ? Symbology::Ean13 : Symbology::Ean8;
    return Symbology::Code128;
}

QString checked(const QString &text)
{
    const QString barcode = text.trimmed();
    for (const QChar c : barcode) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            throw Refusal(QStringLiteral("条形码只能由数字和Code 128的字符组成！"), Field);
    }
    requireFits(QStringLiteral("jxc_goods"), QStringLiteral("g_sptm"), barcode, QStringLiteral("条形码"), Field);
    // Digits of another length, 12 for instance, pass as plain Code 128 text.
    if (eanShaped(barcode)) {
        const int right = eanCheckDigit(QStringView(barcode).chopped(1));
        if (right != barcode.back().unicode() - u'0')
            throw Refusal(QStringLiteral("条形码“%1”的校验位错误，应为%2！").arg(barcode).arg(right), Field);
    }
    return barcode;
}

void requireUnique(Context &ctx, const QString &barcode, const QString &ownCode)
{
    // Goods without a barcode may be many, so an empty one is not compared.
    if (barcode.isEmpty() || !ctx.settings.paramOn(QStringLiteral("cs_barunique")))
        return;
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select g_sn, g_name from jxc_goods where g_sptm = ? and g_sn <> ? order by id"),
        {barcode, ownCode});
    if (q.next())
        throw Refusal(QStringLiteral("条形码“%1”已被商品“%2”（%3）使用！")
                          .arg(barcode, q.value(1).toString(), q.value(0).toString()),
                      Field);
}

QString findGoods(Context &ctx, const QString &text, bool offeredOnly)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return QString();
    const QString offered = offeredOnly ? QStringLiteral(" and g_jy = 0 and g_sn <> ?") : QString();
    SqlParams extra;
    if (offeredOnly)
        extra << GoodsEditor::discountGoodsCode;
    // A code match wins over a barcode match. With offeredOnly, a code whose goods is disabled or
    // the discount goods does not end the search; the text is still tried as a barcode.
    const QString code = MasterText::storedSpelling(ctx, QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), wanted);
    if (!code.isNull()) {
        if (!offeredOnly)
            return code;
        if (!ctx.db.queryValue(QStringLiteral("select g_sn from jxc_goods where g_sn = ?") + offered,
                               SqlParams{code} + extra)
                 .isEmpty())
            return code;
    }
    return ctx.db.queryValue(QStringLiteral("select g_sn from jxc_goods where g_sptm = ?") + offered +
                                 QStringLiteral(" order by id"),
                             SqlParams{wanted} + extra);
}

Scan parseScan(const QString &text)
{
    Scan scan;
    const QString t = text.trimmed();
    const qsizetype star = t.indexOf(u'*');
    // A star in first place has no count before it, so "*A1" is taken whole as a code. "3*A1"
    // gives count 3 and code A1, and "2*A*1" splits at the first star into 2 and "A*1".
    if (star <= 0) {
        scan.code = t;
        scan.valid = !t.isEmpty();
        return scan;
    }
    const QString count = t.left(star).trimmed();
    scan.code = t.mid(star + 1).trimmed();
    const std::optional<Decimal> parsed = Decimal::parse(count);
    if (parsed)
        scan.count = *parsed;
    scan.valid = parsed && *parsed > Decimal(0) && !scan.code.isEmpty();
    return scan;
}

} // namespace GoodsBarcode
