/*
 * Declares the settings dialog, which refills its controls when it is shown and closes itself only
 * after save() has succeeded.
 */
#pragma once

#include <QDialog>

struct Context;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// "系统设置": the company data and the parameters the user may change.
class TF_Xtcs : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Xtcs(Context &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    // Held by reference: the Context must outlive the dialog.
    Context &m_ctx;
    QTabWidget *m_tabs;
    QLineEdit *m_name;
    QLineEdit *m_shortName;
    QLineEdit *m_tele;
    QLineEdit *m_address;
    QSpinBox *m_moneyDecimals;
    QSpinBox *m_quantityDecimals;
    QCheckBox *m_ct;
    QCheckBox *m_xt;
    QCheckBox *m_xgdj;
    QCheckBox *m_kc;
    QCheckBox *m_spbh;
    QCheckBox *m_tx;
    QCheckBox *m_mryt;
    QCheckBox *m_barcode;     // cs_barcode
    QCheckBox *m_barunique;   // cs_barunique
};
