#pragma once

// The data cleanup and the setup guide: the three resets of the account set
// in use, the safety copy before them, and the guide's company step.

#include "maintenance/Backup.h"

#include <QString>

struct Context;

enum class CleanupKind {
    KeepBasics, // documents, ledgers, log, kits go; goods with their stock, partners, operators stay
    KeepGoods,  // as KeepBasics, and partners go too; goods stay without stock
    All,        // every table back to its seed rows: only "admin" is left
};

// "keep-basics", "keep-goods", "all" as the command line names them; false
// for any other text.
bool cleanupKindFromName(const QString &name, CleanupKind *kind);

// The copy asked for before a cleanup: "<home>/系统数据库yy_MM_dd_hh_mm_ss.Dat".
// Returns its path.
QString cleanupSafetyCopy(Context &ctx, const CopyProgress &progress = {},
                          const QDateTime &time = QDateTime::currentDateTime());

// Runs one reset in one transaction and reloads the settings. What stays
// keeps the ledgers consistent with it: goods that keep their stock get an
// opening row carrying stock and average cost, partners that keep a balance
// an opening account row; goods whose stock is cleared lose their average
// cost with it.
void runCleanup(Context &ctx, CleanupKind kind);

// The guide's second step: writes the four trimmed texts into the first
// company row when the company name is not empty; with an empty name
// nothing is written.
struct GuideCompany
{
    QString name;      // c_name  "公司全名："
    QString shortName; // c_jc    "公司简称："
    QString tele;      // c_tele  "联系电话："
    QString address;   // c_address "联系地址："
};
GuideCompany readGuideCompany(Context &ctx);
void saveGuideCompany(Context &ctx, const GuideCompany &company);
