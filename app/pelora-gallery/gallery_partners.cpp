// Pictures of the dictionaries, suppliers and customers.

#include "Gallery.h"

#include "core/Context.h"
#include "core/Decimal.h"
#include "masterdata/Dictionary.h"
#include "masterdata/PartnerBook.h"
#include "masterdata/PartnerDictionary.h"
#include "ui/partners/DictionaryWindows.h"
#include "ui/partners/PartnerDialogs.h"
#include "ui/partners/PartnerDictionaryWindows.h"
#include "ui/partners/PartnerListWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Types, regions, a few more partners with balances and flags, a department.
void fillPartners(Context &ctx)
{
    // Types and zones come first because the partners below refer to them by their text. A name
    // changed here must be changed there too: the first supplier uses 配件供货商 and 华东地区.
    for (const QString &t : {u"原材料供货商"_s, u"配件供货商"_s})
        PartnerDictionary::add(ctx, PartnerDictionaryKind::SupplierType, t, false);
    for (const QString &t : {u"批发客户"_s, u"零售客户"_s})
        PartnerDictionary::add(ctx, PartnerDictionaryKind::CustomerType, t, false);
    for (const QString &z : {u"华东地区"_s, u"华南地区"_s})
        PartnerDictionary::add(ctx, PartnerDictionaryKind::Zone, z, false);
    // The statistics fill runs later and takes the first department it reads, adding one of its
    // own only when it finds none.
    addDictionaryEntry(ctx, DictionaryKind::Department, u"销售部"_s);
    addDictionaryEntry(ctx, DictionaryKind::Colour, u"银灰色"_s);
    addShelf(ctx, u"A区01架"_s, QString());

    // Fields that are not assigned keep the defaults of PartnerInput, so a partner need not fill
    // in every one.
    PartnerInput s;
    s.name = u"宁波精工五金厂"_s;
    s.contact = u"陈建国"_s;
    s.tele = u"0574-8765 4321"_s;
    s.address = u"宁波市北仑区新碶街道"_s;
    s.type = u"配件供货商"_s;
    s.zone = u"华东地区"_s;
    s.note = u"月结30天"_s;
    s.opening = Decimal::of("12800");
    s.isDefault = true;
    PartnerBook::create(ctx, PartnerKind::Supplier, s);
    // Resets the whole input before it is used again. Without this the second supplier would
    // inherit the address, type, note, opening balance of 12800 and default mark of the first, as
    // it sets none of these itself.
    s = {};
    s.name = u"东莞远航塑胶"_s;
    s.contact = u"黄丽"_s;
    s.tele = u"0769-2233 4455"_s;
    s.zone = u"华南地区"_s;
    // One supplier carries this flag so that the list has a row with it beside the ordinary ones.
    s.forbidden = true;
    PartnerBook::create(ctx, PartnerKind::Supplier, s);

    PartnerInput c;
    c.name = u"温州恒信贸易"_s;
    c.contact = u"林志强"_s;
    c.tele = u"0577-6611 2288"_s;
    c.type = u"批发客户"_s;
    c.zone = u"华东地区"_s;
    c.opening = Decimal::of("5600.5");
    PartnerBook::create(ctx, PartnerKind::Customer, c);
}

// Returns the code in the last row, in whatever order listRows() delivers, and an empty string
// when there are no partners of that kind. It runs when a window is made, after all fills, so
// partners from other areas count as well.
QString lastCode(Context &ctx, PartnerKind kind)
{
    const QList<PartnerBook::PartnerListRow> rows = PartnerBook::listRows(ctx, kind);
    return rows.isEmpty() ? QString() : rows.last().code;
}

QList<Shot> partnerShots()
{
    return {
        {u"TF_Dwgl"_s, [](Context &ctx) { return new TF_Dwgl(ctx); }},
        {u"TF_Dwgl_Add"_s, [](Context &ctx) {
             auto *d = new TF_Dwgl_Add(ctx);
             // The window is put into its adding state before render() shows it. The unit, colour
             // and shelf windows follow the same pattern.
             d->startAdd();
             return d;
         }},
        {u"TF_Color"_s, [](Context &ctx) { return new TF_Color(ctx); }},
        {u"TF_Color_Add"_s, [](Context &ctx) {
             auto *d = new TF_Color_Add(ctx);
             d->startAdd();
             return d;
         }},
        {u"TF_HJxx"_s, [](Context &ctx) { return new TF_HJxx(ctx); }},
        {u"TF_Hjxx_Add"_s, [](Context &ctx) {
             auto *d = new TF_Hjxx_Add(ctx);
             d->startAdd();
             return d;
         }},
        {u"TF_Dept"_s, [](Context &ctx) { return new TF_Dept(ctx); }},
        {u"TF_Dept_Sele"_s, [](Context &ctx) {
             auto *d = new TF_Dept_Sele(ctx);
             // Code and name are given outright and not looked up, so the picture does not depend
             // on which departments the fills have added.
             d->startChange(u"100001"_s, u"生产部"_s);
             return d;
         }},
        {u"TF_Ghsgl"_s, [](Context &ctx) { return new TF_Ghsgl(ctx); }},
        {u"TF_Ghsgl_Add"_s, [](Context &ctx) { return new TF_Ghsgl_Add(ctx); }},
        {u"TF_Ghsgl_Modi"_s, [](Context &ctx) {
             auto *d = new TF_Ghsgl_Modi(ctx);
             // The code has to be set in the factory, because the context needed to find it is not
             // passed to the step after showing.
             d->setCode(lastCode(ctx, PartnerKind::Supplier));
             return d;
         }},
        {u"TF_Ghsgl_Search"_s, [](Context &ctx) { return new TF_Ghsgl_Search(ctx); }},
        {u"TF_Ghsgl_Type"_s, [](Context &ctx) { return new TF_Ghsgl_Type(ctx); }},
        {u"TF_Ghsgl_Type_编辑"_s, [](Context &ctx) { return new TF_Ghsgl_Type(ctx); },
         [](QWidget *w) { static_cast<TF_Ghsgl_Type *>(w)->startChange(); }},
        {u"TF_Khgl"_s, [](Context &ctx) { return new TF_Khgl(ctx); }},
        {u"TF_Khgl_Add"_s, [](Context &ctx) { return new TF_Khgl_Add(ctx); }},
        {u"TF_Khgl_Modi"_s, [](Context &ctx) {
             auto *d = new TF_Khgl_Modi(ctx);
             // The same as for suppliers, with the customer list; the fill adds one customer, so
             // there is a row to find.
             d->setCode(lastCode(ctx, PartnerKind::Customer));
             return d;
         }},
        {u"TF_Khgl_Search"_s, [](Context &ctx) { return new TF_Khgl_Search(ctx); }},
        {u"TF_Khgl_Type"_s, [](Context &ctx) { return new TF_Khgl_Type(ctx); }},
        {u"TF_Zone"_s, [](Context &ctx) { return new TF_Zone(ctx); }},
    };
}

} // namespace

// The low order makes this fill run before that of the statistics (45), which reads departments.
static GalleryRegistration reg({15, fillPartners, partnerShots});
