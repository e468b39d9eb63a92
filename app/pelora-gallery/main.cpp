// pelora-gallery DIR [--skin NAME]
//
// Installs a temporary home, fills it with a small demo business, opens
// every window that is built and saves a picture of each as DIR/<window>.png
// at 100 % scale. Runs on the offscreen platform unless another is asked for.

#include "Gallery.h"

#include "RegisterAllKinds.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Home.h"
#include "core/ListRows.h"
#include "core/SystemParameters.h"
#include "maintenance/SkinStore.h"
#include "ui/all/AllWindowAreas.h"
#include "ui/common/Prompter.h"
#include "ui/help/TF_About.h"
#include "ui/help/TF_Rjbz.h"
#include "ui/settings/TF_Xtcs.h"
#include "ui/shell/QtChinese.h"
#include "ui/shell/Skins.h"
#include "ui/shell/TF_Loading.h"
#include "ui/shell/TF_Mryt.h"
#include "ui/shell/TF_Skin.h"
#include "ui/users/NoteRtf.h"
#include "ui/users/TF_Admin.h"
#include "ui/users/TF_Admin_Edit.h"
#include "ui/users/TF_Bqjl.h"
#include "ui/users/TF_PwdModi.h"
#include "ui/users/TF_Role.h"
#include "ui/users/TF_Role_Edit.h"
#include "ui/users/TF_Xtsd.h"
#include "users/Login.h"
#include "users/Operators.h"
#include "users/Passwords.h"
#include "users/Roles.h"

#if __has_include("ui/shell/TF_Login.h")
#include "ui/shell/TF_Login.h"
// Defined only when the header exists, so the gallery still builds in a tree without this window;
// shots() tests it before naming the class.
#define PELORA_GALLERY_LOGIN 1
#endif
#if __has_include("ui/shell/TF_MainForm.h")
#include "ui/shell/TF_MainForm.h"
#define PELORA_GALLERY_MAINFORM 1
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Takes the first installed family in the order listed and leaves the default font alone when
// there is none. It needs a living QApplication, since the font database cannot be used before
// that.
void useCjkFont()
{
    for (const QString &family : {u"Noto Sans CJK SC"_s, u"Noto Sans SC"_s, u"WenQuanYi Micro Hei"_s}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont f(family);
            f.setPointSizeF(10);
            QApplication::setFont(f);
            return;
        }
    }
}

// The demo business: company data, a few operators and roles, a memo.
void fillDemoData(Context &ctx)
{
    // Reads all settings, changes four and writes the whole set back, so the others keep their
    // values.
    XtcsValues v = readSystemSettings(ctx.db);
    v.companyName = u"杭州明达商贸有限公司"_s;
    v.companyShortName = u"明达商贸"_s;
    v.companyTele = u"0571-8888 6666"_s;
    v.companyAddress = u"杭州市西湖区文三路 188 号"_s;
    saveSystemSettings(ctx, v);

    // Each role starts from a fresh tree. Every item is assigned true or false, so nothing ticked
    // beforehand survives: an item in group kcgl is on whatever its caption, one in another group
    // only if the caption contains 入库.
    RightsTree keeper = rightsTree();
    for (RightGroup &g : keeper) {
        for (RightItem &item : g.items)
            item.checked = g.column == u"kcgl"_s || item.caption.contains(u"入库"_s);
    }
    const QString keeperRole = addRole(ctx, u"仓库管理员"_s, keeper);
    RightsTree seller = rightsTree();
    for (RightGroup &g : seller) {
        for (RightItem &item : g.items)
            item.checked = g.column == u"xsgl"_s || item.caption.contains(u"收款"_s);
    }
    const QString sellerRole = addRole(ctx, u"销售员"_s, seller);
    addRole(ctx, u"财务"_s, rightsTree({{u"wlzk"_s, u"1111111"_s}, {u"tjgl"_s, u"1111111"_s}}));

    // The roles must exist by now, because the operators refer to them by the codes that addRole()
    // returned.
    const QList<QPair<QString, QString>> operators = {
        {u"张伟"_s, keeperRole}, {u"李娜"_s, sellerRole}, {u"王芳"_s, sellerRole}, {u"刘洋"_s, keeperRole}};
    for (const auto &[name, role] : operators)
        addOperator(ctx, {name, role, u"123"_s, u"123"_s, 0});

    // The memo is built in memory and then saved to the home. The bold and red formats start as
    // copies of the plain one, so all three share the size of 12 points.
    QTextDocument memo;
    QTextCursor c(&memo);
    QTextCharFormat f;
    f.setFontPointSize(12);
    QTextCharFormat bold = f;
    bold.setFontWeight(QFont::Bold);
    c.insertText(u"本周待办"_s, bold);
    c.insertBlock();
    c.insertText(u"1. 周三前完成月末库存盘点；"_s, f);
    c.insertBlock();
    QTextCharFormat red = f;
    red.setForeground(QColor(0xc6, 0x28, 0x28));
    c.insertText(u"2. 联系华南供货商确认到货时间（加急）；"_s, red);
    c.insertBlock();
    c.insertText(u"3. 核对李娜的销售单并审核。"_s, f);
    NoteRtf::save(ctx.db.homeDir(), memo);
}

// Puts the windows of this program part first and then those of the registered areas, in their
// order. Nothing is created here: each entry only holds functions, which render() calls one window
// at a time.
QList<Shot> shots()
{
    QList<Shot> list = {
        {u"TF_Xtcs"_s, [](Context &ctx) { return new TF_Xtcs(ctx); }},
        {u"TF_Xtcs_参数"_s, [](Context &ctx) { return new TF_Xtcs(ctx); },
         [](QWidget *w) { w->findChild<QTabWidget *>()->setCurrentIndex(1); }},
        {u"TF_Mryt"_s, [](Context &ctx) { return new TF_Mryt(ctx); }},
        {u"TF_Skin"_s, [](Context &ctx) { return new TF_Skin(ctx); }},
        {u"TF_Admin"_s, [](Context &ctx) { return new TF_Admin(ctx); }},
        {u"TF_Admin_Add"_s, [](Context &ctx) { return new TF_Admin_Add(ctx); }},
        {u"TF_Admin_Modi"_s, [](Context &ctx) {
             auto *d = new TF_Admin_Modi(ctx);
             // value(1) is the second operator, or a default one when the list is shorter, where
             // at(1) would be out of bounds.
             d->setOperator(listOperators(ctx).value(1));
             return d;
         }},
        {u"TF_Role"_s, [](Context &ctx) { return new TF_Role(ctx); }},
        {u"TF_Role_Add"_s, [](Context &ctx) { return new TF_Role_Add(ctx); }},
        {u"TF_Role_Modi"_s, [](Context &ctx) {
             auto *d = new TF_Role_Modi(ctx);
             d->setRole(listRoles(ctx).value(1));
             return d;
         }},
        {u"TF_PwdModi"_s, [](Context &ctx) { return new TF_PwdModi(ctx); }},
        {u"TF_Xtsd"_s, [](Context &ctx) { return new TF_Xtsd(ctx); }},
        {u"TF_Bqjl"_s, [](Context &ctx) { return new TF_Bqjl(ctx); }},
        {u"TF_Rjbz"_s, [](Context &ctx) { return new TF_Rjbz(ctx); }},
        {u"TF_About"_s, [](Context &ctx) { return new TF_About(ctx); }},
        {u"TF_Loading"_s, [](Context &) { return new TF_Loading(); }},
    };
#ifdef PELORA_GALLERY_LOGIN
    list.prepend({u"TF_Login"_s, [](Context &ctx) { return new TF_Login(ctx); }});
#endif
#ifdef PELORA_GALLERY_MAINFORM
    // Prepended after the login window, so the main window comes out as the very first picture
    // when both are built.
    list.prepend({u"TF_MainForm"_s, [](Context &ctx) {
                      auto *w = new TF_MainForm(ctx);
                      // Dialogs and links are replaced by stubs before activate() runs. A modal
                      // dialog started from there would otherwise block the run, and a link would
                      // leave the program.
                      w->setModalRunner([](QDialog *) {});
                      w->setUrlOpener([](const QUrl &) { return true; });
                      w->resize(1100, 720);
                      return w;
                  },
                  [](QWidget *w) { static_cast<TF_MainForm *>(w)->activate(); }});
#endif
    // An area that only fills data, such as the statistics one at order 45, has no shots function
    // and is passed over.
    for (const GalleryArea &area : galleryAreas()) {
        if (area.shots)
            list += area.shots();
    }
    return list;
}

// Makes, shows, photographs and deletes one window. An exception while making it is logged and
// counts as a failed picture, so the rest still get their turn. One thrown by the later steps is
// not caught here and reaches main().
bool render(const Shot &shot, Context &ctx, const QDir &out, QTextStream &log)
{
    QPointer<QWidget> w;
    try {
        w = shot.make(ctx);
    } catch (const std::exception &e) {
        log << shot.name << ": " << e.what() << '\n';
        return false;
    }
    // A window that closes itself during its step would otherwise be deleted before grab() can
    // take the picture.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    // Lets the window handle its show and layout events first, so that the step after it works on
    // a window that is really up.
    QApplication::processEvents();
    if (shot.afterShow)
        shot.afterShow(w);
    // Layouts and fonts settle over a couple of event-loop turns.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // The shot's name is the file name, so names must be unique over all areas; a second shot of
    // the same name would overwrite the first picture.
    const QString file = out.filePath(shot.name + u".png"_s);
    const bool ok = w->grab().save(file);
    log << (ok ? "wrote " : "FAILED ") << file << " (" << w->width() << "x" << w->height() << ")\n";
    // Windows that refuse an ordinary close (the screen lock) are simply hidden.
    w->hide();
    // Deleted at once, not through the event loop, so that the window is gone before the next one
    // is made.
    delete w;
    return ok;
}

} // namespace

namespace {
// Registrations are global objects in several source files, and C++ leaves their order across
// files open. A static inside a function is built on first use, so the list exists whichever of
// them comes first.
QList<GalleryArea> &areaList()
{
    static QList<GalleryArea> list;
    return list;
}
} // namespace

GalleryRegistration::GalleryRegistration(GalleryArea area)
{
    areaList().append(std::move(area));
}

// Returns a sorted copy and leaves the registered list as it is. Low orders come first, for
// example 15, 30, 45; areas with equal orders keep the order in which they registered, which can
// be relied on only within one source file.
QList<GalleryArea> galleryAreas()
{
    QList<GalleryArea> list = areaList();
    std::stable_sort(list.begin(), list.end(),
                     [](const GalleryArea &a, const GalleryArea &b) { return a.order < b.order; });
    return list;
}

int main(int argc, char *argv[])
{
    // Both variables must be set before QApplication is constructed, because Qt reads them then. A
    // platform chosen by the caller is kept, while the scale is always forced to 1 so that picture
    // sizes stay the same.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"pelora-gallery"_s);
    // render() hides its window after each picture, which leaves none open; that must not count as
    // the end of the program.
    QApplication::setQuitOnLastWindowClosed(false);
    useCjkFont();
    installQtChinese(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Renders every window of Pelora to DIR/<window>.png"_s);
    parser.addHelpOption();
    const QCommandLineOption skinOption(u"skin"_s, u"skin to apply instead of the stored one"_s, u"NAME"_s);
    parser.addOption(skinOption);
    parser.addPositionalArgument(u"DIR"_s, u"folder for the pictures"_s);
    parser.process(app);
    // showHelp(2) leaves the process with exit code 2 and does not return, so the first argument
    // surely exists below.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    QDir out(parser.positionalArguments().first());
    // Creates the folder itself with any missing parents, and also succeeds when it is already
    // there.
    if (!out.mkpath(u"."_s)) {
        QTextStream(stderr) << "cannot create " << out.path() << '\n';
        return 2;
    }

    // A box that a window raises while it is photographed is answered at
    // once, so nothing ever waits for a person.
    Prompter::install(std::make_unique<ScriptedPrompter>());
    registerAllKinds();
    registerAllWindowAreas();
    Passwords::useMinimalCostForTests(); // demo operators only

    // Declared outside the try block so that it outlives the database and the context inside it.
    // They are destroyed first, and the folder is removed after them when main() returns.
    QTemporaryDir homeDir;
    QTextStream log(stdout);
    try {
        installHome(homeDir.path());
        Database db(homeDir.path());
        db.openCatalogue();
        db.openDatabase(u"jxc.db"_s);
        Context ctx(db);
        // The session is filled in by hand in place of a login. This comes before the fills, which
        // all work through this context.
        ctx.session.operatorName = u"admin"_s;
        ctx.session.roleCode = QString::fromLatin1(kAdministratorRole);
        ctx.session.dbFileName = u"jxc.db"_s;
        ctx.session.accountSetNumber = u"100001"_s;
        ctx.session.accountSetName = findAccountSet(db, u"100001"_s).name;
        ctx.session.loginDone = true;
        fillDemoData(ctx);
        // All fills are done before the first window is made, so the order decides only which fill
        // can build on which. A picture can show data from any area, even one with a higher order.
        for (const GalleryArea &area : galleryAreas()) {
            if (area.fill)
                area.fill(ctx);
        }
        // Loaded after the fills because fillDemoData() changes the stored settings; loaded
        // earlier, the context could hold the old ones.
        loadSystemParameters(ctx);
        if (parser.isSet(skinOption))
            applySkin(homeDir.path(), parser.value(skinOption));
        else
            applyStoredSkin(ctx);

        // A failed picture is counted and the run goes on. The exit code is 0 when all were
        // written and 1 when at least one failed.
        int failed = 0;
        for (const Shot &shot : shots())
            failed += render(shot, ctx, out, log) ? 0 : 1;
        return failed == 0 ? 0 : 1;
    } catch (const Refusal &e) {
        QTextStream(stderr) << e.text() << '\n';
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << '\n';
    }
    // Reached only through one of the handlers above, so 3 means that the run broke off, unlike 1
    // for single failed pictures and 2 for bad arguments or a folder that could not be created.
    return 3;
}
