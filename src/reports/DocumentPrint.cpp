#include "reports/DocumentPrint.h"

#include "core/Context.h"
#include "core/Decimal.h"
#include "core/Errors.h"
#include "core/MoneyCapitals.h"
#include "core/ValueText.h"
#include "documents/DocumentEngine.h"
#include "reports/ListExports.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "users/Rights.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The stored header of the number, or a refusal when there is none: lines
// under a reserved number are an unsaved entry, not a document to view.
QSqlRecord storedHeader(Context &ctx, const DocumentKind &kind, const QString &number)
{
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select * from %1 where gl_djh = ? order by id limit 1").arg(kind.headerTable), {number});
    if (!q.next())
        throw Refusal(QStringLiteral("单据") + number + QStringLiteral("不存在！"));
    return q.record();
}

QString text(const QSqlRecord &record, const QString &column)
{
    return column.isEmpty() ? QString() : valueText(record.value(column));
}

// An amount in capitals as the form prints it. Returns are stored negative;
// the form shows the sum the clerk entered, as their entry tab prints it.
// The figure beside it is rounded to fen, so the capitals say the same fen
// (2.055 prints 2.06 and 贰元零陆分, never 贰元零伍分).
QString capitals(const DocumentKind &kind, const QSqlRecord &header, const QString &column)
{
    if (column.isEmpty())
        return QString();
    const Decimal amount = Decimal::fromVariant(header.value(column)) * Decimal(kind.amountSign);
    return moneyToCapitals(amount.rounded(2).toString());
}

void addPartnerVariables(Context &ctx, const DocumentKind &kind, const QString &code,
                         ReportVariables &vars)
{
    // ghsName ghsLxr ghsTele ghsAddress / khName khLxr khTele khAddress.
    const QString prefix = kind.partner == DocPartner::Supplier ? QStringLiteral("ghs") : QStringLiteral("kh");
    const QString sql = QStringLiteral("select %1name, %1lxr, %1tele, %1address from %2 where %3 = ? order by id")
                            .arg(prefix + QLatin1Char('_'), kind.partnerTable(), kind.partnerCodeColumn());
    QSqlQuery q = ctx.db.openSelect(sql, {code});
    const bool found = q.next();
    const QStringList names = {QStringLiteral("Name"), QStringLiteral("Lxr"), QStringLiteral("Tele"),
                               QStringLiteral("Address")};
    for (int i = 0; i < names.size(); ++i)
        vars.insert(prefix + names[i], found ? valueText(q.value(i)) : QString());
}

} // namespace

QString documentFormName(const DocumentKind &kind)
{
    if (!kind.printForm.isEmpty())
        return kind.printForm;
    throw std::invalid_argument("no printed form for document kind " + kind.code.toStdString());
}

ReportData documentPrintData(Context &ctx, const QString &number)
{
    const DocumentKind &kind = kindOfNumber(number);
    QString extra;
    QString filter;
    QString order = QStringLiteral("l.id");
    // A kind with an entered discount rate prints the price after the
    // discount, and only lines whose rate is above 0.
    if (kind.rateEntered) {
        extra = QStringLiteral(", l.%1 * l.%2 as sj").arg(kind.priceColumn, kind.rateColumn);
        filter = QStringLiteral(" and l.%1 > 0").arg(kind.rateColumn);
    }
    if (kind.printSkipsLinesWithoutGoods)
        filter += QStringLiteral(" and l.g_sn <> ''");
    if (kind.printNewestLineFirst)
        order = QStringLiteral("l.id desc");
    // A left join: a line whose goods row has gone still prints, so the
    // printed lines add up to the document's amount.
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select l.*, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sptm%1 "
                       "from %2 l left join jxc_goods g on g.g_sn = l.g_sn "
                       "where l.gl_djh = ?%3 order by %4")
            .arg(extra, kind.lineTable, filter, order),
        {number});
    return ReportData::fromQuery(q);
}

ReportVariables documentPrintVariables(Context &ctx, const QString &number)
{
    const DocumentKind &kind = kindOfNumber(number);
    const QSqlRecord header = storedHeader(ctx, kind, number);

    ReportVariables vars;
    const QHash<QString, QString> company = ctx.settings.companyPrintVariables();
    for (auto it = company.begin(); it != company.end(); ++it)
        vars.insert(it.key(), it.value());
    vars.insert(QStringLiteral("jhDate"), text(header, kind.dateColumn));
    vars.insert(QStringLiteral("Note"), text(header, kind.noteColumn));

    switch (kind.partner) {
    case DocPartner::Supplier:
    case DocPartner::Customer:
        addPartnerVariables(ctx, kind, text(header, kind.partnerColumn), vars);
        vars.insert(QStringLiteral("yf"), capitals(kind, header, kind.payableColumn));
        vars.insert(QStringLiteral("sf"), capitals(kind, header, kind.paidColumn));
        break;
    case DocPartner::Department:
        vars.insert(QStringLiteral("deName"),
                    ctx.db.queryValue(QStringLiteral("select de_name from jxc_dept where de_sn = ? order by id"),
                                      {text(header, kind.partnerColumn)}));
        break;
    case DocPartner::None:
        break;
    }
    return vars;
}

PrintJob documentPrintJob(Context &ctx, const QString &number, QString *problem)
{
    const DocumentKind &kind = kindOfNumber(number);
    // Printing is offered by the document's own window.
    requireRight(ctx, kind.rightColumn, {kind.entryRight, kind.pendingRight}, kind.rightText);
    PrintJob job;
    job.variables = documentPrintVariables(ctx, number);
    job.data = documentPrintData(ctx, number);
    job.report = loadDocumentTemplate(ctx.db.homeDir(), documentFormName(kind), problem);
    return job;
}

void printDocumentToPdf(Context &ctx, const QString &number, const QString &path, QString *problem)
{
    const PrintJob job = documentPrintJob(ctx, number, problem);
    // The painter would only say that it could not begin; say why instead.
    checkOutputFile(path);
    renderToPdf(job.report, job.data, job.variables, path);
}
