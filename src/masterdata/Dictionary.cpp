/*
 * Keeps the name lists for units, colours, shelves and departments through one shared set of
 * routines, steered by a DictionaryDef per kind that names the table, its columns and the message
 * texts. Adding, renaming and deleting check the user's right first, then validate, then write in
 * a transaction of their own. A refusal leaves by exception before anything is committed. Listing
 * entries and checkDictionaryDeletable test no right.
 */
#include "Dictionary.h"

#include "MasterText.h"

#include "core/CleanText.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "core/ValueText.h"
#include "users/FieldLength.h"
#include "users/Rights.h"

using namespace Qt::StringLiterals;

namespace {

// Turns the caption of an input field into a name for messages: "单位名称：" becomes "单位名称". Only a
// full-width colon at the end is cut.
QString labelOf(const DictionaryDef &def)
{
    QString label = def.fieldLabel;
    if (label.endsWith(u'：'))
        label.chop(1);
    return label;
}

// Any one of the listed positions is enough. A new window that adds entries to these lists needs
// its position here, or its users are refused.
void requireWriteRight(Context &ctx, DictionaryKind kind)
{
    if (kind == DictionaryKind::Department) {
        // The department window, and the department lists of the production
        // and requisition windows (entry or posting positions).
        requireAnyRight(ctx,
                        {{u"qtcz"_s, 4}, {u"cggl"_s, 5}, {u"cggl"_s, 6}, {u"cggl"_s, 7}, {u"cggl"_s, 8},
                         {u"xsgl"_s, 5}, {u"xsgl"_s, 6}, {u"xsgl"_s, 7}, {u"xsgl"_s, 8}},
                        u"部门管理！"_s);
        return;
    }
    // Units, colours and shelves open from the goods windows, including the
    // quick goods entry of every document window's picker.
    requireAnyRight(ctx,
                    {{u"qtcz"_s, 1}, {u"cggl"_s, 1}, {u"cggl"_s, 2}, {u"cggl"_s, 3}, {u"cggl"_s, 4},
                     {u"cggl"_s, 5}, {u"cggl"_s, 6}, {u"cggl"_s, 7}, {u"cggl"_s, 8}, {u"xsgl"_s, 1},
                     {u"xsgl"_s, 2}, {u"xsgl"_s, 3}, {u"xsgl"_s, 4}, {u"xsgl"_s, 5}, {u"xsgl"_s, 6},
                     {u"xsgl"_s, 7}, {u"xsgl"_s, 8}, {u"kcgl"_s, 1}, {u"kcgl"_s, 2}},
                    u"商品信息管理！"_s);
}

// Returns the text to store, which can differ from what was typed, so callers must use the result
// and not their own argument.
QString checkedName(const DictionaryDef &def, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        throw Refusal(def.emptyNameText);
    // Control characters and length are checked on the cleaned text, because that is what goes
    // into the column.
    const QString name = cleanSqlText(typed.trimmed(), CleanForm::Full);
    refuseControlCharacters(name, labelOf(def));
    requireFits(def.table, def.nameColumn, name, labelOf(def));
    return name;
}

// Expects a name that has passed checkedName. `place` is used for shelves only and ignored for the
// other kinds.
QString insertEntry(Context &ctx, const DictionaryDef &def, const QString &name, const QString &place)
{
    Transaction tx(ctx.db);
    // Drawn inside the transaction that inserts the row, so the code and its use belong to the
    // same unit of work.
    const QString code = newSerialNo(ctx.db, def.table, def.codeColumn);
    if (def.kind != DictionaryKind::Shelf)
        ctx.db.runSql(u"insert into %1 (%2, %3) values (?, ?)"_s.arg(def.table, def.codeColumn, def.nameColumn),
                      {code, name});
    else   // an empty location is stored as empty text, as the shelf dialog leaves it
        ctx.db.runSql(u"insert into jxc_hjxx (hj_sn, hj_name, hj_wz) values (?, ?, ?)"_s,
                      {code, name, MasterText::stored(place)});
    tx.commit();
    return code;
}

// Throws when the entry must stay and returns silently otherwise. Units and colours have no
// condition here; the default shelf is refused by its code, whatever its name.
void refuseDelete(Context &ctx, DictionaryKind kind, const QString &code)
{
    if (kind == DictionaryKind::Shelf && code == QLatin1String(kDefaultShelf))
        throw Refusal(u"默认货架不能删除！"_s);
    if (kind == DictionaryKind::Department) {
        // Documents refer to a department by code, so one row in either table is enough to refuse:
        // 0 in jxc_scrkd and 2 in jxc_bmlyd gives 2.
        const int used =
            ctx.db.queryValue(u"select count(*) from jxc_scrkd where de_sn = ?"_s, {code}).toInt()
            + ctx.db.queryValue(u"select count(*) from jxc_bmlyd where de_sn = ?"_s, {code}).toInt();
        if (used > 0)
            throw Refusal(u"该部门已经在使用，不能删除！"_s);
    }
}

} // namespace

const DictionaryDef &dictionaryDef(DictionaryKind kind)
{
    // Built once on the first call, so the returned references stay valid for the rest of the
    // program.
    static const DictionaryDef defs[] = {
        {DictionaryKind::Unit, u"jxc_dw"_s, u"dw_sn"_s, u"dw_name"_s, true, u"单位管理"_s, u"单位名称："_s, 32,
         u"单位名称必须填写！"_s, u"您确定要删除该单位信息吗！"_s},
        {DictionaryKind::Colour, u"jxc_color"_s, u"color_sn"_s, u"color_name"_s, true, u"颜色管理"_s,
         u"颜色名称："_s, 16, u"颜色名称必须填写！"_s, u"您确定要删除该颜色信息吗！"_s},
        {DictionaryKind::Shelf, u"jxc_hjxx"_s, u"hj_sn"_s, u"hj_name"_s, false, u"货架信息"_s, u"货架名称："_s, 16,
         u"货架名称必须填写！"_s, u"您确定要删除该货架信息吗！"_s},
        {DictionaryKind::Department, u"jxc_dept"_s, u"de_sn"_s, u"de_name"_s, false, u"部门管理"_s,
         u"部门名称："_s, 32, u"部门名称必须填写！"_s, u"您确定要删除该部门信息吗！"_s},
    };
    // The enum value is the index, so the entries above must stand in the order of DictionaryKind,
    // and a new kind needs its entry at the matching place.
    return defs[static_cast<int>(kind)];
}

QList<DictionaryEntry> dictionaryEntries(Context &ctx, DictionaryKind kind)
{
    const DictionaryDef &def = dictionaryDef(kind);
    QList<DictionaryEntry> entries;
    // The definition decides the direction: units and colours list the newest id first, shelves
    // and departments the oldest. The names filled in come from the definition table, not from
    // input.
    QSqlQuery q = ctx.db.openSelect(u"select %1, %2 from %3 order by id %4"_s.arg(
        def.codeColumn, def.nameColumn, def.table, def.newestFirst ? u"desc"_s : u"asc"_s));
    while (q.next())
        entries.append({valueText(q.value(0)), valueText(q.value(1))});
    return entries;
}

QString addDictionaryEntry(Context &ctx, DictionaryKind kind, const QString &name)
{
    requireWriteRight(ctx, kind);
    const DictionaryDef &def = dictionaryDef(kind);
    // No location is passed on, so a shelf added this way gets an empty one; addShelf is the call
    // that takes a location.
    return insertEntry(ctx, def, checkedName(def, name), QString());
}

QString addShelf(Context &ctx, const QString &name, const QString &place)
{
    requireWriteRight(ctx, DictionaryKind::Shelf);
    const DictionaryDef &def = dictionaryDef(DictionaryKind::Shelf);
    const QString cleaned = checkedName(def, name);
    // The location is cleaned and checked like the name, but it may be empty.
    const QString cleanedPlace = cleanSqlText(place.trimmed(), CleanForm::Full);
    refuseControlCharacters(cleanedPlace, u"货架位置"_s);
    requireFits(def.table, u"hj_wz"_s, cleanedPlace, u"货架位置"_s);
    return insertEntry(ctx, def, cleaned, cleanedPlace);
}

void renameDepartment(Context &ctx, const QString &code, const QString &name)
{
    requireWriteRight(ctx, DictionaryKind::Department);
    const DictionaryDef &def = dictionaryDef(DictionaryKind::Department);
    const QString cleaned = checkedName(def, name);
    Transaction tx(ctx.db);
    // Only the name changes. The code stays, so documents holding this de_sn still point to the
    // same department.
    ctx.db.runSql(u"update jxc_dept set de_name = ? where de_sn = ?"_s, {cleaned, code});
    tx.commit();
}

void deleteDictionaryEntry(Context &ctx, DictionaryKind kind, const QString &code)
{
    requireWriteRight(ctx, kind);
    const DictionaryDef &def = dictionaryDef(kind);
    // The in-use check sees what the delete will see.
    Transaction tx(ctx.db);
    // When this throws, the function leaves before the delete and the commit.
    refuseDelete(ctx, kind, code);
    ctx.db.runSql(u"delete from %1 where %2 = ?"_s.arg(def.table, def.codeColumn), {code});
    tx.commit();
}

void checkDictionaryDeletable(Context &ctx, DictionaryKind kind, const QString &code)
{
    // An early answer for the caller, outside any transaction. The state can change afterwards,
    // which is why deleteDictionaryEntry runs the same check again.
    refuseDelete(ctx, kind, code);
}
