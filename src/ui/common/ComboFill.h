#pragma once

#include "core/Database.h"

#include <QString>

class QComboBox;

// Drop-down lists filled from a table. Each clears the list first and reads
// the table ordered by `orderColumn`. Table and column names come from the
// calling code (never from input) and are checked to be plain identifiers;
// values in a condition are bound parameters. Items that carry a code keep it
// as the item's Qt::UserRole data (read with comboItemCode).

// A plain list of a column's trimmed values: an empty item first when
// `blankItem`, then `fixedItem` when given, then one item per row.
void fillComboFromTable(QComboBox *combo, Database &db, const QString &table, const QString &column,
                        const QString &fixedItem = QString(), bool blankItem = false,
                        const QString &orderColumn = QStringLiteral("id"));

// Items with codes: `firstItem` (code "-1") when given, then per row the
// display column with the code column as its code.
void fillCodedCombo(QComboBox *combo, Database &db, const QString &table, const QString &displayColumn,
                    const QString &firstItem, const QString &orderColumn, const QString &codeColumn);

// The same restricted by `condition` ("where kh_forbid = ?" with its values
// in `params`), with `lastItem` (code "-1") appended when both a condition
// and a last item are given.
void fillCodedComboWhere(QComboBox *combo, Database &db, const QString &table, const QString &displayColumn,
                         const QString &lastItem, const QString &condition, const SqlParams &params,
                         const QString &orderColumn, const QString &codeColumn);

// As fillCodedCombo without a first item, on the account-set catalogue. The
// catalogue is opened for the read and closed again if it was closed.
void fillCatalogueCombo(QComboBox *combo, Database &db, const QString &table, const QString &displayColumn,
                        const QString &orderColumn, const QString &codeColumn);

// The code carried by the item at `index`. Asking with no item chosen (-1 or
// past the end) is a fault of the caller and throws DbError.
QString comboItemCode(const QComboBox *combo, int index);
// The code of the current item, "" when nothing is chosen.
QString currentItemCode(const QComboBox *combo);
// Selects the item with that code; false when there is none.
bool selectItemCode(QComboBox *combo, const QString &code);
