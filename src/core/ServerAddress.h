#pragma once

#include <QString>

// Where a server account set lives: PostgreSQL's own connection URI,
// postgresql://user@host:port/database, or with a socket folder instead of a
// host, postgresql://user@/database?host=/run/postgresql. An address never
// carries a password: it is stored in the catalogue and shown in windows, so
// the password comes from PostgreSQL's password file, PGPASSWORD, or is asked
// for at login and kept only in memory.
struct ServerAddress
{
    QString user;
    QString host;     // a name or address, or a socket folder (starts with '/'); empty: libpq's default
    int port = 0;     // 0: libpq's default
    QString database;

    // True when `text` is meant as a server address (by its scheme), whether
    // or not it is a valid one; a file name never is.
    static bool looksLikeServer(const QString &text);
    // Reads an address; throws Refusal naming what is wrong.
    static ServerAddress parse(const QString &text);
    // The address of the fields a window asks for (port 0: the default),
    // checked as parse() checks a written one; a missing host or database is
    // refused naming its field (RefusalField::Address, DatabaseField).
    static ServerAddress fromParts(const QString &host, int port, const QString &database, const QString &user);
    static inline const QString DatabaseField = QStringLiteral("server_database");
    // The address in its one written form, as the catalogue stores it.
    QString toString() const;
    // The same address on another database of the server.
    ServerAddress withDatabase(const QString &name) const;

    bool operator==(const ServerAddress &other) const = default;
};
