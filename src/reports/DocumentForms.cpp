/*
 * Builds the printed document layouts from a table of form descriptions. forms() gives each form's
 * base name, title, partner type and columns, and buildForm turns one entry into a Report whose
 * bands all follow from that column list. The small helpers above them make the columns and the
 * bracketed expressions that are filled in at print time. The public functions look forms up by
 * base name and add the barcode label sheet for the designer. Nothing is cached: the table is
 * rebuilt on each call.
 */
#include "reports/DocumentForms.h"

#include "reports/BarcodeLabels.h"

#include <stdexcept>

namespace {

// The column widths of each form add up to this, so the grid lines up with the title and note
// boxes. A receipt has 10 + 40 + 22 + 12 + 24 + 14 + 20 + 18 + 30 = 190. Widening one column means
// narrowing another.
constexpr double kWidth = 190;           // printable width of A4 with 10 mm margins
constexpr double kRowHeight = 6;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCenter = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Builds the expression for one column of the current line. field("jh_dj", 2) gives
// [frxDBDataset1."jh_dj":2]; a negative decimals leaves the suffix out.
QString field(const QString &column, int decimals = -1)
{
    QString e = QStringLiteral("frxDBDataset1.\"") + column + QLatin1Char('"');
    if (decimals >= 0)
        e += QLatin1Char(':') + QString::number(decimals);
    return QLatin1Char('[') + e + QLatin1Char(']');
}

// The same for a column total, with the decimals after the closing parenthesis:
// [SUM(frxDBDataset1."jh_zje"):2].
QString sumOf(const QString &column, int decimals = -1)
{
    QString e = QStringLiteral("SUM(frxDBDataset1.\"") + column + QStringLiteral("\")");
    if (decimals >= 0)
        e += QLatin1Char(':') + QString::number(decimals);
    return QLatin1Char('[') + e + QLatin1Char(']');
}

// One grid column. It yields a caption cell and a line cell, and either a total cell or a share of
// the width of the 合计 caption.
struct Column
{
    QString caption;
    QString column;       // empty: the running line number
    double width;
    Qt::Alignment align;
    int decimals = -1;    // money columns print two decimals
    // The first column with this set decides where the totals begin in the summary band.
    bool summed = false;
    bool wrap = false;
};

// Chooses what the title band holds: Purchase and Sales get two address blocks, Department one
// extra text, None neither. The first two also get the payable and paid amounts in the summary.
enum class Partner { Purchase, Sales, Department, None };

struct Form
{
    QString baseName;
    QString title;
    Partner partner;
    QString departmentCaption;   // Partner::Department: "生产部门：" / "领用部门："
    QList<Column> columns;
};

Column lineNumber(double width) { return {QStringLiteral("序号"), QString(), width, kCenter}; }
Column text(const QString &caption, const QString &column, double width, bool wrap = false)
{
    return {caption, column, width, kLeft, -1, false, wrap};
}
// Quantities are summed on every form and carry no decimals suffix.
Column quantity(const QString &caption, const QString &column, double width)
{
    return {caption, column, width, kRight, -1, true};
}
// Prices pass false for summed, since a total of unit prices means nothing; amounts pass true.
Column money(const QString &caption, const QString &column, double width, bool summed)
{
    return {caption, column, width, kRight, 2, summed};
}

// 序号 商品名称 商品编号 单位 规格型号 颜色 — the goods columns every form starts with.
QList<Column> goodsColumns(const QString &nameCaption, const QString &codeCaption,
                           const QList<double> &widths)
{
    return {lineNumber(widths[0]),
            text(nameCaption, QStringLiteral("g_name"), widths[1], true),
            text(codeCaption, QStringLiteral("g_sn"), widths[2]),
            {QStringLiteral("单位"), QStringLiteral("dw_name"), widths[3], kCenter},
            text(QStringLiteral("规格型号"), QStringLiteral("gg_name"), widths[4]),
            text(QStringLiteral("颜色"), QStringLiteral("color_name"), widths[5])};
}

// Shared by purchase receipts, purchase returns and sales returns, which differ in their database
// columns and the amount caption.
QList<Column> receiptColumns(const QString &price, const QString &qty, const QString &amount,
                             const QString &amountCaption)
{
    QList<Column> c = goodsColumns(QStringLiteral("商品名称"), QStringLiteral("商品编号"),
                                   {10, 40, 22, 12, 24, 14});
    c << money(QStringLiteral("单价"), price, 20, false)
      << quantity(QStringLiteral("数量"), qty, 18)
      << money(amountCaption, amount, 30, true);
    return c;
}

// Shared by the production and department forms. They show a quantity and a total cost but no unit
// price, which leaves room for wider goods columns.
QList<Column> productionColumns(const QString &qtyCaption, const QString &qty, const QString &amount)
{
    QList<Column> c = goodsColumns(QStringLiteral("产品名称"), QStringLiteral("产品编号"),
                                   {10, 44, 24, 12, 26, 16});
    c << quantity(qtyCaption, qty, 26) << money(QStringLiteral("总成本"), amount, 32, true);
    return c;
}

// The order here is the order of documentFormNames, and so of the designer's list. Base names must
// be unique, because the lookup stops at the first match. A new form needs only an entry here,
// provided its widths add up to kWidth.
QList<Form> forms()
{
    QList<Column> sale = goodsColumns(QStringLiteral("商品名称"), QStringLiteral("商品编号"),
                                      {9, 34, 20, 10, 20, 12});
    // Price, discounted price and discount stand before the quantity and are not summed, so the
    // totals caption spans them too.
    sale << money(QStringLiteral("单价"), QStringLiteral("ls_dj"), 17, false)
         << money(QStringLiteral("折后价"), QStringLiteral("sj"), 17, false)
         << Column{QStringLiteral("折扣"), QStringLiteral("ls_dzl"), 11, kRight}
         << quantity(QStringLiteral("数量"), QStringLiteral("ls_sl"), 15)
         << money(QStringLiteral("总计金额"), QStringLiteral("ls_zje"), 25, true);

    // Both quantities are summed, and with no money columns they share the remaining 58 mm.
    QList<Column> count = goodsColumns(QStringLiteral("商品名称"), QStringLiteral("商品编号"),
                                       {10, 44, 24, 12, 26, 16});
    count << quantity(QStringLiteral("库存数量"), QStringLiteral("kc_sl"), 29)
          << quantity(QStringLiteral("盘点数量"), QStringLiteral("pd_sl"), 29);

    const QString produced = QStringLiteral("生产部门：");
    const QString requisition = QStringLiteral("领用部门：");
    return {
        {QStringLiteral("cgjh"), QStringLiteral("采购入库单"), Partner::Purchase, {},
         receiptColumns(QStringLiteral("jh_dj"), QStringLiteral("jh_sl"), QStringLiteral("jh_zje"),
                        QStringLiteral("总金额"))},
        {QStringLiteral("cgth"), QStringLiteral("采购退货单"), Partner::Purchase, {},
         receiptColumns(QStringLiteral("th_dj"), QStringLiteral("th_sl"), QStringLiteral("th_zje"),
                        QStringLiteral("总金额"))},
        {QStringLiteral("spxs"), QStringLiteral("商品销售单"), Partner::Sales, {}, sale},
        {QStringLiteral("xsth"), QStringLiteral("顾客退货单"), Partner::Sales, {},
         receiptColumns(QStringLiteral("th_dj"), QStringLiteral("th_sl"), QStringLiteral("th_zje"),
                        QStringLiteral("总计金额"))},
        {QStringLiteral("scrkd"), QStringLiteral("生产入库明细单"), Partner::Department, produced,
         productionColumns(QStringLiteral("生产数量"), QStringLiteral("sc_sl"), QStringLiteral("sc_zje"))},
        {QStringLiteral("sctkd"), QStringLiteral("次品返工明细单"), Partner::Department, produced,
         productionColumns(QStringLiteral("退库数量"), QStringLiteral("sc_sl"), QStringLiteral("sc_zje"))},
        {QStringLiteral("bmlyd"), QStringLiteral("部门领用明细单"), Partner::Department, requisition,
         productionColumns(QStringLiteral("领用数量"), QStringLiteral("ly_sl"), QStringLiteral("ly_zje"))},
        {QStringLiteral("bmthd"), QStringLiteral("部门退回明细单"), Partner::Department, requisition,
         productionColumns(QStringLiteral("领用数量"), QStringLiteral("ly_sl"), QStringLiteral("ly_zje"))},
        {QStringLiteral("kcpdd"), QStringLiteral("库存盘点单"), Partner::None, {}, count},
    };
}

// A framed block of labelled rows, with the side label ("购货" over "单位") on its left.
void addPartnerBlock(ReportBand &band, double x, double y, const QString &side,
                     const QList<QPair<QString, QString>> &rows)
{
    // The title band is sized for this height: blocks start at 19 mm, end at 43 and leave 2 mm of
    // the 45 before the captions.
    constexpr double blockHeight = 24;
    constexpr double sideWidth = 9;
    constexpr double captionWidth = 21;
    // 95 - 9 - 21 = 65 mm remain for the value.
    constexpr double valueWidth = kWidth / 2 - sideWidth - captionWidth;
    band.items << ReportItem::textItem(x, y, sideWidth, blockHeight, side, kCenter, FrameAll, 10, true);
    // The rows share the fixed height, so blocks of different length end level: three company rows
    // get 8 mm each, four supplier or customer rows 6 mm.
    const double rowHeight = blockHeight / rows.size();
    for (int i = 0; i < rows.size(); ++i) {
        const double top = y + i * rowHeight;
        band.items << ReportItem::textItem(x + sideWidth, top, captionWidth, rowHeight,
                                           rows[i].first, kCenter, FrameAll, 9)
                   << ReportItem::textItem(x + sideWidth + captionWidth, top, valueWidth, rowHeight,
                                           rows[i].second, kLeft, FrameAll, 9);
    }
}

Report buildForm(const Form &form)
{
    Report report;
    report.name = form.title;

    // Title, date, number, partner blocks.
    const bool blocks = form.partner == Partner::Purchase || form.partner == Partner::Sales;
    // title refers to the band inside the report, so its items are completed before further bands
    // are appended.
    ReportBand &title = report.addBand(BandKind::ReportTitle, blocks ? 45 : 19);
    title.items << ReportItem::textItem(0, 0, kWidth, 10, form.title, kCenter, FrameNone, 16, true)
                << ReportItem::textItem(0, 11, 70, 6, QStringLiteral("开单日期：[jhDate]"))
                << ReportItem::textItem(kWidth - 80, 11, 80, 6,
                                        QStringLiteral("单号：") + field(QStringLiteral("gl_djh")), kRight);
    if (form.partner == Partner::Department)
        title.items << ReportItem::textItem(70, 11, 40, 6, form.departmentCaption + QStringLiteral("[deName]"));

    const QString buyerSide = QStringLiteral("购货\n单位");
    const QString sellerSide = QStringLiteral("销货\n单位");
    const QList<QPair<QString, QString>> company = {
        {QStringLiteral("单位名称"), QStringLiteral("[comName]")},
        {QStringLiteral("联系地址"), QStringLiteral("[comAddress]")},
        {QStringLiteral("联系电话"), QStringLiteral("[comTele]")}};
    // The own company is the buyer on purchase forms and the seller on sales forms, so the same
    // company rows change sides. Returns keep the sides of the trade they reverse.
    if (form.partner == Partner::Purchase) {
        addPartnerBlock(title, 0, 19, buyerSide, company);
        addPartnerBlock(title, kWidth / 2, 19, sellerSide,
                        {{QStringLiteral("供货商名称"), QStringLiteral("[ghsName]")},
                         {QStringLiteral("联系地址"), QStringLiteral("[ghsAddress]")},
                         {QStringLiteral("联系人"), QStringLiteral("[ghsLxr]")},
                         {QStringLiteral("联系电话"), QStringLiteral("[ghsTele]")}});
    } else if (form.partner == Partner::Sales) {
        addPartnerBlock(title, 0, 19, buyerSide,
                        {{QStringLiteral("客户名称"), QStringLiteral("[khName]")},
                         {QStringLiteral("联系地址"), QStringLiteral("[khAddress]")},
                         {QStringLiteral("联系人"), QStringLiteral("[khLxr]")},
                         {QStringLiteral("联系电话"), QStringLiteral("[khTele]")}});
        addPartnerBlock(title, kWidth / 2, 19, sellerSide, company);
    }

    // Column captions on every page, one framed row per line.
    ReportBand header{BandKind::PageHeader, 7};
    ReportBand rows{BandKind::MasterData, kRowHeight};
    rows.stretch = true;
    double x = 0;
    for (const Column &c : form.columns) {
        header.items << ReportItem::textItem(x, 0, c.width, 7, c.caption, kCenter, FrameAll, 10, true);
        ReportItem cell = ReportItem::textItem(x, 0, c.width, kRowHeight,
                                               c.column.isEmpty() ? QStringLiteral("[LINE#]")
                                                                  : field(c.column, c.decimals),
                                               c.align, FrameAll, 9);
        // Set from the column for every cell, so whatever textItem chose by default does not
        // matter here.
        cell.wordWrap = c.wrap;
        rows.items << cell;
        x += c.width;
    }
    report.bands << header << rows;

    // Totals, note, amounts and signatures after the last line.
    ReportBand summary{BandKind::ReportSummary, 0};
    qsizetype firstSummed = 0;
    // The size check ends the search on a form without summed columns; the caption would then span
    // the whole grid.
    while (firstSummed < form.columns.size() && !form.columns[firstSummed].summed)
        ++firstSummed;
    double captionWidth = 0;
    // On a receipt the quantity is the first summed column, at index 7, so the caption covers 142
    // mm and the totals start under the quantity. On a sale it is index 9 and 150 mm.
    for (qsizetype i = 0; i < firstSummed; ++i)
        captionWidth += form.columns[i].width;
    summary.items << ReportItem::textItem(0, 0, captionWidth, kRowHeight, QStringLiteral("合计"),
                                          kCenter, FrameAll, 10, true);
    x = captionWidth;
    // An unsummed column after the first summed one still gets a framed, empty cell, which keeps
    // the row closed.
    for (qsizetype i = firstSummed; i < form.columns.size(); ++i) {
        const Column &c = form.columns[i];
        summary.items << ReportItem::textItem(x, 0, c.width, kRowHeight,
                                              c.summed ? sumOf(c.column, c.decimals) : QString(),
                                              kRight, FrameAll, 9, true);
        x += c.width;
    }
    // From here y runs down the summary band: the totals end at 6 mm, the note box at 16, and the
    // next row starts at 18 after a 2 mm gap.
    double y = kRowHeight;
    summary.items << ReportItem::textItem(0, y, form.columns[0].width + form.columns[1].width, 10,
                                          QStringLiteral("备注"), kCenter, FrameAll, 10)
                  << ReportItem::textItem(form.columns[0].width + form.columns[1].width, y,
                                          kWidth - form.columns[0].width - form.columns[1].width, 10,
                                          QStringLiteral("[Note]"), kLeft, FrameAll, 9);
    // last() must still be the note text, so nothing may be appended between it and this line.
    summary.items.last().wordWrap = true;
    y += 12;

    const QString operatorText = QStringLiteral("操作员：") + field(QStringLiteral("a_name"));
    if (blocks) {
        summary.items << ReportItem::textItem(0, y, kWidth / 2, kRowHeight, QStringLiteral("应付金额：[yf]"))
                      << ReportItem::textItem(kWidth / 2, y, kWidth / 2, kRowHeight, QStringLiteral("实付金额：[sf]"));
        y += kRowHeight + 1;
        summary.items << ReportItem::textItem(0, y, kWidth / 2, kRowHeight, operatorText)
                      << ReportItem::textItem(kWidth / 2, y, kWidth / 2, kRowHeight, QStringLiteral("收货人："));
    } else {
        summary.items << ReportItem::textItem(0, y, kWidth / 2, kRowHeight, operatorText)
                      << ReportItem::textItem(kWidth / 2, y, kWidth / 2, kRowHeight, QStringLiteral("审核人："));
    }
    // Sums up to 18 + 7 + 6 = 31 mm for forms with partner blocks and 18 + 6 = 24 for the others.
    // A row added above must advance y, or the band comes out too short.
    summary.height = y + kRowHeight;
    report.bands << summary;

    ReportBand &footer = report.addBand(BandKind::PageFooter, 6);
    footer.items << ReportItem::textItem(0, 0, kWidth, 6, QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES#] 页"),
                                         kCenter, FrameNone, 9);
    return report;
}

} // namespace

QStringList documentFormNames()
{
    QStringList names;
    for (const Form &f : forms())
        names << f.baseName;
    return names;
}

// An exact, case-sensitive match. The label sheet's name gives false, although the designer edits
// it too.
bool isDocumentFormName(const QString &baseName)
{
    return documentFormNames().contains(baseName);
}

// Each name listed here must be one that builtinDocumentReport can build.
QStringList designerFormNames()
{
    return documentFormNames() << BarcodeLabels::formName();
}

// Builds a fresh layout on each call, so a caller may change the result freely. The document forms
// are searched first and the label sheet after them; any other name throws.
Report builtinDocumentReport(const QString &baseName)
{
    for (const Form &f : forms()) {
        if (f.baseName == baseName)
            return buildForm(f);
    }
    if (baseName == BarcodeLabels::formName())
        return BarcodeLabels::builtinReport();
    throw std::invalid_argument("no built-in printed form named " + baseName.toStdString());
}
