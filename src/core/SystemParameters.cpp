/*
 * Moves the company, parameter and backup rows between the database and two forms in memory: the
 * Settings in the context and the XtcsValues that a window shows and saves. Column values become
 * text on the way, with bit columns reading as "True" or "False". Loading replaces ctx.settings as
 * a whole. Saving checks its input first, writes company and parameters in one transaction, and
 * then loads again, so that the context follows what was stored.
 */
#include "SystemParameters.h"

#include "CleanText.h"
#include "Context.h"
#include "Database.h"
#include "Errors.h"
#include "InstallSettings.h"
#include "Schema.h"
#include "ValueText.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The list serves both as the select list and as the keys of Settings::params, so a name added
// here must be a real column of jxc_xtcs or the whole load fails.
const QStringList kLoadedParameters = {
    QStringLiteral("cs_cgdj"),    QStringLiteral("cs_xsdj"),      QStringLiteral("cs_xgdj"),
    QStringLiteral("cs_kc"),      QStringLiteral("cs_spbh"),      QStringLiteral("cs_ct"),
    QStringLiteral("cs_xt"),      QStringLiteral("cs_tx"),        QStringLiteral("cs_mryt"),
    QStringLiteral("cs_xsws"),    QStringLiteral("cs_cbjs"),      QStringLiteral("cs_ysdh"),
    QStringLiteral("cs_shdj"),    QStringLiteral("cs_xjyh"),      QStringLiteral("cs_djzddy"),
    QStringLiteral("cs_djzddysl"), QStringLiteral("cs_tmzdsc"),   QStringLiteral("cs_tmscff"),
    QStringLiteral("cs_tmtype"),  QStringLiteral("cs_posfkws"),   QStringLiteral("cs_poshooktoday"),
    QStringLiteral("cs_barcode"), QStringLiteral("cs_barunique"), QStringLiteral("cs_zerocost"),
};

const QString kCompanyRequired = QStringLiteral("公司信息必须填写！");

// Looks the type up in the schema definition instead of the value, because a stored 0 or 1 does
// not tell a flag from a number. An unknown table or column counts as not a bit.
bool isBitColumn(const QString &table, const QString &column)
{
    if (const TableDef *def = findTableDef(table)) {
        for (const ColumnDef &c : def->columns)
            if (column == QLatin1String(c.name))
                return c.type == ColumnType::Bit;
    }
    return false;
}

// A column of the first row as its text; bit columns as "True"/"False".
QString columnText(const QSqlQuery &row, bool hasRow, const QString &table, const QString &column)
{
    // Without a row even a bit column reads as an empty text, whereas a NULL bit in an existing
    // row reads as "False".
    if (!hasRow)
        return QString();
    const QVariant v = row.value(column);
    return isBitColumn(table, column) ? bitText(v) : valueText(v);
}

// The trimmed, cleaned company text; refuses when it does not fit its column.
QString companyText(const QString &text, const QString &column, const QString &label, const QString &field)
{
    // Trimmed a second time because cleaning can leave blanks at the ends, which would count
    // towards the length or make an empty name look filled.
    const QString cleaned = cleanSqlText(text.trimmed(), CleanForm::Short).trimmed();
    // A limit of 0 or less means there is no length to check against. The length is measured on
    // the cleaned text, which is the one that gets stored.
    const int max = columnMaxLength(QStringLiteral("jxc_company"), column);
    if (max > 0 && cleaned.size() > max)
        throw Refusal(QStringLiteral("%1不能超过%2个字符！").arg(label).arg(max), field);
    return cleaned;
}

} // namespace

void reloadOnActivation(Context &ctx)
{
    loadSystemParameters(ctx);
    // Created only when absent, so the rows of an existing table are kept.
    if (!ctx.db.tableExists(QStringLiteral("jxc_jxchz")))
        createTable(ctx.db, QStringLiteral("jxc_jxchz"));
}

QStringList loadedParameterColumns()
{
    return kLoadedParameters;
}

// Fills a local Settings and assigns it in the last step, so a read that throws leaves
// ctx.settings as it was. A field of Settings that is not filled here goes back to its default
// with each load.
void loadSystemParameters(Context &ctx)
{
    Settings s;
    const QString company = QStringLiteral("jxc_company");
    QSqlQuery c = ctx.db.openSelect(
        QStringLiteral("select c_name, c_tele, c_address, c_jc from jxc_company order by id limit 1"));
    const bool hasCompany = c.next();
    s.companyName = columnText(c, hasCompany, company, QStringLiteral("c_name"));
    s.companyTele = columnText(c, hasCompany, company, QStringLiteral("c_tele"));
    s.companyAddress = columnText(c, hasCompany, company, QStringLiteral("c_address"));
    s.companyShortName = columnText(c, hasCompany, company, QStringLiteral("c_jc"));

    const QString xtcs = QStringLiteral("jxc_xtcs");
    QSqlQuery p = ctx.db.openSelect(
        QStringLiteral("select %1 from jxc_xtcs order by id limit 1").arg(kLoadedParameters.join(QStringLiteral(", "))));
    const bool hasParams = p.next();
    // Each listed column gets an entry even when the table has no row; its text is then empty.
    for (const QString &column : kLoadedParameters)
        s.params.insert(column, columnText(p, hasParams, xtcs, column));
    s.moneyDecimals = s.params.value(QStringLiteral("cs_xsws")).toInt();
    // Kept both as text and as number. A text that is not a whole number, the empty one included,
    // gives 0.
    s.quantityDecimalsText = s.params.value(QStringLiteral("cs_cbjs"));
    s.quantityDecimals = s.quantityDecimalsText.toInt();

    QSqlQuery b = ctx.db.openSelect(
        QStringLiteral("select back_sj, back_auto, back_exit from jxc_backup order by id limit 1"));
    if (b.next()) {
        // The backup flags are held as "1" or "False", unlike the "True" and "False" in params.
        // isOn reads both spellings.
        const auto flag = [](const QVariant &v) {
            const QString t = bitText(v);
            return t == QLatin1String("True") ? QStringLiteral("1") : t;
        };
        s.backupHours = valueText(b.value(0)).toInt();
        s.backupAuto = flag(b.value(1));
        s.backupOnExit = flag(b.value(2));
    } else {
        // Only the hours are set here; the two flags keep the defaults of Settings.
        s.backupHours = 0;
    }
    ctx.settings = s;
}

// Reads the tables directly and not ctx.settings. A missing row leaves the defaults of XtcsValues,
// such as 2 money decimals and the switches on, while loadSystemParameters would give empty texts
// and 0. Cells are read by position, so the select lists and the indexes must change together.
XtcsValues readSystemSettings(Database &db)
{
    XtcsValues v;
    QSqlQuery c = db.openSelect(QStringLiteral("select c_name, c_jc, c_tele, c_address from jxc_company order by id limit 1"));
    if (c.next()) {
        v.companyName = valueText(c.value(0));
        v.companyShortName = valueText(c.value(1));
        v.companyTele = valueText(c.value(2));
        v.companyAddress = valueText(c.value(3));
    }
    QSqlQuery p = db.openSelect(QStringLiteral("select cs_xsws, cs_cbjs, cs_ct, cs_xt, cs_xgdj, cs_kc, cs_spbh, cs_tx, "
                                               "cs_mryt, cs_barcode, cs_barunique from jxc_xtcs order by id limit 1"));
    if (p.next()) {
        const auto on = [&p](int i) { return bitText(p.value(i)) == QLatin1String("True"); };
        v.moneyDecimals = valueText(p.value(0)).toInt();
        v.quantityDecimals = valueText(p.value(1)).toInt();
        v.returnOnlySupplied = on(2);
        v.returnOnlySold = on(3);
        v.allowPriceChange = on(4);
        v.allowZeroStock = on(5);
        v.autoGoodsCode = on(6);
        v.showAlarm = on(7);
        v.showDailyTip = on(8);
        // With a parameter row both barcode options become set, so saving these values writes them
        // back. Without a row they stay unset.
        v.useBarcodes = on(9);
        v.uniqueBarcodes = on(10);
    }
    return v;
}

// The checks run before the transaction opens, so a refusal leaves the tables untouched. Each
// table is then updated, or given a row when the update finds none.
void saveSystemSettings(Context &ctx, const XtcsValues &values)
{
    const QString name = companyText(values.companyName, QStringLiteral("c_name"), QStringLiteral("公司全名"),
                                     RefusalField::CompanyName);
    const QString shortName = companyText(values.companyShortName, QStringLiteral("c_jc"), QStringLiteral("公司简名"),
                                          RefusalField::CompanyShortName);
    // Tested on the cleaned texts, so a name made of blanks counts as empty.
    if (name.isEmpty() || shortName.isEmpty())
        throw Refusal(kCompanyRequired, name.isEmpty() ? RefusalField::CompanyName : RefusalField::CompanyShortName);
    const QString tele = companyText(values.companyTele, QStringLiteral("c_tele"), QStringLiteral("联系电话"),
                                     RefusalField::Tele);
    const QString address = companyText(values.companyAddress, QStringLiteral("c_address"), QStringLiteral("联系地址"),
                                        RefusalField::Address);
    if (values.moneyDecimals < 0 || values.quantityDecimals < 0)
        throw Refusal(QStringLiteral("小数位数不能小于0！"), values.moneyDecimals < 0 ? RefusalField::MoneyDecimals
                                                                                  : RefusalField::QuantityDecimals);

    Database &db = ctx.db;
    Transaction tx(db);
    const SqlParams companyValues{name, shortName, tele, address};
    // The update has no where clause, so zero affected rows means that the table is empty and the
    // row has to be inserted.
    if (db.runSql(QStringLiteral("update jxc_company set c_name = ?, c_jc = ?, c_tele = ?, c_address = ?"),
                  companyValues) == 0) {
        db.runSql(QStringLiteral("insert into jxc_company (c_name, c_jc, c_tele, c_address) values (?, ?, ?, ?)"),
                  companyValues);
    }

    // The window's columns; the others keep what is stored.
    QList<QPair<QString, QVariant>> shown = {
        {QStringLiteral("cs_xgdj"), int(values.allowPriceChange)},
        {QStringLiteral("cs_kc"), int(values.allowZeroStock)},
        {QStringLiteral("cs_spbh"), int(values.autoGoodsCode)},
        {QStringLiteral("cs_ct"), int(values.returnOnlySupplied)},
        {QStringLiteral("cs_xt"), int(values.returnOnlySold)},
        {QStringLiteral("cs_tx"), int(values.showAlarm)},
        {QStringLiteral("cs_mryt"), int(values.showDailyTip)},
        {QStringLiteral("cs_xsws"), values.moneyDecimals},
        {QStringLiteral("cs_cbjs"), values.quantityDecimals},
    };
    // An unset option stays out of the list, so an update does not touch its column and a new row
    // takes the seed's value, if the seed has one.
    if (values.useBarcodes)
        shown.append({QStringLiteral("cs_barcode"), int(*values.useBarcodes)});
    if (values.uniqueBarcodes)
        shown.append({QStringLiteral("cs_barunique"), int(*values.uniqueBarcodes)});
    QStringList assignments;
    SqlParams params;
    for (const auto &[column, value] : shown) {
        assignments << column + QStringLiteral(" = ?");
        params << value;
    }
    if (db.runSql(QStringLiteral("update jxc_xtcs set ") + assignments.join(QStringLiteral(", ")), params) == 0) {
        // No parameter row: start from the seed row, with the window's values.
        const SeedRows seed = seedRowsFor(QStringLiteral("jxc_xtcs"), InstallSettings::load(db.homeDir()));
        QStringList columns;
        SqlParams rowValues;
        // Without a seed row the insert carries just the window's columns.
        if (!seed.rows.empty()) {
            for (size_t i = 0; i < seed.columns.size(); ++i) {
                columns << QLatin1String(seed.columns[i]);
                rowValues << seed.rows.front().at(i);
            }
        }
        for (const auto &[column, value] : shown) {
            // The window's value replaces the seed's at the same index, or is appended when the
            // seed lacks the column. A column is thus named once, and names and values stay in
            // step.
            const qsizetype at = columns.indexOf(column);
            if (at >= 0) {
                rowValues[at] = value;
            } else {
                columns << column;
                rowValues << value;
            }
        }
        db.runSql(QStringLiteral("insert into jxc_xtcs (%1) values (%2)")
                      .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                  rowValues);
    }
    tx.commit();
    // Loaded after the commit, so the context does not take over values that failed to be stored.
    loadSystemParameters(ctx);
}
