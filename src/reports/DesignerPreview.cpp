/*
 * Fills the caller's rows and variables for a form preview. It first looks for a document kind
 * whose form name matches and loads its latest stored document; if none can be loaded, it makes up
 * rows from the columns the form mentions. Both output pointers are written without a null check.
 */
#include "DesignerPreview.h"

#include "DocumentForms.h"
#include "DocumentPrint.h"
#include "core/Context.h"
#include "core/Database.h"
#include "documents/DocumentKind.h"

#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

void designerPreviewData(Context &ctx, const QString &baseName, const QStringList &fieldExpressions,
                         ReportData *data, QHash<QString, QString> *variables)
{
    // The newest stored document of the kind this form prints, when there is one.
    for (const DocumentKind *kind : documentKinds()) {
        // The try sits inside the loop, so a kind that throws does not stop the search. If loading
        // the variables fails after *data was set, the demo path overwrites both.
        try {
            if (documentFormName(*kind) != baseName)
                continue;
            // A table name cannot be a bound parameter, so it is put into the text; the number
            // prefix is bound.
            const QString number = ctx.db.queryValue(
                u"select gl_djh from %1 where gl_djh like ? order by id desc limit 1"_s.arg(kind->headerTable),
                {kind->code + u"%"_s});
            if (!number.isEmpty()) {
                *data = documentPrintData(ctx, number);
                *variables = documentPrintVariables(ctx, number);
                return;
            }
        } catch (const std::exception &) {
            // A kind without a printed form, or no stored document to show: the demo rows below.
        }
    }
    QStringList columns;
    // Takes the first quoted part: [frxDBDataset1."g_name"] gives g_name.
    static const QRegularExpression column(u"\"([^\"]+)\""_s);
    for (const QString &e : fieldExpressions)
        columns << column.match(e).captured(1);
    *data = ReportData(columns);
    for (int row = 1; row <= 3; ++row) {
        QVariantList values;
        for (const QString &c : columns) {
            if (c.endsWith(u"_sl"_s) || c.endsWith(u"_dj"_s) || c.endsWith(u"_zje"_s) || c == u"sj"_s)
                values << row * 2;
            else if (c == u"g_name"_s)
                values << u"示例商品%1"_s.arg(row);
            else if (c == u"g_sptm"_s)
                values << QStringList{u"6901234567892"_s, u"96385074"_s, u"AB-1024"_s}.at(row - 1);
            else
                values << c.toUpper();
        }
        data->addRow(values);
    }
    *variables = ctx.settings.companyPrintVariables();
    // Inserted after the company variables are assigned, since that assignment replaces the whole
    // hash.
    variables->insert(u"jhDate"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}

