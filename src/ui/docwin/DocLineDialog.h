#pragma once

#include "core/Decimal.h"

#include <QDialog>
#include <optional>

class NumberEdit;
class QLabel;
class DocViewGrid;
struct Context;
struct DocumentKind;

// The line dialog (TF_Cgjh_Sele and its kinds): one goods with its data and
// purchase or sales history, its quantity and price, and for sales the
// discount rate with the discounted price and the total worked out as the
// clerk types. Where "确定(F5)" writes depends on the mode it was opened in.
class DocLineDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode {
        EntryNew,     // "cgjh_new": a new line of the entry document
        EntryLine,    // "cgjh": an entry line
        PickerAdd,    // "cgjh_add": a new chosen row of the goods picker
        PickerRow,    // "cgjh_modi": a chosen row
        PendingLine,  // "cgjh_modish": a line of a pending document
    };

    struct Target
    {
        Mode mode = Mode::PickerAdd;
        QString goods;
        QString number;      // EntryNew: the reserved number
        qint64 id = 0;       // the line or chosen row being changed
        QString partner;     // PickerAdd: the window's partner
        // The row's own values when changing one; left out, the dialog reads
        // them from the row itself.
        std::optional<Decimal> price;
        std::optional<Decimal> quantity;
        std::optional<Decimal> rate;
        // PickerAdd of a goods just created in the picker: the picker's own
        // stock test does not apply to it.
        bool newGoods = false;
    };

    DocLineDialog(Context &ctx, const DocumentKind &kind, const Target &target, QWidget *parent = nullptr);

    // "修改" on a grid of document lines (the entry lines, a pending
    // document's lines): the dialog for the grid's current line with the
    // grid's id, goods, price and quantity. False when no line is current.
    static bool changeCurrentLine(Context &ctx, const DocumentKind &kind, Mode mode, const DocViewGrid *grid,
                                  QWidget *parent);

    NumberEdit *quantityEdit() const { return m_quantity; }
    NumberEdit *priceEdit() const { return m_price; }
    // Sales only ("打折率："); nullptr for the other kinds.
    NumberEdit *rateEdit() const { return m_rate; }
    // "1为不打折,0.8为打8折", shown once the rate field has had the focus.
    QLabel *rateHint() const { return m_rateHint; }
    // "折后单价：" and "总计：" as shown; nullptr for kinds without a rate.
    QLabel *discountedLabel() const { return m_discounted; }
    QLabel *totalLabel() const { return m_total; }
    // The purchase or sales history; nullptr for kinds without one.
    DocViewGrid *historyGrid() const { return m_history; }
    // "确定(F5)": writes and closes, or says why not and stays open.
    void confirm();

private:
    void recompute();

    Context &m_ctx;
    const DocumentKind &m_kind;
    Target m_target;
    NumberEdit *m_quantity;
    NumberEdit *m_price;
    NumberEdit *m_rate = nullptr;
    QLabel *m_rateHint = nullptr;
    QLabel *m_discounted = nullptr;
    QLabel *m_total = nullptr;
    DocViewGrid *m_history = nullptr;
    Decimal m_shownStock; // "当前库存：" as the dialog opened with it
};
