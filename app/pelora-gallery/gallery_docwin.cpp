// The document windows of every kind, with a few documents of each: some
// posted, some pending, and entries left unsaved.

#include "Gallery.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentEngine.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/PartnerBook.h"
#include "ui/docwin/DocumentWindow.h"
#include "ui/docwin/GoodsPickerDialog.h"
#include "ui/docwin/DocLineDialog.h"
#include "ui/docwin/DocPartnerPanel.h"
#include "ui/docwin/PostingDialog.h"
#include "ui/docwin/DocWindowTexts.h"

#include <QDate>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The result of the lookup is dereferenced at once, so the code must be that of an existing
// document kind.
const DocumentKind &kindOf(const char *code)
{
    return *findDocumentKind(QLatin1String(code));
}

// Goods codes in the order the CJ picker lists them for an empty search text. The indexes in
// DemoLine and in the pictures point into this order.
QStringList demoGoods(Context &ctx)
{
    QStringList codes;
    for (const PickerGoodsRow &r : GoodsPicker(ctx, kindOf("CJ")).pickerGoods(QString()))
        codes << r.code;
    return codes;
}

// Goods of our own when the goods pictures left too few.
void ensureGoods(Context &ctx)
{
    // The demo documents use indexes 0 to 3; enter wraps an index that is too large, so three
    // goods are enough.
    if (demoGoods(ctx).size() >= 3)
        return;
    // No break in the loop: the last class that has a parent wins. A cid still 0 afterwards means
    // there was none, and a class is made below the root.
    int cid = 0;
    for (const GoodsClass &c : GoodsClassTree::all(ctx))
        if (c.pid != 0)
            cid = c.cid;
    if (cid == 0)
        cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"电子元件"_s);
    const QList<QPair<QString, double>> goods{
        {u"贴片电阻 10K"_s, 0.05}, {u"电解电容 100uF"_s, 0.6}, {u"稳压芯片 7805"_s, 1.8}, {u"继电器 12V"_s, 4.5}};
    // Counts only the goods for which no code was suggested. The first of these gets 9900 followed
    // by 0001, that is 99000001.
    int n = 0;
    for (const auto &[name, price] : goods) {
        GoodsInput in;
        in.classCid = cid;
        // Asked for inside the loop, after the goods before it was created, rather than once for
        // the whole list.
        in.code = GoodsEditor::suggestCode(ctx, cid);
        if (in.code.isEmpty())
            in.code = u"9900%1"_s.arg(++n, 4, 10, QLatin1Char('0'));
        in.name = name;
        in.unit = u"台"_s;
        in.priceIn = Decimal::fromDouble(price).value_or(Decimal());
        // Sold at one and a half times the purchase price: 0.6 becomes 0.9 and 4.5 becomes 6.75.
        in.priceOut = Decimal::fromDouble(price * 1.5).value_or(Decimal());
        // A refused goods is skipped and the loop goes on with the next. A database error is not
        // caught here and leaves the function.
        try {
            GoodsEditor::create(ctx, in);
        } catch (const Refusal &) {
        }
    }
}

// Returns the code of the new supplier, or an empty string when it is refused. The documents are
// then entered without a partner, just like those that pass an empty string on purpose.
QString supplierCode(Context &ctx)
{
    PartnerInput in;
    in.name = u"华南电子元件有限公司"_s;
    in.contact = u"陈经理"_s;
    in.tele = u"020-3888 1234"_s;
    in.address = u"广州市天河区体育西路 88 号"_s;
    try {
        return PartnerBook::create(ctx, PartnerKind::Supplier, in);
    } catch (const Refusal &) {
        return QString();
    }
}

// One line of a demo document, with plain numbers that enter turns into Decimal values.
struct DemoLine
{
    // Index into the goods list, not a code; enter takes it modulo the size of the list.
    int goods;
    double quantity;
    double price;
    // Used only for kinds with rateEntered set; 0.9 is ten percent off.
    double rate = 1;
};

// Takes one document through the steps of the entry window: reserve a number, collect the lines as
// scratch lines, copy them to the number, save the header and, if asked, post. The order matters,
// since copying needs the lines and posting looks the document up by its number. The goods list
// must not be empty, because its size is the divisor for the line indexes. Refusals and database
// errors pass to the caller.
QString enter(Context &ctx, const DocumentKind &kind, const QStringList &goods, const QList<DemoLine> &lines,
              const QString &partner, const QString &note, bool post, std::optional<double> paid = std::nullopt)
{
    EntryLines entry(ctx, kind);
    GoodsPicker picker(ctx, kind);
    const QString date = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString number = entry.reserveNumber(date);
    for (const DemoLine &l : lines) {
        LineInput in;
        // With three goods, index 3 becomes 3 % 3 = 0 and so falls on the first one.
        in.goods = goods.value(l.goods % goods.size());
        in.quantity = Decimal::fromDouble(l.quantity).value_or(Decimal(1));
        // A negative price takes the kind's default (a sale: the goods' sale price).
        if (l.price >= 0)
            in.price = Decimal::fromDouble(l.price).value_or(Decimal());
        // For other kinds the rate stays as LineInput sets it, whatever the demo line says.
        if (kind.rateEntered)
            in.rate = Decimal::fromDouble(l.rate).value_or(Decimal(1));
        picker.addScratchLine(in, true, partner);
    }
    picker.copyScratchToDocument(number);
    SaveInput save;
    save.number = number;
    save.date = date;
    save.partnerCode = partner;
    save.note = note;
    // No amount given is different from 0: the field then keeps the default of SaveInput.
    if (paid)
        save.paid = Decimal::fromDouble(*paid).value_or(Decimal());
    save.mode = 1;
    DocumentHeaders(ctx, kind).save(save);
    // A document that is not posted stays pending, and the pictures of the pending tab and of the
    // posting dialog depend on having some.
    if (post)
        DocumentPosting(ctx, kind).checkDj(number);
    return number;
}

// One demo document; a kind whose master data another area did not give
// (no department, say) is left out rather than ending the whole fill.
void tryEnter(Context &ctx, const char *code, const QStringList &goods, const QList<DemoLine> &lines,
              const QString &note, bool post, std::optional<double> paid = std::nullopt)
{
    // Each document has its own try, so one that is refused does not keep the next calls from
    // being made.
    try {
        enter(ctx, kindOf(code), goods, lines, QString(), note, post, paid);
    } catch (const Refusal &) {
    } catch (const DbError &) {
    }
}

// Sales returns, requisitions and counts, after the receipts gave stock.
void fillSalesAndStock(Context &ctx, const QStringList &goods)
{
    // Left pending on purpose: the TF_Spxs_Check picture opens the first pending sale, and the
    // sales entered in fill are both posted. The first line has a rate of 0.9, the second keeps
    // the default of 1.
    tryEnter(ctx, "XS", goods, {{1, 20, -1, 0.9}, {3, 2, -1}}, u"批发九折"_s, false, 20);
    // Returns come back at the goods' sale prices, as they were sold.
    tryEnter(ctx, "XT", goods, {{0, 3, -1}}, u"多发退回"_s, true, 20);
    tryEnter(ctx, "XT", goods, {{1, 2, -1}}, QString(), false);
    tryEnter(ctx, "LY", goods, {{0, 40, 0}, {1, 10, 0}}, u"维修领料"_s, true);
    tryEnter(ctx, "LY", goods, {{2, 5, 0}}, QString(), false);
    tryEnter(ctx, "LT", goods, {{0, 6, 0}}, u"多领退回"_s, true);
    tryEnter(ctx, "LT", goods, {{1, 2, 0}}, QString(), false);
    // Counts last: a count may not be dated before other business. A shop
    // counts close to its books: a unit or two over or short.
    const auto counted = [&](int index, double difference) {
        // The counted quantity is the stock read at this moment plus the difference: with 48 in
        // stock, a difference of -3 gives 45. Fixed numbers would drift from the stock as soon as
        // a demo document above changed.
        const QString code = goods.value(index % goods.size());
        return DemoLine{index, GoodsPicker(ctx, *findDocumentKind(u"PD"_s)).readGoods(code).kc.toDouble() + difference,
                        0};
    };
    tryEnter(ctx, "PD", goods, {counted(0, 2), counted(1, -3)}, u"月中盘点"_s, true);
    // Its lines are worked out after the first count was posted, so the stock they start from
    // already includes what that posting changed.
    tryEnter(ctx, "PD", goods, {counted(2, -1), counted(3, 1)}, QString(), false);
    // A sale left unsaved, at the goods' sale prices: its entry tab shows
    // the discount columns.
    try {
        // The lines go straight under a reserved number and no header is saved, which is what
        // keeps this sale an open entry. The empty price field leaves the price to the kind.
        const DocumentKind &xs = kindOf("XS");
        EntryLines entry(ctx, xs);
        const QString open = entry.reserveNumber();
        entry.addLine(open, {goods.value(0), Decimal(20), {}, Decimal::of("0.95")}, true);
        entry.addLine(open, {goods.value(2 % goods.size()), Decimal(5), {}, Decimal::of("0.9")}, true);
    } catch (const Refusal &) {
    } catch (const DbError &) {
    }
}

// Enters the purchase and production documents and the first sales in one try, where an exception
// skips the rest of the block, then hands over to fillSalesAndStock. Receipts are posted first
// because the later documents draw on their stock.
void fill(Context &ctx)
{
    try {
        ensureGoods(ctx);
        const QStringList goods = demoGoods(ctx);
        // Leaves the whole function, so fillSalesAndStock is not reached either; both parts need
        // goods to divide by.
        if (goods.isEmpty())
            return;
        const QString supplier = supplierCode(ctx);
        const DocumentKind &cj = kindOf("CJ");
        // The two posted receipts bring in 500 of index 0, 200 of 1, 50 + 40 = 90 of 2 and 20 of
        // 3, given at least four goods. This one is worth 25 + 120 + 90 = 235, of which 150 is
        // paid.
        enter(ctx, cj, goods, {{0, 500, 0.05}, {1, 200, 0.6}, {2, 50, 1.8}}, supplier, u"月初备货"_s, true, 150);
        enter(ctx, cj, goods, {{2, 40, 1.75}, {3, 20, 4.5}}, QString(), QString(), true);
        // Not posted, so its quantities are not in the stock above. It is there for the pending
        // tab and for the TF_Cgjh_Check picture.
        enter(ctx, cj, goods, {{1, 100, 0.62}, {3, 10, 4.4}}, supplier, u"待财务确认"_s, false, 50);
        const DocumentKind &ct = kindOf("CT");
        enter(ctx, ct, goods, {{1, 10, 0.6}}, supplier, u"外观破损"_s, true);
        enter(ctx, ct, goods, {{2, 2, 1.8}}, supplier, QString(), false);
        const DocumentKind &sc = kindOf("SC");
        // Price 0 is not negative, so enter writes it into the line as a real zero instead of
        // leaving the price to the kind.
        enter(ctx, sc, goods, {{3, 5, 0}}, QString(), u"一号线"_s, true);
        enter(ctx, sc, goods, {{2, 8, 0}, {3, 2, 0}}, QString(), QString(), false);
        const DocumentKind &st = kindOf("ST");
        enter(ctx, st, goods, {{3, 1, 0}}, QString(), u"焊点虚焊"_s, true);
        enter(ctx, st, goods, {{2, 1, 0}}, QString(), QString(), false);
        const DocumentKind &xs = kindOf("XS");
        enter(ctx, xs, goods, {{0, 100, -1}, {1, 30, -1, 0.95}}, QString(), QString(), true);
        enter(ctx, xs, goods, {{2, 10, -1}}, QString(), u"老客户"_s, true);
        // An entry left unsaved: the receipts' entry tab shows it.
        EntryLines entry(ctx, cj);
        // Only a number is reserved and lines are added; saving a header here would turn the open
        // entry into a pending document.
        const QString open = entry.reserveNumber();
        entry.addLine(open, {goods.value(0), Decimal(300), Decimal::fromDouble(0.05).value_or(Decimal()), {}}, true);
        // The modulo keeps the index in range when there is a single goods.
        entry.addLine(open, {goods.value(1 % goods.size()), Decimal(60), Decimal::fromDouble(0.58).value_or(Decimal()), {}},
                      true);
    } catch (const Refusal &) {
    } catch (const DbError &) {
    }
    // Read again outside the try, so the sales and counts are attempted even when the block above
    // was cut short.
    const QStringList goods = demoGoods(ctx);
    if (!goods.isEmpty())
        fillSalesAndStock(ctx, goods);
}

// The empty preview handler keeps a print job started in a gallery window from showing a preview.
DocumentWindow *window(Context &ctx, const char *code)
{
    auto *w = new DocumentWindow(ctx, kindOf(code));
    w->setPreviewHandler([](const PrintJob &, QWidget *) {});
    return w;
}

// The first pending number, or an empty string when the kind has none, since value(0) does not
// fail on an empty list.
QString pendingNumber(Context &ctx, const char *code)
{
    return DocumentHeaders(ctx, kindOf(code)).pendingNumbers().value(0);
}

// Most entries pair a factory with an optional step that runs on the finished widget, so the casts
// must match what the factory makes. The lambdas copy code as a pointer, which stays valid because
// it points to a string literal.
QList<Shot> shots()
{
    QList<Shot> list;
    for (const char *code : {"CJ", "CT", "SC", "ST"}) {
        const QString name = docWindowTexts(kindOf(code)).windowName;
        list << Shot{name, [code](Context &ctx) { return window(ctx, code); }};
        list << Shot{name + u"_待审核"_s, [code](Context &ctx) { return window(ctx, code); },
                     [](QWidget *w) { static_cast<DocumentWindow *>(w)->tabs()->setCurrentIndex(1); }};
        list << Shot{name + u"_查询"_s, [code](Context &ctx) { return window(ctx, code); },
                     [](QWidget *w) { static_cast<DocumentWindow *>(w)->tabs()->setCurrentIndex(2); }};
        list << Shot{name + u"_Add"_s, [code](Context &ctx) {
                         const DocumentKind &k = kindOf(code);
                         auto *d = new GoodsPickerDialog(ctx, k, EntryLines(ctx, k).reserveNumber(), QString());
                         const QStringList goods = demoGoods(ctx);
                         try {
                             // At most two goods, with quantities 10 and 11.
                             for (int i = 0; i < 2 && i < goods.size(); ++i)
                                 GoodsPicker(ctx, k).addScratchLine({goods[i], Decimal(10 + i), {}, {}}, true);
                         } catch (const Refusal &) {
                         }
                         // The dialog was built before the scratch lines were added, so it has to
                         // read them again.
                         d->reload();
                         return d;
                     }};
        list << Shot{name + u"_Sele"_s, [code](Context &ctx) {
                         DocLineDialog::Target t;
                         // The second goods; with fewer than two, value(1) gives an empty code.
                         t.goods = demoGoods(ctx).value(1);
                         return new DocLineDialog(ctx, kindOf(code), t);
                     }};
    }
    list << Shot{u"TF_Cgjh_供货商"_s, [](Context &ctx) { return window(ctx, "CJ"); },
                 [](QWidget *w) { static_cast<DocumentWindow *>(w)->partnerPicker()->popUp(); }};
    list << Shot{u"TF_Cgjh_汇总表"_s, [](Context &ctx) { return window(ctx, "CJ"); }, [](QWidget *w) {
                     auto *d = static_cast<DocumentWindow *>(w);
                     d->tabs()->setCurrentIndex(2);
                     d->setView(DocumentView::ByGoods);
                 }};
    list << Shot{u"TF_Cgjh_Check"_s,
                 [](Context &ctx) { return new PostingDialog(ctx, kindOf("CJ"), pendingNumber(ctx, "CJ")); }};

    // No picker or line dialog here: gallery_docdialogs.cpp makes those pictures for XS, XT, LY
    // and PD under the same name endings, and adding them would give two pictures one name.
    for (const char *code : {"XS", "XT", "LY", "LT", "PD"}) {
        const QString name = docWindowTexts(kindOf(code)).windowName;
        list << Shot{name, [code](Context &ctx) { return window(ctx, code); }};
        list << Shot{name + u"_待审核"_s, [code](Context &ctx) { return window(ctx, code); },
                     [](QWidget *w) { static_cast<DocumentWindow *>(w)->tabs()->setCurrentIndex(1); }};
        list << Shot{name + u"_查询"_s, [code](Context &ctx) { return window(ctx, code); },
                     [](QWidget *w) { static_cast<DocumentWindow *>(w)->tabs()->setCurrentIndex(2); }};
    }
    list << Shot{u"TF_Spxs_客户"_s, [](Context &ctx) { return window(ctx, "XS"); },
                 [](QWidget *w) { static_cast<DocumentWindow *>(w)->partnerPicker()->popUp(); }};
    list << Shot{u"TF_Spxs_明细表_利润"_s, [](Context &ctx) { return window(ctx, "XS"); }, [](QWidget *w) {
                     auto *d = static_cast<DocumentWindow *>(w);
                     d->tabs()->setCurrentIndex(2);
                     d->setView(DocumentView::Lines);
                     d->showProfit(true);
                 }};
    list << Shot{u"TF_Bmly_汇总表"_s, [](Context &ctx) { return window(ctx, "LY"); }, [](QWidget *w) {
                     auto *d = static_cast<DocumentWindow *>(w);
                     d->tabs()->setCurrentIndex(2);
                     d->setView(DocumentView::ByGoods);
                 }};
    list << Shot{u"TF_Spxs_Check"_s,
                 [](Context &ctx) { return new PostingDialog(ctx, kindOf("XS"), pendingNumber(ctx, "XS")); }};
    return list;
}

// The unnamed namespace keeps this reg apart from the objects of the same name in the other
// gallery sources.
GalleryRegistration reg({20, fill, shots});

} // namespace
