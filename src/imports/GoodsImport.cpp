/*
 * Creates goods of one class from the rows of a spreadsheet. The sheet's headings are first mapped
 * to goods fields, listRows then builds a list for the user to select from without writing
 * anything, and importRows writes the selected rows and puts the outcome back into that list. A
 * row refused by a check or by the goods logic is reported while the others go on, and one
 * transaction holds all that is written. importFile runs the same steps in one call. The list and
 * the import work out automatic codes separately, so a code shown in the list is provisional.
 */
#include "GoodsImport.h"

#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsAccess.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/MasterText.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <optional>

namespace GoodsImport {

namespace {

const QString kTable = QStringLiteral("jxc_goods");
// The barcode column: not in the seeded catalogue, offered beside it.
const QString kBarcodeField = QStringLiteral("g_sptm");
const QString kBarcodeName = QStringLiteral("条形码");

// Headings our own goods export writes where the catalogue has another name,
// so that an exported list reads back into the same goods.
const QHash<QString, QString> &exportHeadings()
{
    // Looked up by the exact heading, and only after the catalogue has found no field. The barcode
    // needs its entry here because the catalogue may not hold that field.
    static const QHash<QString, QString> map = {
        {QStringLiteral("产品规格"), QStringLiteral("gg_name")},
        {QStringLiteral("产品产地"), QStringLiteral("g_sccs")},
        {kBarcodeName, kBarcodeField},
    };
    return map;
}

// The sheet column that feeds `field`: the first mapped one, or (as the
// import itself reads them) the last.
int columnOf(const SheetTable &sheet, const QList<ImportColumn> &mapping, const QString &field, bool last)
{
    // Stays -1 when no selected mapping names the field or the sheet has none of the mapped
    // headings; callers use a negative index to mean "no such column".
    int found = -1;
    for (const ImportColumn &c : mapping) {
        if (!c.selected || c.field != field)
            continue;
        const int index = sheet.columnOf(c.heading);
        if (index < 0)
            continue;
        found = index;
        if (!last)
            break;
    }
    return found;
}

// Letter case aside as the database compares codes and list names: ASCII
// letters only.
QString folded(const QString &text)
{
    // "Ab-É" becomes "ab-É": letters beyond ASCII keep their case, so two names that differ only
    // there remain two entries.
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() < 128)
            c = c.toLower();
    }
    return out;
}

// The next automatic code after `code`, refused by the goods codes' own
// rule when the class has none left.
QString nextCode(Context &ctx, int classCid, const QString &code)
{
    // Counting up is enough while the number keeps its length and still begins with the class. For
    // class 12, "12009" gives "12010", but "12999" would give "13000", which belongs to another
    // class, so nextGoodsCode decides instead.
    const QString stem = QString::number(classCid);
    const QString next = QString::number(code.toLongLong() + 1);
    if (next.size() != code.size() || !next.startsWith(stem))
        return nextGoodsCode(ctx.db, classCid);
    return next;
}

// Which column a refusal of the goods logic is about, by the field it names.
QString columnOfRefusal(const QString &text, const QHash<QString, QString> &headingOfField)
{
    // The order matters: the first word found in the text wins, so a refusal naming both 商品名称 and
    // 颜色 is put down to the name column.
    static const QList<QPair<QString, QString>> words = {
        {kBarcodeName, kBarcodeField},
        {QStringLiteral("库存下限"), QStringLiteral("g_zdkc")}, {QStringLiteral("商品名称"), QStringLiteral("g_name")},
        {QStringLiteral("商品编号"), QStringLiteral("g_sn")},   {QStringLiteral("规格型号"), QStringLiteral("gg_name")},
        {QStringLiteral("颜色"), QStringLiteral("color_name")}, {QStringLiteral("单位"), QStringLiteral("dw_name")},
        {QStringLiteral("产品产地"), QStringLiteral("g_sccs")}, {QStringLiteral("备注"), QStringLiteral("g_bz")},
    };
    for (const auto &w : words) {
        if (text.contains(w.first))
            return headingOfField.value(w.second);
    }
    // No word matched. A matched field that has no selected column gives an empty text as well, so
    // a problem may come without a column.
    return QString();
}

// The values of one column as a set for look-ups that ignore ASCII case; ask it with folded()
// text, or an entry in capitals is missed.
QSet<QString> foldedColumn(Context &ctx, const QString &table, const QString &column)
{
    QSet<QString> out;
    // Table and column become part of the SQL text itself, so pass only names fixed in the code,
    // never text from a sheet.
    QSqlQuery q = ctx.db.openSelect(QStringLiteral("select %1 from %2").arg(column, table));
    while (q.next())
        out.insert(folded(valueText(q.value(0))));
    return out;
}

// Replaces the stored mapping and list with those of this run. importRows calls it inside its
// transaction, so an import that is rolled back leaves the earlier contents in place.
void keepScratch(Context &ctx, const QList<ImportColumn> &mapping, const QList<GoodsListRow> &list)
{
    ctx.db.runSql(QStringLiteral("delete from jxc_importchk"));
    QSqlQuery chk = ctx.db.prepare(
        QStringLiteral("insert into jxc_importchk (i_fieldid, i_excelfield, i_sele, i_image) values (?, ?, ?, 0)"));
    for (const ImportColumn &c : mapping)
        Database::exec(chk, {MasterText::stored(c.field), MasterText::stored(c.heading.left(64)), c.selected ? 1 : 0});
    ctx.db.runSql(QStringLiteral("delete from jxc_importdata"));
    QSqlQuery data = ctx.db.prepare(QStringLiteral(
        "insert into jxc_importdata (id_exceldata, id_status, id_sele, id_image) values (?, ?, ?, ?)"));
    for (const GoodsListRow &r : list)
        Database::exec(data, {r.display().left(128), MasterText::stored(r.status.left(64)), r.selected ? 1 : 0,
                              r.image});
}

} // namespace

QList<ImportField> fields(Context &ctx)
{
    QList<ImportField> out;
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select i_fieldid, i_fieldname from jxc_import where i_tablename = ? order by id"), {kTable});
    // Remembers whether the catalogue lists the barcode itself, so that it is not offered twice.
    bool barcode = false;
    while (q.next()) {
        out.append({valueText(q.value(0)), valueText(q.value(1))});
        barcode = barcode || out.last().field == kBarcodeField;
    }
    if (!barcode)
        out.append({kBarcodeField, kBarcodeName});
    return out;
}

// Gives one entry for each heading, in sheet order. A heading that matches no field is kept with
// an empty field and unselected, so the user can still assign it.
QList<ImportColumn> mapColumns(Context &ctx, const SheetTable &sheet)
{
    QList<ImportColumn> out;
    for (const QString &heading : sheet.headings) {
        QString field = importFieldOf(ctx.db, heading, kTable);
        if (field.isEmpty())
            field = exportHeadings().value(heading);
        out.append({heading, field, !field.isEmpty()});
    }
    return out;
}

// Throws on the first required field without a selected column. A code column is required only
// when codes are not generated; prices, specification and the remaining fields may stay unmapped.
void requireUsableMapping(const GoodsImportSettings &settings)
{
    auto mapped = [&](const QString &field) {
        for (const ImportColumn &c : settings.mapping) {
            if (c.selected && c.field == field)
                return true;
        }
        return false;
    };
    auto refuse = [](const QString &name) {
        throw Refusal(QStringLiteral("导入文件中没有对应“%1”的列，请在第二步中选择，不能进行导入操作！").arg(name));
    };
    if (!settings.autoCode && !mapped(QStringLiteral("g_sn")))
        refuse(QStringLiteral("商品编号"));
    if (!mapped(QStringLiteral("g_name")))
        refuse(QStringLiteral("商品名称"));
    if (!mapped(QStringLiteral("dw_name")))
        refuse(QStringLiteral("单位"));
}

// Rows without a name are left out, as are rows without a code when the sheet supplies the codes.
// dataRow keeps the position in the sheet: if the second of three rows has no name, the list holds
// dataRow 0 and 2.
QList<GoodsListRow> listRows(Context &ctx, const SheetTable &sheet, const GoodsImportSettings &settings)
{
    const int codeColumn = columnOf(sheet, settings.mapping, QStringLiteral("g_sn"), false);
    const int nameColumn = columnOf(sheet, settings.mapping, QStringLiteral("g_name"), false);
    QString running;
    QList<GoodsListRow> out;
    for (int i = 0; i < sheet.rowCount(); ++i) {
        GoodsListRow r;
        r.dataRow = i;
        r.name = sheet.text(i, nameColumn);
        if (settings.autoCode) {
            // Skipped before a code is taken, so nameless rows leave no gaps in the numbering.
            if (r.name.isEmpty())
                continue;
            // Only the first code is asked of the database. The listed goods are not stored yet,
            // so the following codes are counted up from the last one given here.
            running = running.isEmpty() ? nextGoodsCode(ctx.db, settings.classCid)
                                        : nextCode(ctx, settings.classCid, running);
            r.code = running;
        } else {
            r.code = sheet.text(i, codeColumn);
            if (r.code.isEmpty() || r.name.isEmpty())
                continue;
        }
        out.append(r);
    }
    return out;
}

// The list is both input and result: selected says which rows to write, and status, image and code
// are updated as the rows are handled. A Refusal from creating one goods costs only that row; one
// thrown outside that step ends the import with nothing stored.
ImportSummary importRows(Context &ctx, const SheetTable &sheet, const GoodsImportSettings &settings,
                         QList<GoodsListRow> &list, const ImportProgress &progress)
{
    requireGoodsManagement(ctx);
    requireUsableMapping(settings);
    if (list.isEmpty())
        throw Refusal(QStringLiteral("模板中没有数据，不能进行导入操作！"));
    const GoodsClass cls = GoodsClassTree::byCid(ctx, settings.classCid);
    if (cls.cid == 0)
        throw Refusal(QStringLiteral("商品类别不存在！"));

    auto last = [&](const char *field) { return columnOf(sheet, settings.mapping, QString::fromLatin1(field), true); };
    const int codeColumn = last("g_sn");
    const int nameColumn = last("g_name");
    const int unitColumn = last("dw_name");
    const int specColumn = last("gg_name");
    const int colorColumn = last("color_name");
    const int priceInColumn = last("g_jj");
    const int priceOutColumn = last("g_sj");
    const int minColumn = last("g_zdkc");
    const int makerColumn = last("g_sccs");
    const int noteColumn = last("g_bz");
    const int barcodeColumn = last("g_sptm");
    QHash<QString, QString> headingOfField;
    // insert replaces an earlier entry, so the last selected heading of a field stays, in line
    // with reading the last mapped column.
    for (const ImportColumn &c : settings.mapping) {
        if (c.selected && !c.field.isEmpty())
            headingOfField.insert(c.field, c.heading);
    }
    auto heading = [&](int column) { return column < 0 ? QString() : sheet.headings.value(column); };

    // Every number is checked before anything is written: a text in a
    // number column stops the import as a whole.
    for (const GoodsListRow &r : list) {
        // A text in a number column does no harm in a row that is not selected.
        if (!r.selected)
            continue;
        for (int column : {priceInColumn, priceOutColumn, minColumn}) {
            if (column >= 0)
                numberCell(sheet, r.dataRow, column, heading(column));
        }
    }

    Transaction tx(ctx.db);
    // Imported goods have no opening stock, so they need no opening row.
    GoodsEditor::Batch batch(ctx, false);
    // Codes and names are compared as the goods logic compares them: codes
    // without regard to letter case, names exactly.
    QSet<QString> codes;
    QSet<QString> names;
    {
        QSqlQuery q = ctx.db.openSelect(QStringLiteral("select g_sn, g_name from jxc_goods"));
        while (q.next()) {
            codes.insert(folded(valueText(q.value(0))));
            names.insert(valueText(q.value(1)));
        }
    }
    // The units and colours listed, so that only a new one costs a look-up.
    QSet<QString> units = foldedColumn(ctx, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"));
    QSet<QString> colours = foldedColumn(ctx, QStringLiteral("jxc_color"), QStringLiteral("color_name"));
    QHash<QString, int> codeRow; // codes and names given by this import, and
    QHash<QString, int> nameRow; // the sheet row that took them
    const QString shelf = ctx.db.queryValue(QStringLiteral("select hj_name from jxc_hjxx where hj_sn = ? order by id"),
                                            {QString::fromLatin1(kDefaultShelf)});

    ImportSummary s;
    s.rows = int(list.size());
    // The last automatic code that was really used. A refused row does not move it on, so its code
    // goes to the next row.
    QString running;
    int done = 0;
    for (GoodsListRow &r : list) {
        if (progress && ++done % 100 == 0)
            progress(done, s.rows);
        if (!r.selected) {
            ++s.notSelected;
            continue;
        }
        const int row = r.dataRow;
        auto fail = [&](const QString &text, const QString &column) {
            r.status = text;
            r.image = 3;
            s.problems.append({sheetRowNumber(row), column, text});
        };
        const QString unit = sheet.text(row, unitColumn);
        if (unit.isEmpty()) {
            fail(QStringLiteral("导入失败,单位不能为空!"), heading(unitColumn));
            continue;
        }
        QString code;
        if (settings.autoCode) {
            // Codes already taken are stepped over: after 12005, with 12006 and 12007 in use, the
            // row gets 12008. Unselected rows take no code, so if the list showed 12001 to 12003
            // and the second is unselected, the third becomes 12002.
            code = running.isEmpty() ? nextGoodsCode(ctx.db, cls.cid) : nextCode(ctx, cls.cid, running);
            while (codes.contains(folded(code)))
                code = nextCode(ctx, cls.cid, code);
        } else {
            code = sheet.text(row, codeColumn);
            // Asked before codes, which also holds the codes of this import; the other way round,
            // a duplicate within the sheet would be reported without the row it repeats.
            if (codeRow.contains(folded(code))) {
                fail(QStringLiteral("导入失败,商品编号与第%1行重复!").arg(codeRow.value(folded(code))),
                     heading(codeColumn));
                continue;
            }
            if (codes.contains(folded(code))) {
                fail(QStringLiteral("导入失败,商品编号已经存在!"), heading(codeColumn));
                continue;
            }
        }
        const QString name = sheet.text(row, nameColumn);
        if (settings.uniqueNames) {
            if (nameRow.contains(name)) {
                fail(QStringLiteral("导入失败,商品名称与第%1行重复!").arg(nameRow.value(name)), heading(nameColumn));
                continue;
            }
            if (names.contains(name)) {
                fail(QStringLiteral("导入失败,商品名称已经存在!"), heading(nameColumn));
                continue;
            }
        }

        GoodsInput in;
        in.classCid = cls.cid;
        in.code = code;
        in.name = name;
        in.unit = unit;
        in.spec = sheet.text(row, specColumn);
        in.color = sheet.text(row, colorColumn);
        in.shelf = shelf;
        // An empty number cell counts as 0. The cells of selected rows were checked before the
        // transaction began.
        in.priceIn = numberCell(sheet, row, priceInColumn, heading(priceInColumn)).value_or(Decimal());
        in.priceOut = numberCell(sheet, row, priceOutColumn, heading(priceOutColumn)).value_or(Decimal());
        in.minStock = numberCell(sheet, row, minColumn, heading(minColumn)).value_or(Decimal());
        in.maker = sheet.text(row, makerColumn);
        in.note = sheet.text(row, noteColumn);
        in.barcode = sheet.text(row, barcodeColumn);
        const bool newUnit = !units.contains(folded(in.unit));
        const bool newColour = !in.color.isEmpty() && !colours.contains(folded(in.color));
        try {
            // A row that adds a unit or colour does so in a savepoint of its
            // own: refused, it takes them back.
            std::optional<Transaction> rowTx;
            // Opened only when needed. A refusal leaves the try block and destroys it uncommitted
            // before the handler runs, so the new unit or colour is gone when the problem is
            // recorded.
            if (newUnit || newColour)
                rowTx.emplace(ctx.db);
            if (newUnit)
                addDictionaryEntry(ctx, DictionaryKind::Unit, in.unit);
            if (newColour)
                addDictionaryEntry(ctx, DictionaryKind::Colour, in.color);
            r.code = batch.create(in);
            if (rowTx)
                rowTx->commit();
        } catch (const Refusal &e) {
            fail(QStringLiteral("导入失败,") + e.text(), columnOfRefusal(e.text(), headingOfField));
            continue;
        }
        // Noted only after success: if the row that brought a new unit is refused, the next row
        // with that unit must add it again.
        if (newUnit)
            units.insert(folded(in.unit));
        if (newColour)
            colours.insert(folded(in.color));
        if (settings.autoCode)
            running = code;
        // Likewise only for created goods, so a refused row does not block a later row with the
        // same code or name.
        codes.insert(folded(code));
        codeRow.insert(folded(code), sheetRowNumber(row));
        names.insert(name);
        nameRow.insert(name, sheetRowNumber(row));
        r.status = QStringLiteral("导入成功");
        r.image = 2;
        ++s.imported;
        s.codes.append(r.code);
    }
    // Of 10 rows with 2 not selected and 7 imported, 1 has failed.
    s.failed = s.rows - s.notSelected - s.imported;
    // After the loop, so that the stored list carries the final statuses, and before the commit,
    // so that it is kept together with the goods.
    keepScratch(ctx, settings.mapping, list);
    tx.commit();
    // The loop reports only at multiples of 100; with 250 rows this call brings the count from 200
    // to 250.
    if (progress)
        progress(s.rows, s.rows);
    return s;
}

ImportSummary importFile(Context &ctx, const QString &path, int classCid, bool autoCode, bool uniqueNames,
                         const ImportProgress &progress)
{
    // The right is checked before the file is read. importRows repeats this check and the mapping
    // check because it can also be called with a list prepared elsewhere.
    requireGoodsManagement(ctx);
    const SheetTable sheet = readImportSheet(path, SheetChoice::NamedAfterFile);
    GoodsImportSettings settings;
    settings.classCid = classCid;
    settings.autoCode = autoCode;
    settings.uniqueNames = uniqueNames;
    settings.mapping = mapColumns(ctx, sheet);
    requireUsableMapping(settings);
    QList<GoodsListRow> list = listRows(ctx, sheet, settings);
    return importRows(ctx, sheet, settings, list, progress);
}

} // namespace GoodsImport
