#pragma once

#include "reports/ListReport.h"
#include "spreadsheet/SheetData.h"

#include <QList>
#include <QString>

struct Context;

// The program's lists by name, each as its window's grid shows it (visible
// columns, captions, every row) for the export, and as the window's printed
// list. Numbers stay numbers; yes/no columns read "True"/"False" as the grid
// texts them.
//
//   goods      the goods window's list (enabled goods, without the discount
//              goods); "预设进价" only for a role that may see it
//   suppliers  the supplier list, forbidden ones included
//   customers  the customer list, forbidden ones included
struct NamedList
{
    QString name;    // "goods"
    QString title;   // the window's caption, also the sheet's name
};

QList<NamedList> namedLists();
bool isNamedList(const QString &name);

// The grid's rows as one sheet. Unknown names throw std::invalid_argument.
// Each list needs the right of its window (商品管理, 供货商设置, 客户设置).
SheetData listSheet(Context &ctx, const QString &name);
// The window's printed list over the same rows ("配件基本信息", "供货商信息", "客户信息").
ListReport listPrint(Context &ctx, const QString &name);

// Checks, before anything is rendered, that `path` can be written as a new
// or replaced file: its folder exists and is writable, the path is not a
// folder, and an existing file is not marked read-only (for anyone, so that a
// read-only mark is respected whoever runs the program). Throws DbError (a
// file error) naming the file and the reason.
void checkOutputFile(const QString &path);
