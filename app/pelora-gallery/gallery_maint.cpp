// Pictures of the maintenance windows: account sets, backup and restore,
// data cleanup with the setup guide, year-end closing.

#include "Gallery.h"

#include "core/Context.h"
#include "maintenance/AccountSets.h"
#include "ui/maint/TF_Backup.h"
#include "ui/maint/TF_Guide.h"
#include "ui/maint/TF_Nzjs.h"
#include "ui/maint/TF_Sjql.h"
#include "ui/maint/TF_Ztgl.h"
#include "ui/maint/TF_Ztgl_BackUp.h"
#include "ui/maint/TF_Ztgl_Edit.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Adds a second account set for the dialogs that change, back up or restore one. They find it
// through branch(), not through a code kept here.
void fillMaintenance(Context &ctx)
{
    addAccountSet(ctx, u"分店帐套"_s, u"城东门市部"_s);
}

// Takes the last row of the list ordered by id, so a set added by another fill may take the place
// of the one added above. last() must not be called on an empty list, hence the default AccountSet
// in that case.
AccountSet branch(Context &ctx)
{
    const QList<AccountSet> rows = accountSets(ctx.db, AccountSetOrder::ById);
    return rows.isEmpty() ? AccountSet() : rows.last();
}

QList<Shot> maintenanceShots()
{
    // Each entry is a name, a factory and, where needed, a step that runs once the window is on
    // screen. Dialogs that work on one account set get it in the factory, before they are shown.
    return {
        {u"TF_Ztgl"_s, [](Context &ctx) { return new TF_Ztgl(ctx); }},
        {u"TF_Ztgl_Add"_s, [](Context &ctx) { return new TF_Ztgl_Add(ctx); }},
        {u"TF_Ztgl_Modi"_s, [](Context &ctx) {
             auto *d = new TF_Ztgl_Modi(ctx);
             d->setAccountSet(branch(ctx));
             return d;
         }},
        {u"TF_Ztgl_BackUp"_s, [](Context &ctx) {
             auto *d = new TF_Ztgl_BackUp(ctx);
             d->setAccountSet(branch(ctx));
             return d;
         },
         [](QWidget *w) {
             // Path and progress are set by hand, so the picture shows a backup at 60 without this
             // step starting one.
             auto *d = static_cast<TF_Ztgl_BackUp *>(w);
             d->pathEdit()->setText(u"/home/user/备份"_s);
             d->progressBar()->setValue(60);
         }},
        {u"TF_Ztgl_Restore"_s, [](Context &ctx) {
             auto *d = new TF_Ztgl_Restore(ctx);
             d->setAccountSet(branch(ctx));
             return d;
         },
         [](QWidget *w) {
             static_cast<TF_Ztgl_Restore *>(w)->pathEdit()->setText(u"/home/user/备份/分店帐套24_03_09_08_07_06.DAT"_s);
         }},
        {u"TF_Backup"_s, [](Context &ctx) { return new TF_Backup(ctx); },
         [](QWidget *w) {
             // As in the other backup picture the values are only put into the widgets; here the
             // bar stands at 100, as after a finished run.
             auto *d = static_cast<TF_Backup *>(w);
             d->folderEdit()->setText(u"/home/user/备份"_s);
             d->backupBar()->setValue(100);
         }},
        {u"TF_Backup_恢复数据"_s, [](Context &ctx) { return new TF_Backup(ctx); },
         [](QWidget *w) {
             // Tab indexes count from zero, so 1 is the second tab. It is opened first, because
             // the path edit filled next is meant to be visible in the picture.
             auto *d = static_cast<TF_Backup *>(w);
             d->tabs()->setCurrentIndex(1);
             d->restoreEdit()->setText(u"/home/user/备份/总店24_03_09_08_07_06.DAT"_s);
         }},
        {u"TF_Backup_说明"_s, [](Context &ctx) { return new TF_Backup(ctx); },
         [](QWidget *w) { static_cast<TF_Backup *>(w)->notePanel()->show(); }},
        {u"TF_Backup2"_s, [](Context &ctx) { return new TF_Backup2(ctx); }},
        {u"TF_Sjql"_s, [](Context &ctx) { return new TF_Sjql(ctx); }},
        {u"TF_Sjql_清理"_s, [](Context &ctx) { return new TF_Sjql(ctx); },
         [](QWidget *w) { static_cast<TF_Sjql *>(w)->panels()->setCurrentIndex(1); }},
        {u"TF_Guide"_s, [](Context &ctx) { return new TF_Guide(ctx); }},
        {u"TF_Guide_第二步"_s, [](Context &ctx) { return new TF_Guide(ctx); },
         [](QWidget *w) {
             // The second step is reached the way a user does it, by ticking a choice and going on
             // with next(). The pictures of the later steps jump there with showStep(), whose
             // argument is the step number from the picture's name.
             auto *g = static_cast<TF_Guide *>(w);
             g->useChoice(1)->setChecked(true);
             g->next();
         }},
        {u"TF_Guide_第三步"_s, [](Context &ctx) { return new TF_Guide(ctx); },
         [](QWidget *w) { static_cast<TF_Guide *>(w)->showStep(3); }},
        {u"TF_Guide_第四步"_s, [](Context &ctx) { return new TF_Guide(ctx); },
         [](QWidget *w) { static_cast<TF_Guide *>(w)->showStep(4); }},
        {u"TF_Guide_第五步"_s, [](Context &ctx) { return new TF_Guide(ctx); },
         [](QWidget *w) { static_cast<TF_Guide *>(w)->showStep(5); }},
        {u"TF_Nzjs"_s, [](Context &ctx) { return new TF_Nzjs(ctx); }},
    };
}

} // namespace

// Order 60 puts this fill after those of the partners (15) and the statistics (45), so the extra
// account set is added when their demo data is already in place.
static GalleryRegistration reg({60, fillMaintenance, maintenanceShots});
