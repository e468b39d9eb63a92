#pragma once

#include "ReportData.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct Context;

// The rows and variables the report designer's preview shows for the form
// `baseName`: the newest stored document of the kind this form prints when
// one exists, else three demo rows over the columns of `fieldExpressions`
// ([frxDBDataset1."g_name"] …) with the company's variables.
void designerPreviewData(Context &ctx, const QString &baseName, const QStringList &fieldExpressions,
                         ReportData *data, QHash<QString, QString> *variables);
