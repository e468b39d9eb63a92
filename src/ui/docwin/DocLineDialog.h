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
// purchase history, its quantity and price. Where "确定(F5)" writes depends
// on the mode it was opened in.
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
        std::optional<Decimal> price;    // the row's own values when changing one
        std::optional<Decimal> quantity;
    };

    DocLineDialog(Context &ctx, const DocumentKind &kind, const Target &target, QWidget *parent = nullptr);

    NumberEdit *quantityEdit() const { return m_quantity; }
    NumberEdit *priceEdit() const { return m_price; }
    // "确定(F5)": writes and closes, or says why not and stays open.
    void confirm();

private:
    Context &m_ctx;
    const DocumentKind &m_kind;
    Target m_target;
    NumberEdit *m_quantity;
    NumberEdit *m_price;
};
