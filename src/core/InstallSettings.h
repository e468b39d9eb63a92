#pragma once

#include <QString>

// Settings that belong to the installation rather than to an account set.
// They live in pelora.ini: the home folder's copy first, key by key falling
// back to the shipped one in the resource folder, then to the defaults here.
//
//   [install]
//   adminPassword=        initial password of the seeded operator "admin"
//   databasePassword=     kept for compatibility; SQLite files carry none
//   publisherName=Pelora  seed of jxc_company.c_name
//   publisherTele=        seed of jxc_company.c_tele
//   publisherWeb=...      the help pane, link labels, help and about windows
struct InstallSettings
{
    QString adminPassword;
    QString databasePassword;
    QString publisherName = QStringLiteral("Pelora");
    QString publisherTele;
    QString publisherWeb = QStringLiteral("https://pelora.example");

    // homeDir may be empty: then only the shipped file and the defaults count.
    static InstallSettings load(const QString &homeDir = QString());
};
