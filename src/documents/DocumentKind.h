#pragma once

// What one kind of stock document is, as data: the tables and columns it
// lives in, its partner, its number prefix, how it settles money, what its
// posting writes into the two ledgers and the goods, and its texts. The one
// workflow (the parts in DocumentEngine.h) reads everything it needs from here; the few rules
// that are more than a value are the hooks, filled in by the subsystem that
// owns the kind (purchasing, sales, production, requisitions, stock).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "core/Decimal.h"
#include "core/Settings.h"

#include <functional>
#include <optional>

struct Context;
struct DocumentKind;

enum class DocPartner { None, Supplier, Customer, Department };

// The book a kind belongs to; with DocumentKind::isReturn it says what the
// kind is (a purchase return, a department's return …) without naming it.
enum class DocFamily { Purchase, Sale, Production, Department, Count };

// The workbook layout a kind's lines are imported from (None: no import).
enum class ImportLayout { None, Purchase, Sale, Count };

// How the line dialog chooses the unit price it shows first.
enum class PriceRule {
    PurchasePrice,  // cs_cgdj: g_pjjj, "1" g_scjj, "2" g_jj
    SalePrice,      // g_sj; with cs_xsdj = "1" the last sale price when adding
    AverageCost,    // g_pjjj, fixed
    ReferencePrice, // g_jj, fixed; modifying a line prices it anew
    BookStock,      // stock counts: the "price" is the book quantity g_kc
};

// Which goods the goods picker offers.
enum class PickerGoods {
    Enabled,             // goods not disabled, never the discount goods
    EnabledWithDiscount, // not disabled; the discount goods is entered like any other
    DeliveredBySupplier, // purchase returns: with cs_ct, only goods the supplier delivered
    SoldToCustomer,      // sales returns: goods ever sold; with cs_xt, sold to this customer
};

// The goods row as the line dialog reads it.
struct GoodsRow
{
    bool exists = false;
    QString code, name;
    Decimal kc, pjjj, jj, sj, scjj;
    bool kit = false;
    bool disabled = false; // g_jy
};

// One line as the line dialog confirms it.
struct LineValues
{
    QString goods;
    Decimal price;       // for stock counts: the book quantity
    Decimal rate = 1;    // sales discount rate; 1 elsewhere
    Decimal quantity;    // for stock counts: the counted quantity
    Decimal amount;      // price × rate × quantity, rounded to four decimals
};

// A pending or posted document's header as posting reads it.
struct DocHeader
{
    bool exists = false;
    QString number, partner, operatorName, date, note, handler;
    Decimal payable, paid;
    int mode = 0;
    int status = 0;
};

using LineCheck = std::function<QStringList(Context &, const GoodsRow &, const LineValues &)>;

// The plain line dialog test: a quantity of 0 is refused with `text`.
LineCheck refuseZeroQuantity(const QString &text);
// As above, for a quantity field that takes no minus sign: a negative
// quantity (which only a script can give) is refused too.
LineCheck refuseZeroOrNegativeQuantity(const QString &zeroText);

// What a ledger row records as the line's profit (gl_lr).
enum class ProfitRule {
    None,       // 0
    Sale,       // amount − quantity × average cost
    SaleReturn, // quantity × average cost − amount
};

struct DocumentHooks
{
    // The goods picker's own test before the line dialog opens (zero-stock
    // rules). Throws Refusal.
    std::function<void(Context &, const GoodsRow &)> pickerCheck;
    // The line dialog's tests on confirm, in their order: throws Refusal for
    // a value it refuses, returns the questions the user must confirm.
    LineCheck lineChecks;
    // Before saving (stock counts: the date rules). Throws Refusal.
    std::function<void(Context &, const DocumentKind &, const QString &date)> beforeSave;
    // Before posting and unposting. Throws Refusal; nothing has been written yet.
    std::function<void(Context &, const DocumentKind &, const DocHeader &)> beforePost;
    std::function<void(Context &, const DocumentKind &, const DocHeader &)> beforeUnpost;
};

// The printed document list's footer texts (the kinds with a list print).
struct ListPrintTexts
{
    QString payableTotal;  // "应付合计金额："
    QString paidTotal;
    QString owedTotal;     // empty: not printed
    QString rangeLabel;    // "统计日期："
    QString printedLabel;  // "打印时间："
};

struct DocumentKind
{
    QString code;          // number prefix: "CJ"
    QString cliName;       // "cj"
    QString caption;       // the window's caption: "采购入库"
    DocFamily family = DocFamily::Purchase;
    bool isReturn = false; // takes back what the family's other kind moved

    // The printed form (its template's name, "cgjh") and what it leaves out.
    QString printForm;
    bool printSkipsLinesWithoutGoods = false; // lines without a goods code
    bool printNewestLineFirst = false;
    // The printed document list; none when payableTotal is empty.
    ListPrintTexts listPrint;

    ImportLayout importLayout = ImportLayout::None;
    // A kit is issued as its components' lines, noted with this text after
    // the kit's name and quantity; empty when the kind issues no kits.
    QString kitIssueNote;
    // The window keeps lines held aside (jxc_lsxssptemp) until it closes.
    bool holdsLines = false;

    // Permissions: the window opens with either position of the column; the
    // pending tab, posting and unposting need the second.
    QString rightColumn;   // cggl / xsgl / kcgl
    int entryRight = 0;
    int pendingRight = 0;
    QString rightText;     // "采购入库！" after "您没有权限进行"

    // Header table and its columns.
    QString headerTable;
    QString dateColumn, statusColumn, checkerColumn, checkDateColumn, noteColumn;
    QString payableColumn;    // j_yfje / th_yfje / ls_yfje / sc_yfje / ly_zje; empty for counts
    QString paidColumn;       // j_sfje …; empty when the kind has no paid amount
    QString discountColumn;   // j_yhje / ls_yhje; empty when none
    QString settlementColumn; // j_jsfs / th_jsfs / ls_jsfs; empty when none
    bool settlementChoice = false; // the user picks 0 or 1 (else fixedHeaderValues sets it)
    bool hasWarehouseAndHandler = true; // ck_sn, u_sn written empty
    bool cleanNote = false;   // the note goes through cleanSqlText at save
    int amountSign = 1;       // header amounts = sign × line total (returns store them negative)
    bool paidFollowsAmount = false; // no paid field: the paid column takes the amount
    QList<QPair<QString, QVariant>> fixedHeaderValues; // j_th 0, th_qk 0, th_jsfs 1, sc_flag …
    bool countTotals = false; // stock counts: pd_sl and kc_sl totals instead of amounts
    bool oneLinePerGoods = false; // stock counts: a goods is counted once per document
    QString duplicateGoodsText;   // %1 = goods code

    // Partner.
    DocPartner partner = DocPartner::None;
    QString partnerColumn;    // ghs_sn / kh_sn / de_sn in the header

    // Line table and its value columns.
    QString lineTable;
    QString priceColumn, quantityColumn, amountColumn; // counts: kc_sl, pd_sl, none
    QString rateColumn;        // ls_dzl (entered) / th_dzl (written 1)
    bool rateEntered = false;  // the line dialog asks for a discount rate
    QString copyAmountColumn;  // ls_zhje / th_zhje: the amount at insertion
    QString lineFlagColumn;    // sc_flag / ly_flag
    int lineFlag = 0;
    QStringList emptyLineColumns; // t_ph written empty
    double scratchRate = 1;    // ts_dzl of the picker's scratch rows
    PriceRule priceRule = PriceRule::PurchasePrice;
    PickerGoods pickerGoods = PickerGoods::Enabled;
    QString pickerOrder = QStringLiteral("g.g_cgpl desc, g.id"); // over jxc_goods g
    // Whether the line dialog lets the user type the price; a setting
    // makes it depend on that setting (sales returns: cs_xgdj).
    bool priceEditable = true;
    bool (Settings::*priceEditableSetting)() const = nullptr;
    bool entryExcludesDiscountGoods = false;      // entry amounts leave out "00000000"
    bool correctionExcludesDiscountGoods = false; // pending recomputation leaves it out
    bool correctionResetsPaid = false;            // the paid amount follows the new total
    bool entryDeleteAllOfGoods = false;           // deleting an entry line deletes its goods' lines
    bool entryLinesOfOperator = false;            // the entry grid shows only the operator's own lines

    // The pending list: newest first, or oldest first and only documents with lines.
    bool pendingOldestFirst = false;
    bool pendingNeedsLines = false;

    // Posting.
    QString ledgerFlag;        // gl_flag
    int ledgerSign = 1;        // gl_sl = sign × quantity
    int stockDirection = 1;    // posting: g_kc += direction × quantity
    bool countSetsStock = false; // stock counts: g_kc := counted quantity
    bool updatesAverage = false; // purchase receipts: g_pjjj, g_scjj
    bool setsGoodsSupplier = false; // purchases: the goods' ghs_sn := supplier
    QString counterColumn;     // g_cgpl / g_xspl / g_jgpl
    bool counterUndoneOnUnpost = false;
    ProfitRule profit = ProfitRule::None; // gl_lr, at the average cost before this document
    bool ledgerCopiesLineExtras = false; // t_ph, g_xlh into the ledger row

    // Account ledger ("" = the kind writes none).
    QString accountType;       // "ghs" / "kh"
    QString accountDjtxt;      // batch posting
    QString accountDjtxtDialog; // the posting dialog
    bool hasPostingDialog = false;
    int dialogNoteLimit = 0;   // the dialog note is cut to this many characters (0: not cut)
    bool dialogNoteShortForm = false; // the dialog note is cleaned with the short form
    bool dialogHandlerFromHeader = false; // the dialog's ledger row takes the header's u_sn

    // Texts. Log templates take %1 = number, %2 = line count.
    QString noLinesText;
    QString noPartnerText;
    QString logSave, logPost, logPostDialog, logUnpost;

    DocumentHooks hooks;

    // The header columns follow one pattern per table: prefix + "status",
    // "checker", "chkrq", "note", the date prefix + dateName; likewise the
    // line values prefix + "dj", "sl", "zje".
    void setHeader(const QString &table, const QString &prefix, const QString &dateName);
    void setLines(const QString &table, const QString &prefix);
    // Both return headers (jxc_thd, jxc_xsthd): amounts in th_yfje/th_sfje,
    // stored negative, always settled into the account (th_jsfs 1, th_qk 0).
    void setReturnAmounts();
    // Prefix (also the CLI name, in lower case), caption and permission gate.
    void setIdentity(const QString &prefix, const QString &windowCaption, const QString &column, int entry,
                     int pending, const QString &refusal);
    // The log templates; the posting dialog logs like batch posting unless given.
    void setLogTexts(const QString &save, const QString &post, const QString &unpost,
                     const QString &postDialog = QString());

    bool hasAccount() const { return !accountType.isEmpty(); }
    bool importable() const { return importLayout != ImportLayout::None; }
    bool issuesKits() const { return !kitIssueNote.isEmpty(); }
    bool hasListPrint() const { return !listPrint.payableTotal.isEmpty(); }
    QString partnerTable() const;
    QString partnerCodeColumn() const;
    QString partnerNameColumn() const;
};

// The table of kinds. The subsystems that own the kinds hand them in once at
// start (registerAllKinds(), src/RegisterAllKinds.h); a kind keeps the place
// of its registration. Registering a kind whose prefix or command-line name
// is taken already throws std::logic_error.
void registerDocumentKind(DocumentKind kind);
// Every registered kind, in menu order: CJ, CT, XS, XT, SC, ST, LY, LT, PD.
// Throws std::logic_error when none is registered yet (a program that forgot
// registerAllKinds() fails at once instead of finding no kind).
const QList<const DocumentKind *> &documentKinds();
// The kind by its prefix ("CJ") or CLI name ("cj"); nullptr when unknown.
const DocumentKind *findDocumentKind(const QString &codeOrName);
// The kind a document number belongs to, by its first two characters.
const DocumentKind *documentKindOfNumber(const QString &number);
