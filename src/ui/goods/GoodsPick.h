#pragma once

// What the document windows open from the goods area.

#include <QString>

class QWidget;
struct Context;

// "新商品添加(F9)": the new-goods dialog of a document's entry tab
// (TF_Cgjh_Goods_Add); the new goods' code, or empty when cancelled.
QString addGoodsForDocument(Context &ctx, QWidget *parent);
