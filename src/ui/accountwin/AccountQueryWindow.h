#pragma once

#include "masterdata/PartnerKind.h"

#include <QDialog>

struct Context;
class DataGrid;
class DateRangeBar;
class AccountPartnerPanel;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// What the account windows share: "查询日期：" from and to with the
// quick-date menu, the partner field with its panel, "查询(F2)", and the keys
// (with the panel shown Esc hides it and F5 confirms; otherwise F2 searches
// and Esc closes). The window's opening routine runs each time it is shown.
class AccountQueryWindow : public QDialog
{
    Q_OBJECT
public:
    DateRangeBar *dates() const { return m_dates; }
    QLineEdit *partnerEdit() const { return m_partnerEdit; }
    AccountPartnerPanel *panel() const { return m_panel; }
    // The partner last confirmed in the panel ("" when none).
    QString currentPartner() const { return m_partnerCode; }

    // "查询(F2)".
    void search();
    // Confirms a partner as the panel does: its name into the field, its code
    // current, the panel hidden, then a search.
    void choosePartner(const QString &code, const QString &name);

    void reject() override;

protected:
    AccountQueryWindow(Context &ctx, PartnerKind kind, QWidget *parent);

    // The layout under the query bar and the panel, for the grids.
    QVBoxLayout *body() const { return m_body; }
    // The row above the query bar, for the window's buttons.
    QHBoxLayout *toolRow() const { return m_toolRow; }

    // Runs the window's query. `partnerCode` is empty for every partner;
    // `nothing` is set when the field names a partner that was never
    // confirmed, which no row can match.
    virtual void runSearch(const QString &partnerCode, bool nothing) = 0;
    // Extra steps of the opening routine before its search.
    virtual void opening() {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Context &m_ctx;
    PartnerKind m_kind;

    // Columns as wide as their contents, the last one filling the rest.
    static void fitColumns(DataGrid *grid);

private:
    void openPanel();

    DateRangeBar *m_dates;
    QLineEdit *m_partnerEdit;
    QToolButton *m_partnerButton;
    QPushButton *m_searchButton;
    AccountPartnerPanel *m_panel;
    QVBoxLayout *m_body;
    QHBoxLayout *m_toolRow;
    QString m_partnerCode;
};
