#pragma once

#include "core/Decimal.h"

#include <QString>
#include <memory>

struct Context;

// What the goods entry and modification windows send.
struct GoodsInput
{
    int classCid = 0;        // gc_cid of the chosen class (0: none chosen)
    QString code;            // g_sn; ignored by modify, the code never changes
    QString name;
    QString spec;            // gg_name
    QString unit;            // dw_name, one of jxc_dw
    QString color;           // color_name, one of jxc_color (or empty)
    QString shelf;           // hj_name, one of jxc_hjxx (or empty)
    Decimal priceIn;         // g_jj
    Decimal priceOut;        // g_sj
    Decimal minStock;        // g_zdkc: a whole number from 0 to 999999
    Decimal opening;         // opening stock; on modify only while openingEditable()
    QString maker;           // g_sccs
    QString note;            // g_bz
    bool kit = false;        // g_tssp
    QString barcode;         // g_sptm "条形码" (GoodsBarcode.h checks it)
};

// A goods as the modification window loads it.
struct GoodsRecord
{
    int id = 0;
    QString className;       // gc_name
    QString classCode;       // gc_sn
    QString initials;        // g_jm
    bool disabled = false;   // g_jy
    Decimal stock;           // g_kc
    GoodsInput input;
};

namespace GoodsEditor {

inline const QString discountGoodsCode = QStringLiteral("00000000");

// The code the entry window proposes for a class: the next code of the class
// when automatic codes (cs_spbh) are on, else empty.
QString suggestCode(Context &ctx, int classCid);

// Saves a new goods: the goods row, the operator's pending kit components
// (kept when it is a kit, discarded otherwise) and its opening stock row "qc",
// also for an opening stock of 0 and also when no supplier is enabled (the
// row then names no supplier). Every check, the code's uniqueness included
// (without regard to letter case), runs inside the write. Returns the code.
QString create(Context &ctx, const GoodsInput &input);

// Creates many goods one after another, each exactly as `create` would (same
// checks, same rows, a refused goods writes nothing), with its statements
// prepared once. It remembers the operator's right, the default supplier,
// the classes and that the pending kit rows are gone: keep it inside one
// transaction of the caller, so that nothing else changes them meanwhile.
class Batch
{
public:
    // `zeroOpeningRow` false: a goods without opening stock gets no opening
    // row (the goods import, whose goods never have any).
    explicit Batch(Context &ctx, bool zeroOpeningRow = true);
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    QString create(const GoodsInput &input);

    struct State;

private:
    std::unique_ptr<State> d;
    bool m_zeroOpeningRow = true;
};

// The goods with that code (letter case aside); id 0 when there is none.
GoodsRecord load(Context &ctx, const QString &code);

// True while the goods has no stock-ledger row of a document: only then may
// its opening stock (and with it the opening row) change.
bool openingEditable(Context &ctx, const QString &code);

// Saves the modification window. Dropping the kit mark removes the components.
void modify(Context &ctx, const QString &code, const GoodsInput &input);

// Deletes a goods without business, with its opening row, kit components and
// photo. Refused like business while a pending document (or one still being
// entered) lists it or a kit has it as a component: the document would
// otherwise post against the next goods that receives the code.
// The caller asks "您确定要删除该商品信息吗！" first.
void remove(Context &ctx, const QString &code);
// The refusal of `remove`, for the window to give before it asks its question
// ("" when the goods may go; remove checks again inside its write).
QString removeRefusal(Context &ctx, const QString &code);

// "禁用(&U)": sets or clears the disabled mark.
void setDisabled(Context &ctx, const QString &code, bool disabled);

// "简码修改": stores the initials trimmed, in upper case and cleaned.
void setInitials(Context &ctx, const QString &code, const QString &initials);

} // namespace GoodsEditor
