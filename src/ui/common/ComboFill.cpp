/*
 * Fills combo boxes from list rows and finds items again by the code stored with them.
 * fillCodedCombo() puts the code into the item's user data, which the reading and selecting
 * functions look at. Items made by fillComboTexts() carry no code and read as "".
 */
#include "ComboFill.h"

#include "core/Errors.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

void fillComboTexts(QComboBox *combo, const QList<ListRow> &rows, const QString &fixedItem, bool blankItem)
{
    combo->clear();
    if (blankItem)
        combo->addItem(QString());
    if (!fixedItem.isEmpty())
        combo->addItem(fixedItem);
    for (const ListRow &r : rows)
        combo->addItem(r.text);
}

void fillCodedCombo(QComboBox *combo, const QList<ListRow> &rows, const QString &firstItem, const QString &lastItem)
{
    combo->clear();
    if (!firstItem.isEmpty())
        combo->addItem(firstItem, u"-1"_s);
    for (const ListRow &r : rows)
        combo->addItem(r.text, r.code);
    if (!lastItem.isEmpty())
        combo->addItem(lastItem, u"-1"_s);
}

QString comboItemCode(const QComboBox *combo, int index)
{
    if (index < 0 || index >= combo->count())
        throw DbError(u"列表索引越界 (%1)"_s.arg(index));
    return combo->itemData(index).toString();
}

QString currentItemCode(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    return index < 0 ? QString() : combo->itemData(index).toString();
}

bool selectItemCode(QComboBox *combo, const QString &code)
{
    // Finds the first match, so with both a first and a last item "-1" selects the first. Without
    // a match the current item stays.
    const int index = combo->findData(code);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}
