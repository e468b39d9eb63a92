#pragma once

#include "core/Decimal.h"

#include <QDialog>

struct Context;
class NumberEdit;
class QLabel;

// "添加配料" / "修改配料": one component of a kit with its quantity per kit.
class TF_Spxxgl_Sele : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Spxxgl_Sele(Context &ctx, QWidget *parent = nullptr);

    // Add mode for the component goods under the kit code; false when the
    // goods cannot be read.
    bool setAdding(const QString &kitCode, const QString &componentCode);
    // Change mode for a component row.
    bool setChanging(int rowId, const QString &componentCode, Decimal quantity);

    NumberEdit *quantityEdit() const { return m_quantity; }
    // "确定(F5)": true when the row was written.
    bool confirm();

private:
    bool showGoods(const QString &code);

    Context &m_ctx;
    QLabel *m_code, *m_name, *m_spec, *m_unit, *m_colour, *m_maker, *m_stock, *m_note;
    NumberEdit *m_quantity;
    QString m_kitCode;
    QString m_componentCode;
    int m_rowId = 0;
};
