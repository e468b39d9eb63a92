#include "TemplateWorkbooks.h"
#include "WorkbookWriter.h"

#include <QDir>

namespace {

// Each template's sheet bears the file's name, which the goods import requires
// and the document imports accept.
TemplateWorkbook makeTemplate(const QString &name, const QStringList &headings, const QList<int> &required)
{
    return {name + QStringLiteral(".xls"), SheetData{name, headings, {}, required}};
}

} // namespace

QList<TemplateWorkbook> templateWorkbooks()
{
    const QString code = QStringLiteral("商品编号");
    const QString goodsName = QStringLiteral("商品名称");
    const QString unit = QStringLiteral("单位");
    const QString spec = QStringLiteral("规格型号");
    const QString colour = QStringLiteral("颜色");
    const QString price = QStringLiteral("单价");
    const QString quantity = QStringLiteral("数量");
    return {
        // Goods import: headings are matched by name; code, name and unit are needed.
        makeTemplate(QStringLiteral("商品信息模板"),
                     {code, goodsName, unit, spec, colour, QStringLiteral("预设进价"), QStringLiteral("预设售价"),
                      QStringLiteral("最低库存"), QStringLiteral("生产厂商"), QStringLiteral("备注"),
                      QStringLiteral("条形码")},
                     {0, 1, 2}),
        // Purchase import reads columns 1, 2, 6 and 7 by position.
        makeTemplate(QStringLiteral("采购进货单模板"), {code, goodsName, unit, spec, colour, price, quantity}, {0, 1, 6}),
        // Sales import reads columns 1, 2, 6, 7 and 8 by position.
        makeTemplate(QStringLiteral("商品销售单模板"),
                     {code, goodsName, unit, spec, colour, price, QStringLiteral("折扣"), quantity}, {0, 1, 5, 7}),
        // Stock count import reads the counted quantity from column 1 and the code from column 2.
        makeTemplate(QStringLiteral("库存盘点模板"), {QStringLiteral("盘点数量"), code, goodsName}, {0, 1}),
    };
}

void writeTemplateWorkbooks(const QString &dir)
{
    QDir().mkpath(dir);
    for (const TemplateWorkbook &t : templateWorkbooks())
        writeXls(QDir(dir).filePath(t.fileName), t.sheet);
}
