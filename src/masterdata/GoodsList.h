#pragma once

#include "core/ViewColumns.h"

#include <QList>
#include <QSqlQuery>
#include <QString>

struct Context;

// A visible column of the goods grid: the field of the list query, its
// caption and what it holds.
using GoodsListColumn = ViewColumn;

// The goods list of the goods window: goods joined with their class name.
namespace GoodsList {

// "left join jxc_goodsclass b …": the class (alias b) of the goods under
// goodsAlias, for its gc_name. The root class has no code (NULL) and the
// discount goods an empty one: both count as "no code", so the discount goods
// is listed under the root rather than dropped. A class code that matches no
// class leaves the name empty instead of hiding the goods.
QString classJoin(const QString &goodsAlias);

enum class Scope {
    Enabled,   // not disabled, without the discount goods (the window's opening list)
    Active,    // not disabled (the list after a class rename or a goods edit)
    All        // every goods, disabled ones and the discount goods included
};

// The goods grid's columns in order. "预设进价" (g_jj) is left out for a role
// without qtcz 13 "显示商品成本价".
QList<GoodsListColumn> columns(Context &ctx);
QList<GoodsListColumn> allColumns();

// The rows, ordered by goods id, with every goods column and gc_name.
// classCode narrows them to the goods whose class code begins with it, as a
// click on a class does (empty: no narrowing).
QSqlQuery open(Context &ctx, Scope scope, const QString &classCode = QString());

// The rows of `open` as the grid's texts of the given fields, each row in the
// order of `fields`.
QList<QStringList> texts(Context &ctx, Scope scope, const QStringList &fields);

// The price-tag data set: the rows of `open` for every goods (disabled ones and
// the discount goods included) plus the column `company`, the company short
// name; one goods only when goodsId is not 0.
QSqlQuery openPriceTags(Context &ctx, int goodsId = 0);

// The grid's text of one field of a row ("True"/"False" for the disabled mark).
QString fieldText(const QSqlQuery &row, const QString &field);

} // namespace GoodsList
