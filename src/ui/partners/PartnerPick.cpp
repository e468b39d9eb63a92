#include "PartnerPick.h"

// Placeholders until the windows of this area land.
QString pickFromDictionary(Context &, DictionaryKind, const QString &, QWidget *)
{
    return QString();
}

QString addPartnerDialog(Context &, PartnerKind, QWidget *)
{
    return QString();
}

bool modifyPartnerDialog(Context &, PartnerKind, const QString &, QWidget *)
{
    return false;
}
