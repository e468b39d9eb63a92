#include "DocumentImport.h"

#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "core/ValueText.h"
#include "documents/DocumentEngine.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The goods picker's part of the workflow, with the line amount rule the
// line dialog uses, so that imported lines add up like entered ones.
class ImportPart : public GoodsPicker
{
public:
    using GoodsPicker::GoodsPicker;
    Decimal lineAmount(Decimal price, Decimal rate, Decimal quantity) const
    {
        return amountOf(price, rate, quantity);
    }
};

struct StoredGoods
{
    GoodsLabel label;
    Decimal stock; // g_kc
    Decimal sale;  // g_sj
};

// Every goods by its exact code: one read instead of one per row.
QHash<QString, StoredGoods> goodsByCode(Database &db)
{
    QHash<QString, StoredGoods> out;
    QSqlQuery q = db.openSelect(QStringLiteral(
        "select g_sn, g_name, dw_name, gg_name, color_name, g_kc, g_sj from jxc_goods order by id desc"));
    while (q.next()) {
        StoredGoods g;
        g.label.code = valueText(q.value(0));
        g.label.name = valueText(q.value(1));
        g.label.unit = valueText(q.value(2));
        g.label.spec = valueText(q.value(3));
        g.label.color = valueText(q.value(4));
        g.stock = Decimal::fromVariant(q.value(5));
        g.sale = Decimal::fromVariant(q.value(6));
        // Walking newest first, the oldest row of a code stays: the one a
        // look-up by code finds first.
        out.insert(g.label.code, g);
    }
    return out;
}

const QString kCode = QStringLiteral("商品编号");
const QString kName = QStringLiteral("商品名称");
const QString kPrice = QStringLiteral("单价");
const QString kRate = QStringLiteral("折扣");
const QString kQuantity = QStringLiteral("数量");
const QString kCounted = QStringLiteral("盘点数量");

void fail(DocumentImportRow &r, RowStatus status, const QString &message, const QString &column)
{
    r.status = status;
    r.message = message;
    r.column = column;
}

} // namespace

bool DocumentImport::offersImport(const DocumentKind &kind)
{
    return kind.importable();
}

DocumentImport::DocumentImport(Context &ctx, const DocumentKind &kind) : m_ctx(ctx), m_kind(kind)
{
    if (!offersImport(kind))
        throw Refusal(QStringLiteral("%1不能从Excel文件导入！").arg(kind.caption));
    ImportPart(ctx, kind).requireEntryRight();
}

QList<DocumentImport::Column> DocumentImport::columns() const
{
    switch (m_kind.importLayout) {
    case ImportLayout::Sale:
        return {{0, kCode}, {1, kName}, {5, kPrice}, {6, kRate}, {7, kQuantity}};
    case ImportLayout::Count:
        return {{0, kCounted}, {1, kCode}};
    case ImportLayout::Purchase:
    case ImportLayout::None: // refused by the constructor
        break;
    }
    return {{0, kCode}, {1, kName}, {5, kPrice}, {6, kQuantity}};
}

DocumentImportRows DocumentImport::judge(const SheetTable &sheet) const
{
    const ImportLayout layout = m_kind.importLayout;
    const QList<Column> cols = columns();
    DocumentImportRows out;
    if (sheet.rowCount() == 0)
        return out;
    // A sheet narrower than the columns read: the user's own layout, not ours.
    for (const Column &c : cols) {
        if (c.index >= sheet.columnCount())
            throw Refusal(QStringLiteral("导入文件缺少第%1列（%2），格式必须和软件提供的Excel模板一致，不能进行导入操作！")
                              .arg(c.index + 1)
                              .arg(c.name));
    }
    const ImportPart part(m_ctx, m_kind);
    const QHash<QString, StoredGoods> goods = goodsByCode(m_ctx.db);
    QHash<QString, int> countedRow; // counts: the first good row of each goods

    out.rows.reserve(sheet.rowCount());
    for (int i = 0; i < sheet.rowCount(); ++i) {
        DocumentImportRow r;
        r.dataRow = i;
        r.message = QStringLiteral("可顺利导入");
        // A cell that is no number refuses its row alone; it decides over
        // the other checks, which would only say the cell is empty.
        QString priceProblem, quantityProblem;
        if (layout == ImportLayout::Count) {
            r.code = sheet.text(i, 1);
            r.quantity = numberCell(sheet, i, 0, &quantityProblem);
            const auto g = goods.constFind(r.code);
            if (g != goods.cend()) {
                r.goods = g->label;
                r.book = g->stock;
                r.price = g->sale;
            } else {
                r.price = Decimal();
            }
            r.amount = r.book;
            if (!r.quantity)
                fail(r, RowStatus::Refused, QStringLiteral("数量不能为空"), kCounted);
            else if (*r.quantity < Decimal())
                fail(r, RowStatus::Refused, QStringLiteral("数量不能为负数"), kCounted);
            if (g == goods.cend())
                fail(r, RowStatus::Refused, QStringLiteral("商品编号不正确"), kCode);
            // A count takes each goods once: a second row of it would be
            // refused by the document, and with it the whole import.
            if (r.status == RowStatus::Good) {
                if (countedRow.contains(r.code))
                    fail(r, RowStatus::Refused, m_kind.duplicateGoodsText.arg(r.code), kCode);
                else
                    countedRow.insert(r.code, i);
            }
        } else {
            r.code = sheet.text(i, 0);
            r.sheetName = sheet.text(i, 1);
            const int priceColumn = 5;
            const int quantityColumn = layout == ImportLayout::Sale ? 7 : 6;
            r.price = numberCell(sheet, i, priceColumn, &priceProblem);
            r.quantity = numberCell(sheet, i, quantityColumn, &quantityProblem);
            if (layout == ImportLayout::Sale) {
                // A discount that is empty or not a number is no discount.
                const std::optional<Decimal> rate = Decimal::parse(sheet.text(i, 6));
                r.rate = rate && rate->abs() <= Decimal::fromUnits(MaxImportWhole * Decimal::Scale) ? *rate : Decimal(1);
            }
            const auto g = goods.constFind(r.code);
            const bool found = g != goods.cend();
            if (found)
                r.goods = g->label;
            const bool nameDiffers = r.goods.name != r.sheetName;
            if (layout == ImportLayout::Purchase) {
                if (nameDiffers)
                    fail(r, RowStatus::Doubtful, QStringLiteral("商品名称和编号不一致"), kName);
                if (!found || r.goods.name.isEmpty())
                    fail(r, RowStatus::Refused, QStringLiteral("商品不存在"), kCode);
            } else {
                if (!found)
                    fail(r, RowStatus::Refused, QStringLiteral("商品不存在"), kCode);
                if (nameDiffers)
                    fail(r, RowStatus::Doubtful, QStringLiteral("商品名称和编号不一致"), kName);
            }
            if (!r.quantity)
                fail(r, RowStatus::Refused, QStringLiteral("数量不能为空"), kQuantity);
            else if (*r.quantity <= Decimal())
                fail(r, RowStatus::Refused, QStringLiteral("数量不能为零或负数"), kQuantity);
            if (layout == ImportLayout::Sale) {
                if (!r.price)
                    fail(r, RowStatus::Refused, QStringLiteral("单价不能为空"), kPrice);
                else if (*r.price <= Decimal())
                    fail(r, RowStatus::Refused, QStringLiteral("单价不能为零或负数"), kPrice);
            }
            if (r.price && r.quantity) {
                try {
                    r.amount = part.lineAmount(*r.price, r.rate, *r.quantity);
                } catch (const Refusal &) {
                    fail(r, RowStatus::Refused, QStringLiteral("金额超出范围"), kQuantity);
                }
            }
            if (!priceProblem.isEmpty())
                fail(r, RowStatus::Refused, priceProblem, kPrice);
        }
        if (!quantityProblem.isEmpty())
            fail(r, RowStatus::Refused, quantityProblem, layout == ImportLayout::Count ? kCounted : kQuantity);
        if (r.status != RowStatus::Good)
            ++out.failed;
        out.rows.append(r);
    }
    return out;
}

ImportSummary DocumentImport::writeLines(const DocumentImportRows &rows, const QString &number,
                                         const ImportProgress &progress)
{
    if (rows.total() == 0)
        throw Refusal(QStringLiteral("模板中没有数据，不能进行导入操作！"));
    ImportPart part(m_ctx, m_kind);
    Transaction tx(m_ctx.db);
    // The lines travel as the goods picker's do: scratch rows of the
    // operator, then "确定" copies them into the document.
    clearTempGoods(m_ctx);
    const qint64 before = Holds::lastScratchId(m_ctx.db);
    QSqlQuery insert = m_ctx.db.prepare(QStringLiteral(
        "insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, t_ph, ghs_sn, ts_note) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const bool count = m_kind.importLayout == ImportLayout::Count;
    ImportSummary s;
    s.rows = rows.total();
    int done = 0;
    for (const DocumentImportRow &r : rows.rows) {
        if (progress && ++done % 250 == 0)
            progress(done, s.rows);
        if (r.status != RowStatus::Good)
            continue;
        // A count line's "price" is the book quantity.
        const Decimal price = count ? r.book : r.price.value_or(Decimal());
        Database::exec(insert, {r.code, price.toVariant(), r.quantity.value_or(Decimal()).toVariant(),
                                r.amount.toVariant(), r.rate.toVariant(), m_ctx.session.operatorName,
                                QStringLiteral(""), QStringLiteral("0"), r.message});
    }
    insert.finish();
    Holds::claimScratchRows(m_ctx, before);
    s.imported = part.copyScratchToDocument(number);
    s.failed = s.rows - s.imported;
    s.number = number;
    s.problems = problemsOf(rows);
    tx.commit();
    if (progress)
        progress(s.rows, s.rows);
    return s;
}

ImportSummary DocumentImport::addLines(const DocumentImportRows &rows, const QString &number,
                                       const ImportProgress &progress)
{
    return writeLines(rows, number, progress);
}

ImportSummary DocumentImport::importAsNewDocument(const DocumentImportRows &rows, const QString &partner,
                                                  const QString &date, const ImportProgress &progress)
{
    // The number is taken inside the write, so two writers cannot take the same.
    Transaction tx(m_ctx.db);
    const QString number = EntryLines(m_ctx, m_kind).reserveNumber(date);
    ImportSummary s = writeLines(rows, number, progress);
    SaveInput in;
    in.number = number;
    DocumentHeaders headers(m_ctx, m_kind);
    // Without a partner the document takes the one the entry window presets.
    in.partnerCode = partner.isEmpty() ? headers.defaultPartner() : partner;
    in.date = date;
    headers.save(in);
    tx.commit();
    return s;
}

QList<ImportProblem> problemsOf(const DocumentImportRows &rows)
{
    QList<ImportProblem> out;
    for (const DocumentImportRow &r : rows.rows) {
        if (r.status != RowStatus::Good)
            out.append({sheetRowNumber(r.dataRow), r.column, r.message});
    }
    return out;
}
