#pragma once

#include "accounts/AccountEntries.h"
#include "masterdata/PartnerKind.h"

#include <QFrame>

struct Context;
class DataGrid;
class QStandardItemModel;

// The partner panel of the account windows: the suppliers or customers that
// are not disabled, filtered while the user types in the window's partner
// field, with "确定(F5)" and "退出(Esc)". Confirming hands the chosen partner
// to the window.
class AccountPartnerPanel : public QFrame
{
    Q_OBJECT
public:
    AccountPartnerPanel(PartnerKind kind, QWidget *parent = nullptr);

    // Reads the partners again (the window's opening routine); throws Refusal/DbError.
    void load(Context &ctx);
    // Keeps the partners whose name, initials or code contains the key.
    void filter(const QString &key);
    // Hands the current partner over (chosen) and hides the panel; nothing
    // happens without one.
    void confirm();

    DataGrid *grid() const { return m_grid; }
    // Code and name of the shown partner in row `row` of the unfiltered list.
    AccountEntries::PanelPartner partner(int row) const { return m_partners.value(row); }

signals:
    void chosen(const QString &code, const QString &name);

private:
    PartnerKind m_kind;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    QList<AccountEntries::PanelPartner> m_partners;
};
