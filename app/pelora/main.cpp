#include "RegisterAllKinds.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Home.h"
#include "core/Version.h"
#include "ui/all/AllWindowAreas.h"
#include "ui/common/Prompter.h"
#include "ui/shell/TF_Loading.h"
#include "ui/shell/QtChinese.h"
#include "ui/shell/Skins.h"
#include "ui/shell/TF_MainForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QFontDatabase>
#include <QLockFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
void useCjkFont(QApplication &app)
{
    for (const QString &family : {u"Noto Sans CJK SC"_s, u"Noto Sans SC"_s, u"WenQuanYi Micro Hei"_s}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont f(family);
            f.setPointSizeF(app.font().pointSizeF() > 0 ? app.font().pointSizeF() : 10);
            app.setFont(f);
            return;
        }
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Pelora"_s);
    QApplication::setApplicationVersion(programVersion());
    // The program ends through the main window's exit question only.
    QApplication::setQuitOnLastWindowClosed(false);
    useCjkFont(app);
    installQtChinese(app);
    registerAllKinds();
    // While a statement waits for another program's lock (up to 30 s), the
    // clerk sees a busy cursor until control is back in the event loop.
    Database::setBusyHook([] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTimer::singleShot(0, [] { QApplication::restoreOverrideCursor(); });
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Pelora 通用进销存"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption homeOption(u"home"_s, u"home folder"_s, u"DIR"_s);
    parser.addOption(homeOption);
    parser.process(app);
    const QString home = resolveHome(parser.value(homeOption));

    try {
        // Installing is idempotent and never overwrites: on an existing home it
        // only adds what a newer version ships (skins, templates, help).
        installHome(home);
    } catch (const DbError &e) {
        Prompter::instance().error(nullptr, e.message());
        return 3;
    }

    // One copy per home folder; a second start ends silently. A lock left by
    // a crashed copy is taken over (its process no longer exists).
    QLockFile instance(home + u"/pelora.lock"_s);
    instance.setStaleLockTime(0);
    if (!instance.tryLock(0))
        return 0;

    {
        TF_Loading loading;
        loading.exec();
    }

    Database db(home);
    Context ctx(db);
    registerAllWindowAreas();
    TF_MainForm mainForm(ctx);
    mainForm.setSkinApplier(applyStoredSkin);
    QObject::connect(&mainForm, &TF_MainForm::exitConfirmed, &app, &QApplication::quit);
    try {
        db.openDatabase(u"jxc.db"_s);
    } catch (const DbError &e) {
        Prompter::instance().error(nullptr, e.message());
    }
    if (!mainForm.start())
        return 0;
    return app.exec();
}
