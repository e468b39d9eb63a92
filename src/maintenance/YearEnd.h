#pragma once

// The year-end closing: the business of a year and of every year before it
// becomes one summary record (jxc_nj); its documents, lines and stock-ledger
// rows go; each goods keeps its stock and average cost at the end of that
// year as an opening row; the account ledger collapses into one opening row
// per partner with a balance at the end of that year, and the rows of later
// years stay as they are. All of it in one transaction: a failure or an
// interruption leaves the year as it was.

#include "core/Decimal.h"
#include "core/StockLedger.h"
#include "core/ViewColumns.h"
#include "maintenance/Backup.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;
struct Context;

struct YearEndRecord
{
    qint64 id = 0;
    QString closingDate; // nj_jsrq
    QString year;        // nj_year
    qint64 purchaseDocs = 0, purchaseReturnDocs = 0;    // nj_cgds, nj_cgthds
    Decimal purchaseQuantity, purchaseAmount;           // nj_cgsl, nj_cgje
    qint64 salesDocs = 0, salesReturnDocs = 0;          // nj_xsds, nj_xsthds
    Decimal salesQuantity, salesAmount;                 // nj_xssl, nj_xsje
    qint64 productionDocs = 0, reworkDocs = 0;          // nj_scds, nj_stds
    Decimal productionQuantity, productionAmount;       // nj_scsl, nj_scje
    qint64 requisitionDocs = 0, deptReturnDocs = 0;     // nj_lyds, nj_ltds
    Decimal requisitionQuantity, requisitionAmount;     // nj_lysl, nj_lyje
};

// The closing records, newest first, as the closing window lists them.
QList<YearEndRecord> closingRecords(Database &db);
// The list's columns (counts are texts; quantities and amounts are Decimals,
// never summed: each record already is a year's total), their captions, and
// one record's cells in the same order (export).
QList<ViewColumn> closingRecordColumns();
QStringList closingRecordCaptions();
QVariantList closingRecordCells(const YearEndRecord &r);

// The checks that come before the question: the right, a year between 2000
// and this year, a year not closed before (Y + "年已经结算过了，不能重复结算！")
// and a year with business on or before it.
void requireYearEndPossible(Context &ctx, int year, const QDate &today = QDate::currentDate());

struct YearEndResult
{
    YearEndRecord record;
    QString safetyCopy; // the copy made before anything changed
};

// Runs the closing after the checks above: a safety copy of the account set
// in the home folder first, then the closing in one transaction.
YearEndResult runYearEnd(Context &ctx, int year, const QDate &today = QDate::currentDate(),
                         const CopyProgress &progress = {});

// Replaces the account ledger rows dated in or before `throughYear` (every
// row when it is empty) by one opening row per supplier and customer whose
// balance at the end of that year is not zero, numbered "YF"/"YS" of
// `today`. Later rows stay with their running balances. Runs in the caller's
// transaction. The data cleanup that keeps partners uses it too.
void carryAccountsForward(Context &ctx, const QDate &today = QDate::currentDate(),
                          const QString &throughYear = QString());

// Writes an opening row ("qc", no date) carrying `state` for the goods, as the
// start of every later replay. Runs in the caller's transaction.
void writeOpeningStockRow(Context &ctx, const QString &goodsCode, const StockState &state);
