// Barcodes: the goods editor with its barcode, a sale scanned into its
// window, a sheet of barcode labels, the label template in the report
// designer and the price-tag window's label dialog.

#include "Gallery.h"

#include "core/Context.h"
#include "core/Database.h"
#include "documents/DocumentKind.h"
#include "reports/BarcodeLabels.h"
#include "ui/docwin/DocEntryTab.h"
#include "ui/docwin/DocumentWindow.h"
#include "ui/designer/ReportDesigner.h"
#include "ui/goods/GoodsEditDialog.h"
#include "ui/goods/TF_Spxxgl_Tmbq.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

const QList<QPair<QString, QString>> kBarcodes = {
    {u"10010001"_s, u"6901234567892"_s},
    {u"10030001"_s, u"96385074"_s},
};

void fillBarcodes(Context &ctx)
{
    for (const auto &[goods, barcode] : kBarcodes)
        ctx.db.runSql(u"update jxc_goods set g_sptm = ? where g_sn = ?"_s, {barcode, goods});
}

QList<Shot> barcodeShots()
{
    return {
        {u"TF_Spxxgl_Modi_条形码"_s, [](Context &ctx) {
             auto *d = new TF_Spxxgl_Modi(ctx);
             d->setGoods(u"10010001"_s);
             return d;
         }},
        {u"TF_Xsd_扫描条码"_s,
         [](Context &ctx) {
             // The option only for this picture: the other pictures show the windows without it.
             ctx.settings.params.insert(u"cs_barcode"_s, u"True"_s);
             return new DocumentWindow(ctx, *findDocumentKind(u"XS"_s));
         },
         [](QWidget *w) {
             auto *window = static_cast<DocumentWindow *>(w);
             DocEntryTab *tab = window->entryTab();
             tab->scanBarcode(u"6901234567892"_s);
             tab->scanBarcode(u"2*96385074"_s);
             tab->scanBarcode(u"6901234567892"_s);
             window->context().settings.params.insert(u"cs_barcode"_s, u"False"_s);
         }},
        {u"条码标签"_s, [](Context &ctx) -> QWidget * {
             QList<BarcodeLabels::Request> requests;
             for (const auto &[goods, barcode] : kBarcodes)
                 requests << BarcodeLabels::Request{goods, 3};
             const QImage page = BarcodeLabels::renderPage(BarcodeLabels::labelsFor(ctx, requests), 0, 150);
             auto *label = new QLabel;
             label->setPixmap(QPixmap::fromImage(page.copy(0, 0, page.width(), page.height() / 3)));
             auto *area = new QScrollArea;
             area->setWidget(label);
             area->resize(page.width() + 24, page.height() / 3 + 24);
             return area;
         }},
        // The label template with its barcode element selected: the panel
        // shows the field it encodes.
        {u"ReportDesigner_条码标签"_s,
         [](Context &ctx) { return new ReportDesigner(ctx, BarcodeLabels::formName()); },
         [](QWidget *w) {
             auto *d = static_cast<ReportDesigner *>(w);
             for (int b = 0; b < d->report().bands.size(); ++b) {
                 const QList<ReportItem> &items = d->report().bands[b].items;
                 for (int i = 0; i < items.size(); ++i) {
                     if (items[i].kind == ItemKind::Barcode)
                         d->select({{b, i}});
                 }
             }
         }},
        // The count the clerk typed for each goods.
        {u"TF_Spxxgl_Tmbq"_s, [](Context &) { return new TF_Spxxgl_Tmbq; },
         [](QWidget *w) {
             auto *d = static_cast<TF_Spxxgl_Tmbq *>(w);
             d->countEdit()->setValue(3);
             d->countEdit()->selectAll();
         }},
    };
}

static GalleryRegistration reg({60, fillBarcodes, barcodeShots});

} // namespace
