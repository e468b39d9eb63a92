/*
 * Loads the qtbase translation for Chinese (China) and installs it, with a static pointer marking
 * that this has succeeded.
 */
#include "QtChinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtChinese(QCoreApplication &app)
{
    // Once per application, however many programs' starts call it.
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(&app);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // `installed` is still null here, so a later call tries again.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}
