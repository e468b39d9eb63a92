#pragma once

#include <QString>
#include <QStringList>

class Database;

// The size of a generated account set.
struct LedgerSize
{
    int goods = 10000;
    int suppliers = 500;
    int customers = 2000;
    qint64 stockRows = 1000000;
    int years = 5;
    // The general customer "100001" gets this many account rows: the partner
    // whose replay the account scenario measures.
    int bigPartnerRows = 10000;
};

// Bumped whenever what the generator writes changes, so cached files are rebuilt.
constexpr int ledgerGeneratorVersion = 3;

// What the generated set looks like, for the scenarios.
struct GeneratedLedger
{
    QString firstDate;   // first business day
    QString lastDate;    // last business day
    QString bigPartner;  // customer code with bigPartnerRows rows
};

// Fills a freshly created account set: goods with opening stock, suppliers,
// customers, and five years of posted documents as stock-ledger rows (every
// kind) with their account rows, all running values as the replay computes
// them (the walk uses the same StockState/AccountState arithmetic).
GeneratedLedger generateLedgers(Database &db, const LedgerSize &size, void (*progress)(const QString &) = nullptr);

// Reads back the dates and partner of a generated set.
GeneratedLedger describeLedgers(Database &db);

// The value after `name` on the command line, or an empty text.
QString benchOption(const QStringList &args, const QString &name);
// Where the generated sets are cached: --cache, else the user's cache folder;
// every bench program shares it, so a set is generated once.
QString benchCacheFolder(const QStringList &args);
