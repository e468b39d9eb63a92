// Pictures of the receivable and payable windows and their dialogs.

#include "Gallery.h"

#include "accounts/AccountEntries.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "masterdata/PartnerBook.h"
#include "ui/accountwin/AccountEntryDialog.h"
#include "ui/accountwin/AccountEntryWindow.h"
#include "ui/accountwin/EntryTexts.h"
#include "ui/accountwin/AccountOverviewWindow.h"
#include "ui/accountwin/AccountPartnerPanel.h"
#include "ui/common/NumberEdit.h"

#include <QDate>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The usable partners of a side other than the built-in one, by id.
QList<AccountEntries::PanelPartner> demoPartners(Context &ctx, PartnerKind kind)
{
    // The built-in partner is dropped by its code and the rest keep the order panelPartners gives
    // them. The list may come back empty, so the callers look at its size before they take an
    // entry.
    QList<AccountEntries::PanelPartner> out;
    for (const AccountEntries::PanelPartner &p : AccountEntries::panelPartners(ctx, kind))
        if (p.code != PartnerBook::builtInCode)
            out << p;
    return out;
}

// Partners of our own only when the master-data pictures left none.
void ensurePartners(Context &ctx, PartnerKind kind, const QStringList &names)
{
    // Two, because fillAccounts uses at most two partners of a side. With a single one present,
    // both names are still created.
    if (demoPartners(ctx, kind).size() >= 2)
        return;
    for (const QString &name : names) {
        PartnerInput p;
        p.name = name;
        p.contact = u"王经理"_s;
        p.tele = u"0571-8700 1234"_s;
        PartnerBook::create(ctx, kind, p);
    }
}

// A date of this month `day` days after its first day, never after today.
QString dayOfMonth(int day)
{
    // Counts from zero: 3 means the 4th. On the 20th, dayOfMonth(3) gives the 4th; on the 2nd it
    // is capped and gives the 2nd.
    const QDate today = QDate::currentDate();
    const QDate d = QDate(today.year(), today.month(), 1).addDays(day);
    return (d > today ? today : d).toString(u"yyyy-MM-dd"_s);
}

// Goes back a month from the first day and only then adds the days, so the month step has no
// missing day to adjust. lastMonth(20) is the 21st; up to 27 the result stays inside last month,
// even in February, and needs no cap at today.
QString lastMonth(int day)
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(-1).addDays(day).toString(u"yyyy-MM-dd"_s);
}

// Partners come before entries, because an entry names its partner by code. By these entries alone
// the first supplier has 8600 + 1200 owed against 5000 + 800 paid, leaving 4000; the first
// customer has 15800 + 980 against 10000, leaving 6780.
void fillAccounts(Context &ctx)
{
    ensurePartners(ctx, PartnerKind::Supplier, {u"杭州华达纸业"_s, u"苏州新源电子"_s});
    ensurePartners(ctx, PartnerKind::Customer, {u"上海联华超市"_s, u"南京金桥商行"_s});
    const auto suppliers = demoPartners(ctx, PartnerKind::Supplier);
    const auto customers = demoPartners(ctx, PartnerKind::Customer);
    // Amounts are passed as text so that a value such as 3250.5 reaches Decimal without a detour
    // through a double.
    auto add = [&](EntryKind kind, const QString &code, const char *amount, const QString &date, const QString &note) {
        AccountEntries::add(ctx, kind, {code, Decimal::of(amount), date, note});
    };
    for (int i = 0; i < qMin(2, int(suppliers.size())); ++i) {
        const QString code = suppliers.at(i).code;
        add(EntryKind::Payable, code, i == 0 ? "8600" : "3250.5", lastMonth(20), u"上月运费补差"_s);
        add(EntryKind::Payable, code, i == 0 ? "1200" : "460", dayOfMonth(1), u"包装材料"_s);
        add(EntryKind::Payment, code, i == 0 ? "5000" : "2000", dayOfMonth(3), u"银行转账"_s);
        add(EntryKind::Payment, code, "800", dayOfMonth(6), u"现金"_s);
    }
    for (int i = 0; i < qMin(2, int(customers.size())); ++i) {
        const QString code = customers.at(i).code;
        add(EntryKind::Receivable, code, i == 0 ? "15800" : "6420", lastMonth(18), u"上月货款"_s);
        add(EntryKind::Receivable, code, i == 0 ? "980" : "350", dayOfMonth(2), u"代垫运费"_s);
        add(EntryKind::Collection, code, i == 0 ? "10000" : "3000", dayOfMonth(4), u"支票"_s);
    }
}

QWidget *entryWindow(Context &ctx, EntryKind kind)
{
    return new AccountEntryWindow(ctx, kind);
}

// The window's dialog as "增加" opens it for the first demo partner.
QWidget *entryDialog(Context &ctx, EntryKind kind)
{
    auto *d = new AccountEntryDialog(ctx, kind);
    const auto partners = demoPartners(ctx, entryPartnerKind(kind));
    // Without a demo partner the dialog is still pictured, just not prepared for one.
    if (!partners.isEmpty())
        d->prepareAdd(partners.first().code, partners.first().name);
    // Filled in after prepareAdd, so the picture shows these values whatever that call puts into
    // the fields.
    d->amountEdit()->setDecimalValue(Decimal::of("1500"));
    d->noteEdit()->setText(u"银行转账"_s);
    return d;
}

QList<Shot> accountShots()
{
    QList<Shot> shots;
    // The lambdas run after this function has returned, so they take kind by value; a reference to
    // the loop variable would dangle.
    for (EntryKind kind : allEntryKinds()) {
        const EntryTexts &t = entryTexts(kind);
        shots << Shot{t.windowName, [kind](Context &ctx) { return entryWindow(ctx, kind); }};
        shots << Shot{t.dialogName, [kind](Context &ctx) { return entryDialog(ctx, kind); }};
    }
    shots << Shot{u"TF_Yfkdj_供货商面板"_s, [](Context &ctx) { return entryWindow(ctx, EntryKind::Payable); },
                  [](QWidget *w) {
                      // The cast relies on the factory of the same Shot making an
                      // AccountEntryWindow; change the two together.
                      auto *window = static_cast<AccountEntryWindow *>(w);
                      // Row 0 is the built-in supplier; the next one is a demo partner.
                      window->partnerEdit()->setText(window->panel()->partner(1).name.left(1));
                      window->panel()->filter(window->partnerEdit()->text());
                      window->panel()->show();
                  }};
    // Two pictures a side: the window as it opens, and the same window after a click on the
    // summary choice. click() also emits the clicked signal, which setting the checked state would
    // not.
    for (const OverviewSide side : {OverviewSide::Payables, OverviewSide::Receivables}) {
        const QString name = side == OverviewSide::Payables ? u"TF_Yfkgl"_s : u"TF_Yskgl"_s;
        shots << Shot{name, [side](Context &ctx) { return new AccountOverviewWindow(ctx, side); }};
        shots << Shot{name + u"_汇总表"_s, [side](Context &ctx) { return new AccountOverviewWindow(ctx, side); },
                      [](QWidget *w) { static_cast<AccountOverviewWindow *>(w)->summaryChoice()->click(); }};
    }
    return shots;
}

// Constructed during static initialisation, so no call is needed to register the fill and the
// pictures.
static GalleryRegistration reg({35, fillAccounts, accountShots});

} // namespace
