// The dialogs of the sales, return, requisition and count windows: the line
// dialog with its discount, the goods picker with chosen rows and the kit
// dialog, on the demo business of the documents' pictures.

#include "Gallery.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentEngine.h"
#include "ui/common/NumberEdit.h"
#include "ui/docwin/DocLineDialog.h"
#include "ui/docwin/DocViewGrid.h"
#include "ui/docwin/DocWindowTexts.h"
#include "ui/docwin/GoodsPickerDialog.h"
#include "ui/docwin/KitIssueDialog.h"

using namespace Qt::StringLiterals;

namespace {

const DocumentKind &kindOf(const char *code)
{
    return *findDocumentKind(QLatin1String(code));
}

// Goods the kind's picker offers, those in stock first: a sale of goods
// without stock is refused.
QStringList offered(Context &ctx, const DocumentKind &kind)
{
    QStringList inStock, rest;
    try {
        for (const PickerGoodsRow &r : GoodsPicker(ctx, kind).pickerGoods(QString()))
            (r.stock > 0 ? inStock : rest) << r.code;
    } catch (const Refusal &) {
    } catch (const DbError &) {
    }
    return inStock + rest;
}

struct Chosen
{
    double quantity;
    double rate;
};

QWidget *picker(Context &ctx, const char *code, const QList<Chosen> &rows)
{
    const DocumentKind &k = kindOf(code);
    auto *d = new GoodsPickerDialog(ctx, k, EntryLines(ctx, k).reserveNumber(), QString());
    const QStringList goods = offered(ctx, k);
    for (int i = 0; i < rows.size() && i < goods.size(); ++i) {
        LineInput in;
        in.goods = goods[i];
        in.quantity = Decimal::fromDouble(rows[i].quantity).value_or(Decimal(1));
        in.rate = Decimal::fromDouble(rows[i].rate).value_or(Decimal(1));
        try {
            GoodsPicker(ctx, k).addScratchLine(in, true);
        } catch (const Refusal &) {
        } catch (const DbError &) {
        }
    }
    d->reload();
    return d;
}

QWidget *lineDialog(Context &ctx, const char *code)
{
    const DocumentKind &k = kindOf(code);
    DocLineDialog::Target t;
    t.goods = offered(ctx, k).value(0);
    return new DocLineDialog(ctx, k, t);
}

QList<Shot> shots()
{
    QList<Shot> list;
    for (const char *code : {"XS", "XT", "LY", "PD"}) {
        const QString name = docWindowTexts(kindOf(code)).windowName;
        list << Shot{name + u"_Sele"_s, [code](Context &ctx) { return lineDialog(ctx, code); },
                     [](QWidget *w) {
                         // The sale's rate field with the focus shows its hint.
                         auto *d = static_cast<DocLineDialog *>(w);
                         if (d->rateEdit()) {
                             d->rateEdit()->setFocus();
                             d->rateEdit()->setDecimalValue(Decimal::of("0.85"));
                         }
                     }};
        list << Shot{name + u"_Add"_s,
                     [code](Context &ctx) { return picker(ctx, code, {{12, 0.9}, {3, 1}, {5, 0.75}}); }};
    }
    list << Shot{u"TF_Spxs_Clsele"_s,
                 [](Context &ctx) {
                     const DocumentKind &xs = kindOf("XS");
                     return new KitIssueDialog(ctx, xs, EntryLines(ctx, xs).reserveNumber());
                 },
                 [](QWidget *w) {
                     auto *d = static_cast<KitIssueDialog *>(w);
                     d->setsEdit()->setDecimalValue(Decimal(2));
                 }};
    return list;
}

} // namespace

static GalleryRegistration reg({25, nullptr, shots});
