#include "GoodsPick.h"

#include "GoodsEditDialog.h"

#include <QHash>
#include <QPointer>

QString addGoodsForDocument(Context &ctx, QWidget *parent)
{
    // One quick entry window per opener, created on first use and reused.
    static QHash<QWidget *, QPointer<TF_Cgjh_Goods_Add>> windows;
    QPointer<TF_Cgjh_Goods_Add> &window = windows[parent];
    if (!window)
        window = new TF_Cgjh_Goods_Add(ctx, parent);
    if (window->exec() != QDialog::Accepted)
        return QString();
    return window->newCode();
}
