// Pictures of the report designer: the choice of form, the sales form open
// with one object selected so the property panel shows its values, and a
// form with an added band and a selection of several objects.

#include "Gallery.h"

#include "core/Context.h"
#include "ui/designer/ReportDesigner.h"
#include "ui/designer/TF_Bbsj.h"

using namespace Qt::StringLiterals;

namespace {

QList<Shot> designerShots()
{
    return {
        {u"TF_Bbsj"_s, [](Context &ctx) { return new TF_Bbsj(ctx); }},
        {u"ReportDesigner_商品销售单"_s, [](Context &ctx) { return new ReportDesigner(ctx, u"spxs"_s); },
         [](QWidget *w) {
             auto *d = static_cast<ReportDesigner *>(w);
             // The first text of the title band: the form's own caption.
             for (int b = 0; b < d->report().bands.size(); ++b) {
                 if (!d->report().bands[b].items.isEmpty()) {
                     d->select({{b, 0}});
                     break;
                 }
             }
         }},
        // A form given the column-header band it lacked, with a row of captions
        // selected together; nothing is saved.
        {u"ReportDesigner_库存盘点单"_s, [](Context &ctx) { return new ReportDesigner(ctx, u"kcpdd"_s); },
         [](QWidget *w) {
             auto *d = static_cast<ReportDesigner *>(w);
             d->addBand(BandKind::ColumnHeader);
             for (int b = 0; b < d->report().bands.size(); ++b) {
                 if (d->report().bands[b].kind == BandKind::PageHeader && d->report().bands[b].items.size() >= 3)
                     d->select({{b, 0}, {b, 1}, {b, 2}});
             }
         }},
    };
}

} // namespace

static GalleryRegistration reg({70, nullptr, designerShots});
