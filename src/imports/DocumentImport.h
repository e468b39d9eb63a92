#pragma once

// Lines of a purchase receipt, a sale or a stock count from a spreadsheet:
// every row is judged first (nothing is written), the judged rows are shown,
// then the good ones become lines of a document in one transaction.

#include "ImportSheet.h"

#include "documents/DocumentKind.h"
#include "documents/DocumentValues.h"

#include <QList>
#include <QString>

struct Context;

enum class RowStatus {
    Good = 0,     // "表示数据正确"
    Doubtful = 1, // "表示数据存在问题，但可导入" — kept out all the same
    Refused = 2,  // "表示不可导入"
};

struct DocumentImportRow
{
    int dataRow = 0;          // 0-based row below the headings
    QString code;             // the code cell
    QString sheetName;        // the name cell as typed (empty for counts)
    GoodsLabel goods;         // the goods of that code; empty texts when none
    std::optional<Decimal> price;    // counts: the goods's sale price
    std::optional<Decimal> quantity; // counts: the counted quantity
    Decimal rate = 1;         // sales: the discount rate
    Decimal book;             // counts: the goods's stock when read
    Decimal amount;           // price × rate × quantity when both are given
    RowStatus status = RowStatus::Good;
    QString message;          // "可顺利导入" or the last failing check's text
    QString column;           // the column the message is about, empty when good
};

struct DocumentImportRows
{
    QList<DocumentImportRow> rows;
    int failed = 0; // rows whose status is not Good
    int total() const { return int(rows.size()); }
};

class DocumentImport
{
public:
    // The kinds that take imports: purchase receipts, sales, stock counts.
    static bool offersImport(const DocumentKind &kind);

    // Refuses a kind without import, and an operator without the kind's
    // entry right.
    DocumentImport(Context &ctx, const DocumentKind &kind);

    const DocumentKind &kind() const { return m_kind; }

    // The columns read, by position (0-based), with their names.
    struct Column
    {
        int index;
        QString name;
    };
    QList<Column> columns() const;

    // Judges every row: a quantity or price cell that is not a number an
    // import takes refuses that row with its reason. Refuses the whole sheet,
    // naming the column, only when it lacks a column.
    DocumentImportRows judge(const SheetTable &sheet) const;

    // The good rows become lines of `number`: the entry document being
    // entered (unsaved) or a pending one. One transaction; refused with
    // "模板中没有数据，不能进行导入操作！" when no row was read.
    ImportSummary addLines(const DocumentImportRows &rows, const QString &number,
                           const ImportProgress &progress = {});

    // The command line: the good rows as a new pending document of `date`
    // (today when empty) for `partner` (the default one when empty), saved
    // as the entry tab saves it. Refused as a whole when no row is good.
    ImportSummary importAsNewDocument(const DocumentImportRows &rows, const QString &partner, const QString &date,
                                      const ImportProgress &progress = {});

private:
    ImportSummary writeLines(const DocumentImportRows &rows, const QString &number, const ImportProgress &progress);

    Context &m_ctx;
    const DocumentKind &m_kind;
};

// The problems of judged rows, for a report.
QList<ImportProblem> problemsOf(const DocumentImportRows &rows);
