// param list, param set: the system parameters of the "系统设置" window.

#include "Cli.h"

#include "core/Errors.h"
#include "core/SystemParameters.h"
#include "users/Rights.h"

namespace {

// One parameter of the window: its column, its caption, how it is read and
// changed in XtcsValues; `maximum` 0 for a yes/no box, else the range 0..maximum.
struct Param
{
    // Doubles as the NAME typed for param set. That input is lowercased before the comparison, so
    // a column written here with capitals could never be matched.
    QString column;
    QString caption;
    int maximum;
    // Each entry fills just one of the three accessors. Calling an empty one throws
    // std::bad_function_call, so callers choose first by maximum > 0, then by whether option is
    // set, and use flag for the rest.
    std::function<int &(XtcsValues &)> value;
    std::function<bool &(XtcsValues &)> flag;
    // For settings that may hold no value at all, which a plain bool cannot express.
    std::function<std::optional<bool> &(XtcsValues &)> option;
};

QList<Param> windowParams()
{
    // Captures a pointer to member and returns a reference into the XtcsValues passed in, so one
    // accessor serves both reading and assigning. The same holds for the two helpers below. The 6
    // is the highest number of decimals accepted.
    auto number = [](const char *column, const char *caption, int XtcsValues::*member) {
        return Param{QString::fromLatin1(column), QString::fromUtf8(caption), 6,
                     [member](XtcsValues &v) -> int & { return v.*member; }, {}, {}};
    };
    auto check = [](const char *column, const char *caption, bool XtcsValues::*member) {
        return Param{QString::fromLatin1(column), QString::fromUtf8(caption), 0, {},
                     [member](XtcsValues &v) -> bool & { return v.*member; }, {}};
    };
    auto option = [](const char *column, const char *caption, std::optional<bool> XtcsValues::*member) {
        return Param{QString::fromLatin1(column), QString::fromUtf8(caption), 0, {}, {},
                     [member](XtcsValues &v) -> std::optional<bool> & { return v.*member; }};
    };
    // This order is also the order of the rows in param list.
    return {
        number("cs_xsws", "系统金额小数位数", &XtcsValues::moneyDecimals),
        number("cs_cbjs", "系统数量小数位数", &XtcsValues::quantityDecimals),
        check("cs_ct", "采购退货时只能退该供货商供应的商品", &XtcsValues::returnOnlySupplied),
        check("cs_xt", "销售退货时只能退向该客户销售过的商品", &XtcsValues::returnOnlySold),
        check("cs_xgdj", "销售时允许修改销售单价", &XtcsValues::allowPriceChange),
        check("cs_kc", "库存为零时允许采购退货、销售", &XtcsValues::allowZeroStock),
        check("cs_spbh", "增加商品基本信息时商品自动编号", &XtcsValues::autoGoodsCode),
        check("cs_tx", "程序启动时弹出提醒窗口", &XtcsValues::showAlarm),
        check("cs_mryt", "程序启动时显示每日一贴", &XtcsValues::showDailyTip),
        option("cs_barcode", "使用条形码（单据中扫描条码录入商品）", &XtcsValues::useBarcodes),
        option("cs_barunique", "一个条形码只能对应一个商品", &XtcsValues::uniqueBarcodes),
    };
}

void requireSettingsRight(Context &ctx)
{
    requireRight(ctx, QStringLiteral("qtcz"), {5}, QStringLiteral("系统设置！"));
}

int paramList(CliRun &run)
{
    run.finish();
    Context &ctx = *run.ctx;
    requireSettingsRight(ctx);
    XtcsValues values = readSystemSettings(ctx.db);
    QList<QStringList> rows;
    for (const Param &p : windowParams()) {
        // Everything is shown as a number: yes/no settings as 1 or 0, and an optional setting
        // without a value as 0, the same as an explicit no.
        const int value = p.maximum > 0 ? p.value(values)
                          : p.option      ? int(p.option(values).value_or(false))
                                          : int(p.flag(values));
        rows << QStringList{p.column, p.caption, QString::number(value)};
    }
    run.printTable({QStringLiteral("name"), QStringLiteral("caption"), QStringLiteral("value")}, rows);
    return ExitCode::Done;
}

int paramSet(CliRun &run)
{
    // Trimming and lowercasing let " CS_TX " find cs_tx.
    const QString name = run.positional(QStringLiteral("NAME")).trimmed().toLower();
    const QString text = run.positional(QStringLiteral("VALUE")).trimmed();
    run.finish();
    Context &ctx = *run.ctx;
    const QList<Param> params = windowParams();
    // The iterator points into params, so that list has to live as long as it is used.
    const auto it = std::find_if(params.begin(), params.end(), [&](const Param &p) { return p.column == name; });
    if (it == params.end())
        throw UsageError{QStringLiteral("NAME: not a parameter of the settings window: %1").arg(name)};
    bool ok = false;
    const int value = text.toInt(&ok);
    // A yes/no box carries maximum 0, which becomes 1 here: cs_tx accepts 0 and 1, cs_xsws accepts
    // 0 to 6.
    const int maximum = it->maximum > 0 ? it->maximum : 1;
    if (!ok || value < 0 || value > maximum)
        throw UsageError{QStringLiteral("VALUE: a whole number from 0 to %1 expected: %2").arg(maximum).arg(text)};
    requireSettingsRight(ctx);
    // The whole set is read, one member changed and the whole set saved, so the other settings go
    // back with the values just read.
    XtcsValues values = readSystemSettings(ctx.db);
    // The same choice of accessor as in paramList(). Assigning to an optional setting always gives
    // it a value, so setting 0 stores an explicit no instead of leaving it unset.
    if (it->maximum > 0)
        it->value(values) = value;
    else if (it->option)
        it->option(values) = value != 0;
    else
        it->flag(values) = value != 0;
    saveSystemSettings(ctx, values);
    return ExitCode::Done;
}

CliRegistration paramListReg({QStringLiteral("param list"), QString(), true, &paramList, false});
CliRegistration paramSetReg({QStringLiteral("param set"), QStringLiteral("NAME VALUE"), true, &paramSet});

} // namespace
