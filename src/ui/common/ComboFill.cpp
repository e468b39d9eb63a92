#include "ComboFill.h"

#include "core/Errors.h"
#include "core/ValueText.h"

#include <QComboBox>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString &checkedName(const QString &name)
{
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!identifier.match(name).hasMatch())
        throw DbError(u"invalid identifier: %1"_s.arg(name));
    return name;
}

QString selectAll(const QString &table, const QString &condition, const QString &orderColumn)
{
    QString sql = u"select * from "_s + checkedName(table);
    if (!condition.trimmed().isEmpty())
        sql += u' ' + condition.trimmed();
    sql += u" order by "_s + checkedName(orderColumn);
    return sql;
}

void addRows(QComboBox *combo, QSqlQuery &q, const QString &displayColumn, const QString &codeColumn)
{
    checkedName(displayColumn);
    checkedName(codeColumn);
    while (q.next())
        combo->addItem(valueText(q.value(displayColumn)).trimmed(), valueText(q.value(codeColumn)));
}

} // namespace

void fillComboFromTable(QComboBox *combo, Database &db, const QString &table, const QString &column,
                        const QString &fixedItem, bool blankItem, const QString &orderColumn)
{
    checkedName(column);
    QSqlQuery q = db.openSelect(selectAll(table, QString(), orderColumn));
    combo->clear();
    if (blankItem)
        combo->addItem(QString());
    if (!fixedItem.isEmpty())
        combo->addItem(fixedItem);
    while (q.next())
        combo->addItem(valueText(q.value(column)).trimmed());
}

void fillCodedCombo(QComboBox *combo, Database &db, const QString &table, const QString &displayColumn,
                    const QString &firstItem, const QString &orderColumn, const QString &codeColumn)
{
    QSqlQuery q = db.openSelect(selectAll(table, QString(), orderColumn));
    combo->clear();
    if (!firstItem.isEmpty())
        combo->addItem(firstItem, u"-1"_s);
    addRows(combo, q, displayColumn, codeColumn);
}

void fillCodedComboWhere(QComboBox *combo, Database &db, const QString &table, const QString &displayColumn,
                         const QString &lastItem, const QString &condition, const SqlParams &params,
                         const QString &orderColumn, const QString &codeColumn)
{
    QSqlQuery q = db.openSelect(selectAll(table, condition, orderColumn), params);
    combo->clear();
    addRows(combo, q, displayColumn, codeColumn);
    if (!condition.trimmed().isEmpty() && !lastItem.isEmpty())
        combo->addItem(lastItem, u"-1"_s);
}

void fillCatalogueCombo(QComboBox *combo, Database &db, const QString &table, const QString &displayColumn,
                        const QString &orderColumn, const QString &codeColumn)
{
    const CatalogueScope catalogue(db, OpenMode::ReadOnlyIfUnwritable);
    QSqlQuery q = db.openSelectZT(selectAll(table, QString(), orderColumn));
    combo->clear();
    addRows(combo, q, displayColumn, codeColumn);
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
    const int index = combo->findData(code);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}
