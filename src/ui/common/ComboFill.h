#pragma once

#include "core/ListRows.h"

#include <QList>
#include <QString>

class QComboBox;

// Drop-down lists filled from rows the logic read (core/ListRows.h). Each
// clears the list first. Items that carry a code keep it as the item's
// Qt::UserRole data (read with comboItemCode).

// A plain list of the rows' texts: an empty item first when `blankItem`,
// then `fixedItem` when given, then one item per row.
void fillComboTexts(QComboBox *combo, const QList<ListRow> &rows, const QString &fixedItem = QString(),
                    bool blankItem = false);

// Items with codes: `firstItem` (code "-1") when given, then per row its
// text with its code, then `lastItem` (code "-1") when given.
void fillCodedCombo(QComboBox *combo, const QList<ListRow> &rows, const QString &firstItem = QString(),
                    const QString &lastItem = QString());

// The code carried by the item at `index`. Asking with no item chosen (-1 or
// past the end) is a fault of the caller and throws DbError.
QString comboItemCode(const QComboBox *combo, int index);
// The code of the current item, "" when nothing is chosen.
QString currentItemCode(const QComboBox *combo);
// Selects the item with that code; false when there is none.
bool selectItemCode(QComboBox *combo, const QString &code);
