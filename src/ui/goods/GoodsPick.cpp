#include "GoodsPick.h"

// Placeholder until the goods windows land.
QString addGoodsForDocument(Context &, QWidget *)
{
    return QString();
}
