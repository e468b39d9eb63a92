#pragma once

// Goods from a spreadsheet, all into one class: the sheet's columns are
// mapped to goods fields by their headings (the user may change the
// mapping), the rows with a code and a name are listed, and the ticked ones
// become goods through the goods logic, each with its opening row. Missing
// units and colours are added to their lists. One import is one
// transaction: a row the goods logic refuses is reported and left out,
// anything that stops the import leaves the account set as it was.

#include "ImportSheet.h"

#include <QList>
#include <QString>

struct Context;

// One field of the catalogue of importable goods fields (jxc_import).
struct ImportField
{
    QString field; // i_fieldid: "g_sn", "dw_name" ...
    QString name;  // i_fieldname: "商品编号", "单位" ...
};

// One sheet column and the goods field it feeds (jxc_importchk).
struct ImportColumn
{
    QString heading;   // i_excelfield
    QString field;     // i_fieldid; empty: not imported
    bool selected = false;
};

// One sheet row as the list shows it (jxc_importdata).
struct GoodsListRow
{
    int dataRow = 0;
    QString code;          // the code it will get (under automatic codes: as far as known now)
    QString name;
    bool selected = true;
    QString status;        // empty until imported: "导入成功" or the failure text
    int image = 1;         // 1 not yet processed, 2 imported, 3 failed
    QString display() const { return QLatin1Char('[') + code + QLatin1Char(']') + name; }
};

struct GoodsImportSettings
{
    int classCid = 0;         // the chosen class
    bool autoCode = true;     // "自动编号"
    bool uniqueNames = false; // "商品名称不允许重复"
    QList<ImportColumn> mapping;
};

namespace GoodsImport {

// The catalogue, in its order.
QList<ImportField> fields(Context &ctx);

// The mapping the headings suggest: a heading that names a field (or that
// our own goods export writes for it) is ticked and mapped, others not.
QList<ImportColumn> mapColumns(Context &ctx, const SheetTable &sheet);

// Refuses a mapping that cannot give a goods: no column for the name, none
// for the unit, none for the code without automatic codes.
void requireUsableMapping(const GoodsImportSettings &settings);

// The rows to be imported: each with a name and (without automatic codes) a
// code. Under automatic codes the codes shown run on from the class's next
// code, one per listed row.
QList<GoodsListRow> listRows(Context &ctx, const SheetTable &sheet, const GoodsImportSettings &settings);

// Imports the ticked rows of `list` (which it updates with each row's
// status and the code given) and keeps the mapping and the list in the
// scratch tables. Refuses the whole import, naming row and column, for a
// price or minimum stock that is not a number, and with
// "模板中没有数据，不能进行导入操作！" for an empty list.
ImportSummary importRows(Context &ctx, const SheetTable &sheet, const GoodsImportSettings &settings,
                         QList<GoodsListRow> &list, const ImportProgress &progress = {});

// The command line's whole path: map by headings, list every row, import.
ImportSummary importFile(Context &ctx, const QString &path, int classCid, bool autoCode, bool uniqueNames,
                         const ImportProgress &progress = {});

} // namespace GoodsImport
