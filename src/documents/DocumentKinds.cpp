/*
 * Holds the table of document kinds and the helpers that fill in a DocumentKind. A subsystem
 * builds a kind with the set... methods and hands it to registerDocumentKind, which stores it and
 * announces its tables to PendingUse. Lookups by prefix, command-line name or document number then
 * return pointers into that one shared table, so callers never own a kind.
 */
#include "DocumentKind.h"

#include "core/Errors.h"
#include "masterdata/PendingUse.h"

#include <deque>
#include <stdexcept>

namespace {

// A deque keeps every registered kind where it is, so the pointers handed
// out stay valid while later kinds are added.
struct KindTable
{
    // Owns the kinds; pointers refers into it in the same order, so entries must not be erased or
    // moved.
    std::deque<DocumentKind> kinds;
    QList<const DocumentKind *> pointers;
};

// The function-local static is built on first use, so registration does not depend on the
// initialization order of other source files.
KindTable &table()
{
    static KindTable t;
    return t;
}

} // namespace

void registerDocumentKind(DocumentKind kind)
{
    // Uses the table directly, since documentKinds() throws while it is empty and the first
    // registration would fail.
    KindTable &t = table();
    for (const DocumentKind *k : std::as_const(t.pointers))
        if (k->code.compare(kind.code, Qt::CaseInsensitive) == 0
            || k->cliName.compare(kind.cliName, Qt::CaseInsensitive) == 0)
            throw std::logic_error("document kind registered twice: " + kind.code.toStdString());
    // The pending-use checks of the records read the kind's tables.
    PendingUse::DocumentTables tables{kind.headerTable, kind.lineTable, kind.statusColumn, kind.partnerColumn, {}};
    // Departments and kinds without a partner keep the value-initialized partner field.
    if (kind.partner == DocPartner::Supplier)
        tables.partner = PartnerKind::Supplier;
    else if (kind.partner == DocPartner::Customer)
        tables.partner = PartnerKind::Customer;
    // The kind is moved from here, so tables had to be filled and the duplicate test done before
    // this line.
    t.kinds.push_back(std::move(kind));
    t.pointers.append(&t.kinds.back());
    PendingUse::registerDocumentTables(tables);
}

// The text is captured by value because the returned check outlives this call. An empty list means
// there is nothing for the user to confirm.
LineCheck refuseZeroQuantity(const QString &text)
{
    return [text](Context &, const GoodsRow &, const LineValues &line) {
        if (line.quantity.isZero())
            throw Refusal(text, RefusalField::Quantity);
        return QStringList();
    };
}

LineCheck refuseZeroOrNegativeQuantity(const QString &zeroText)
{
    return [zeroText](Context &, const GoodsRow &, const LineValues &line) {
        if (line.quantity.isZero())
            throw Refusal(zeroText, RefusalField::Quantity);
        if (line.quantity < 0)
            throw Refusal(QStringLiteral("数量不能为负数！"), RefusalField::Quantity);
        return QStringList();
    };
}

// With the prefix "j_" this yields j_status, j_checker, j_chkrq and j_note; only the date column's
// ending varies by table.
void DocumentKind::setHeader(const QString &table, const QString &prefix, const QString &dateName)
{
    headerTable = table;
    dateColumn = prefix + dateName;
    statusColumn = prefix + QStringLiteral("status");
    checkerColumn = prefix + QStringLiteral("checker");
    checkDateColumn = prefix + QStringLiteral("chkrq");
    noteColumn = prefix + QStringLiteral("note");
}

void DocumentKind::setLines(const QString &table, const QString &prefix)
{
    lineTable = table;
    priceColumn = prefix + QStringLiteral("dj");
    quantityColumn = prefix + QStringLiteral("sl");
    amountColumn = prefix + QStringLiteral("zje");
}

// Replaces the whole fixedHeaderValues list, so further fixed values have to be added after this
// call. settlementChoice must stay false with it, because save would otherwise write th_jsfs
// twice.
void DocumentKind::setReturnAmounts()
{
    payableColumn = QStringLiteral("th_yfje");
    paidColumn = QStringLiteral("th_sfje");
    settlementColumn = QStringLiteral("th_jsfs");
    fixedHeaderValues = {{QStringLiteral("th_qk"), 0}, {QStringLiteral("th_jsfs"), 1}};
    amountSign = -1;
}

void DocumentKind::setIdentity(const QString &prefix, const QString &windowCaption, const QString &column,
                               int entry, int pending, const QString &refusal)
{
    // The code has to be two characters long for documentKindOfNumber to find the kind by it.
    code = prefix;
    cliName = prefix.toLower();
    caption = windowCaption;
    rightColumn = column;
    entryRight = entry;
    pendingRight = pending;
    rightText = refusal;
}

void DocumentKind::setLogTexts(const QString &save, const QString &post, const QString &unpost,
                               const QString &postDialog)
{
    logSave = save;
    logPost = post;
    logPostDialog = postDialog.isEmpty() ? post : postDialog;
    logUnpost = unpost;
}

// This switch and the two below must stay in step: their results are combined into one query, and
// a new partner type needs a case in each. None gives an empty string.
QString DocumentKind::partnerTable() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("jxc_ghsxx");
    case DocPartner::Customer: return QStringLiteral("jxc_khxx");
    case DocPartner::Department: return QStringLiteral("jxc_dept");
    case DocPartner::None: break;
    }
    return QString();
}

QString DocumentKind::partnerCodeColumn() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("ghs_sn");
    case DocPartner::Customer: return QStringLiteral("kh_sn");
    case DocPartner::Department: return QStringLiteral("de_sn");
    case DocPartner::None: break;
    }
    return QString();
}

QString DocumentKind::partnerNameColumn() const
{
    switch (partner) {
    case DocPartner::Supplier: return QStringLiteral("ghs_name");
    case DocPartner::Customer: return QStringLiteral("kh_name");
    case DocPartner::Department: return QStringLiteral("de_name");
    case DocPartner::None: break;
    }
    return QString();
}

// An empty table is a programming error, not an empty result, and the lookups below pass the
// exception on.
const QList<const DocumentKind *> &documentKinds()
{
    const KindTable &t = table();
    if (t.pointers.isEmpty())
        throw std::logic_error("no document kind registered: registerAllKinds() was not called");
    return t.pointers;
}

const DocumentKind *findDocumentKind(const QString &codeOrName)
{
    for (const DocumentKind *k : documentKinds())
        if (k->code.compare(codeOrName, Qt::CaseInsensitive) == 0
            || k->cliName.compare(codeOrName, Qt::CaseInsensitive) == 0)
            return k;
    return nullptr;
}

// "CJ0001" is looked up as "CJ", in either letter case. A number shorter than two characters gives
// nullptr without consulting the table.
const DocumentKind *documentKindOfNumber(const QString &number)
{
    return number.size() < 2 ? nullptr : findDocumentKind(number.left(2));
}
