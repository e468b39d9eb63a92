/*
 * Serves named lists from one static table of sources, and tests whether an output path can be
 * written. A source bundles a rights check, a query opener and two sets of columns; listSheet and
 * listPrint look it up by name, run the rights check, then read the rows through rowsOf. Both use
 * the same query but not the same columns: the grid's are asked for on each call, the print's are
 * fixed in the table. checkOutputFile stands apart and reports through DbError.
 */
#include "reports/ListExports.h"

#include "core/Context.h"
#include "core/Decimal.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "masterdata/GoodsAccess.h"
#include "masterdata/GoodsList.h"
#include "masterdata/PartnerBook.h"
#include "masterdata/PartnerKind.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <stdexcept>

namespace {

// A database field with its heading. The print columns leave the type at Text, so cellValue gives
// them text even for numbers; the grid's columns bring their own type.
struct Field
{
    QString field;
    QString caption;
    double width = 25;   // mm, for the printed list
    ViewValue type = ViewValue::Text;
};

// One list: where its rows come from, the grid's columns, and the window's print.
struct Source
{
    NamedList list;
    // Expected to throw when the right is missing: its callers go straight on to the query.
    std::function<void(Context &)> requireWindow;
    std::function<QList<Field>(Context &)> gridColumns;
    std::function<QSqlQuery(Context &)> open;
    QString printTitle;
    QString printDateFormat;
    QList<Field> printColumns;
};

// Works for both the goods and the partner column types, as long as they have field, caption and
// type. The 25 mm is a filler, since sheets take no width from it.
QList<Field> fields(const auto &columns)
{
    QList<Field> out;
    for (const auto &c : columns)
        out << Field{c.field, c.caption, 25, c.type};
    return out;
}

// The field names go through the kind's traits, so one layout serves suppliers and customers. The
// widths total 190 mm, a full portrait page.
QList<Field> partnerPrintColumns(PartnerKind kind)
{
    const PartnerTraits &t = partnerTraits(kind);
    return {{t.column("name"), t.nameLabel, 45},
            {t.column("lxr"), QStringLiteral("联系人"), 25},
            {t.column("tele"), QStringLiteral("联系电话"), 30},
            {t.column("address"), QStringLiteral("联系地址"), 55},
            {t.column("note"), QStringLiteral("备注"), 35}};
}

// The lambdas capture the kind by value because they are stored in the static table and run long
// after this call has returned.
Source partnerSource(PartnerKind kind, const QString &name, const QString &title)
{
    return {{name, title},
            [kind](Context &ctx) { requirePartnerRight(ctx, kind); },
            [kind](Context &) { return fields(PartnerBook::columns(kind)); },
            [kind](Context &ctx) { return PartnerBook::open(ctx, kind); },
            title,
            QStringLiteral("yyyy-MM-dd"),
            partnerPrintColumns(kind)};
}

const QList<Source> &sources()
{
    // Built once, on the first call, and kept until the program ends, so source() can hand out
    // references into it. Whatever depends on the user or the settings must stay inside the
    // lambdas, which receive the current Context on each call.
    static const QList<Source> list = {
        {{QStringLiteral("goods"), QStringLiteral("配件信息管理")},
         [](Context &ctx) { requireGoodsManagement(ctx); },
         [](Context &ctx) { return fields(GoodsList::columns(ctx)); },
         [](Context &ctx) { return GoodsList::open(ctx, GoodsList::Scope::Enabled); },
         QStringLiteral("配件基本信息"),
         QStringLiteral("yyyy-MM-dd hh:mm:ss"),
         {{QStringLiteral("g_sn"), QStringLiteral("配件编号"), 25},
          {QStringLiteral("g_name"), QStringLiteral("配件名称"), 45},
          {QStringLiteral("gc_name"), QStringLiteral("配件类别"), 25},
          {QStringLiteral("dw_name"), QStringLiteral("单位"), 15},
          {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 30},
          {QStringLiteral("g_sccs"), QStringLiteral("产品产地"), 25},
          {QStringLiteral("g_bz"), QStringLiteral("备注"), 25}}},
        partnerSource(PartnerKind::Supplier, QStringLiteral("suppliers"), QStringLiteral("供货商信息")),
        partnerSource(PartnerKind::Customer, QStringLiteral("customers"), QStringLiteral("客户信息")),
    };
    return list;
}

// An unknown name is a programming error here and throws; isNamedList asks the same question
// without an exception.
const Source &source(const QString &name)
{
    for (const Source &s : sources()) {
        if (s.list.name == name)
            return s;
    }
    throw std::invalid_argument("no list named " + name.toStdString());
}

// The value as the grid holds it: amounts, prices and quantities as numbers
// (Decimal), yes/no columns as "True"/"False", everything else as its text.
QVariant cellValue(const QSqlRecord &record, const Field &column)
{
    const QString &field = column.field;
    static const QStringList bits = {QStringLiteral("g_jy"), QStringLiteral("ghs_default"),
                                     QStringLiteral("ghs_forbid"), QStringLiteral("kh_default"),
                                     QStringLiteral("kh_forbid")};
    const QVariant value = record.value(field);
    // A null number stays an invalid QVariant, so an empty cell is not turned into a 0.
    if (column.type != ViewValue::Text && column.type != ViewValue::Date)
        return value.isNull() ? QVariant() : Decimal::fromVariant(value).variant();
    // Yes/no columns are recognised by field name, not by type; a new one has to be added to the
    // list above or it falls through to valueText.
    if (bits.contains(field))
        return bitText(value);
    return valueText(value);
}

// Values follow the order of the columns given, which must be the order of the headings the caller
// writes. An empty result gives an empty list.
QList<QVariantList> rowsOf(Context &ctx, const Source &s, const QList<Field> &columns)
{
    QList<QVariantList> rows;
    QSqlQuery q = s.open(ctx);
    while (q.next()) {
        const QSqlRecord record = q.record();
        QVariantList row;
        row.reserve(columns.size());
        for (const Field &c : columns)
            row << cellValue(record, c);
        rows << row;
    }
    return rows;
}

} // namespace

QList<NamedList> namedLists()
{
    QList<NamedList> out;
    for (const Source &s : sources())
        out << s.list;
    return out;
}

bool isNamedList(const QString &name)
{
    for (const Source &s : sources()) {
        if (s.list.name == name)
            return true;
    }
    return false;
}

SheetData listSheet(Context &ctx, const QString &name)
{
    const Source &s = source(name);
    // Comes before the columns and rows are fetched, so a refused user causes no list query.
    s.requireWindow(ctx);
    const QList<Field> columns = s.gridColumns(ctx);
    SheetData sheet;
    sheet.name = s.list.title;
    for (const Field &c : columns)
        sheet.headings << c.caption;
    sheet.rows = rowsOf(ctx, s, columns);
    return sheet;
}

ListReport listPrint(Context &ctx, const QString &name)
{
    const Source &s = source(name);
    s.requireWindow(ctx);
    ListReport report;
    report.title = s.printTitle;
    report.headerLines << QStringLiteral("打印日期：") + QDateTime::currentDateTime().toString(s.printDateFormat);
    // Alignment and decimals keep their defaults, left and as given, which suits cells that are
    // already text.
    for (const Field &c : s.printColumns)
        report.columns << ListColumn{c.caption, c.width};
    report.rows = rowsOf(ctx, s, s.printColumns);
    return report;
}

// The checks run from the path itself to its folder, and the first that fails decides the message.
// refuse() always throws, so each later check can rely on the earlier ones having passed.
void checkOutputFile(const QString &path)
{
    const QFileInfo info(path);
    auto refuse = [&](const QString &reason) {
        throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (path.isEmpty())
        refuse(QStringLiteral("没有给出文件名。"));
    if (info.isDir())
        refuse(QStringLiteral("这是一个文件夹。"));
    // absolutePath() also resolves a bare file name, whose folder is then the current directory.
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        refuse(QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isDir())
        refuse(QStringLiteral("“%1”不是文件夹。").arg(QDir::toNativeSeparators(folder.filePath())));
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // isWritable() can be true for a privileged user even when no write bit is set, so the bits
    // are tested as well: a file with mode 0444 is refused for root too.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        refuse(QStringLiteral("文件是只读的。"));
    // A replaced file is written beside it first, so the folder must take a new file.
    if (!folder.isWritable())
        refuse(QStringLiteral("文件夹“%1”不能写入。").arg(QDir::toNativeSeparators(folder.filePath())));
}
