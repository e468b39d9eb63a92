/*
 * Opens up to two ini files in priority order, then looks up each setting in them separately.
 */
#include "InstallSettings.h"

#include "Home.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <vector>

InstallSettings InstallSettings::load(const QString &homeDir)
{
    std::vector<std::unique_ptr<QSettings>> sources;
    const QString fileName = QStringLiteral("pelora.ini");
    for (const QString &dir : {homeDir, resourceDir()}) {
        // An empty dir would otherwise give "/pelora.ini", a path at the filesystem root.
        if (!dir.isEmpty() && QFileInfo::exists(dir + QLatin1Char('/') + fileName))
            sources.push_back(std::make_unique<QSettings>(dir + QLatin1Char('/') + fileName, QSettings::IniFormat));
    }
    // Leaves value untouched when no source has the key, so the member's default survives.
    auto read = [&](const char *key, QString &value) {
        const QString path = QStringLiteral("install/") + QLatin1String(key);
        for (const auto &s : sources) {
            // A key present but empty still wins: "publisherTele=" in the home copy hides a
            // shipped number.
            if (s->contains(path)) {
                value = s->value(path).toString();
                return;
            }
        }
    };

    InstallSettings settings;
    read("adminPassword", settings.adminPassword);
    read("databasePassword", settings.databasePassword);
    read("publisherName", settings.publisherName);
    read("publisherTele", settings.publisherTele);
    read("publisherWeb", settings.publisherWeb);
    return settings;
}
