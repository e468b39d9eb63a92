#pragma once

#include <QString>

struct Context;

enum class PartnerKind { Supplier, Customer };

// What differs between the supplier and the customer side: tables, columns,
// ledger codes and texts. Every identifier a partner statement uses comes from here.
struct PartnerTraits
{
    PartnerKind kind;
    QString table;          // jxc_ghsxx / jxc_khxx
    QString prefix;         // "ghs_" / "kh_" (code ghs_sn, name ghs_name …)
    QString typeTable;      // jxc_ghstype / jxc_khtype
    QString typeColumn;     // gt_name / kt_name
    QString ledgerType;     // k_type: "ghs" / "kh"
    QString openingPrefix;  // the opening row's number prefix and k_djlx: "YF" / "YS"
    QString nameLabel;      // "供货商名称" / "客户名称"
    QString typeLabel;      // "供货商类型" / "客户类型"
    QString nameRequired;   // "供货商名称必须填写！" …
    QString nameExists;
    QString hasBusiness;
    QString builtIn;
    QString rightText;      // the window's function in the refusal text
    int rightPosition;      // qtcz position of the window
    bool noteCut;           // suppliers keep the first 64 characters of the note

    QString column(const char *suffix) const { return prefix + QLatin1String(suffix); }
};

const PartnerTraits &partnerTraits(PartnerKind kind);

// The list window's permission (qtcz 2 suppliers, qtcz 3 customers).
void requirePartnerRight(Context &ctx, PartnerKind kind);
