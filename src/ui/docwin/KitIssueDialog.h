#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class DocViewGrid;
class NumberEdit;
struct Context;
struct DocumentKind;

// The kit issue of a sales entry document: the kit dialog, the component
// stock question, then the entry lines replaced by the components.
// True when lines were written; *note gets the note text to show.
bool issueKit(Context &ctx, const DocumentKind &kind, const QString &number,
              QString *note, QWidget *parent);

// The kit dialog (TF_Spxs_Clsele, "商品套料选择"): the enabled kits, the
// components of the chosen one and how many sets go out. "确定(F5)" (or a
// double-click on a kit) issues them into the entry document `number`;
// the dialog closes when the issue is done or the stock question is
// answered No, and stays open on a refusal.
class KitIssueDialog : public QDialog
{
    Q_OBJECT
public:
    KitIssueDialog(Context &ctx, const DocumentKind &kind, const QString &number, QWidget *parent = nullptr);

    QLineEdit *searchEdit() const { return m_search; }
    DocViewGrid *kitGrid() const { return m_kits; }
    DocViewGrid *partGrid() const { return m_parts; }
    NumberEdit *setsEdit() const { return m_sets; }
    // The chosen kit's code; empty when the list is empty.
    QString chosenKit() const { return m_kit; }

    void confirm();
    // Whether the last confirm wrote the components, and the note it gave.
    bool issued() const { return m_issued; }
    QString note() const { return m_note; }

private:
    void reloadKits();
    void choose(int row);

    Context &m_ctx;
    const DocumentKind &m_kind;
    QString m_number;
    QLineEdit *m_search;
    DocViewGrid *m_kits;
    DocViewGrid *m_parts;
    NumberEdit *m_sets;
    QLabel *m_kitName;
    QLabel *m_kitCode;
    QString m_kit;
    bool m_issued = false;
    QString m_note;
};
