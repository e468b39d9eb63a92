#pragma once

#include <QList>
#include <QString>

struct Context;

// The three small lists behind the partners: supplier types, customer types
// and regions (shared by both). Partners refer to an entry by its name.
enum class PartnerDictionaryKind { SupplierType, CustomerType, Zone };

struct PartnerDictionaryEntry
{
    int id = 0;
    QString code;
    QString name;
    bool isDefault = false;   // "默认选择": stored and shown only
};

namespace PartnerDictionary {

// The entries by id, as the grid and the partners' drop-downs list them.
QList<PartnerDictionaryEntry> entries(Context &ctx, PartnerDictionaryKind kind);

// "确定" in add mode; returns the new code. At most one entry is the default.
QString add(Context &ctx, PartnerDictionaryKind kind, const QString &name, bool isDefault);
// "确定" in change mode.
void change(Context &ctx, PartnerDictionaryKind kind, const QString &code, const QString &name, bool isDefault);
// "删除": refused while a partner uses the entry. The caller asks
// "您确定要删除当前类型吗！" / "您确定要删除当前地区吗！" first.
void remove(Context &ctx, PartnerDictionaryKind kind, const QString &code);
// The in-use refusal of remove() alone, for the window to give before it
// asks; remove() checks again inside its write.
void checkDeletable(Context &ctx, PartnerDictionaryKind kind, const QString &code);

} // namespace PartnerDictionary
