/*
 * Edits the name and note of an account set, for a new set or an existing one. A common base lays
 * out the two fields and maps refusals to them; the add dialog inserts fields for the set's place,
 * and the modify dialog works on a record given to it beforehand. In both, fill() prepares the
 * fields and store() writes them through the maintenance functions.
 */
#include "TF_Ztgl_Edit.h"

#include "SetPlaceFields.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/Schema.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The name field is created here but handed to the base, which keeps it as m_name; the layout
// below gives both fields their parent.
AccountSetDialog::AccountSetDialog(Context &ctx, const QString &caption, QWidget *parent)
    : RecordDialog(ctx, caption, new QLineEdit, parent), m_note(new QLineEdit)
{
    m_name->setMaxLength(32);
    m_note->setObjectName(u"edt_Note"_s);
    m_note->setMaxLength(32);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(20, 18, 20, 12);
    form->setVerticalSpacing(12);
    form->addRow(u"帐套名称："_s, m_name);
    form->addRow(u"帐套备注："_s, m_note);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(okCancelButtons());
    resize(380, 170);
}

FaultField AccountSetDialog::faultField() const
{
    return faultByField({{RefusalField::Name, m_name}, {RefusalField::Note, m_note}});
}

TF_Ztgl_Add::TF_Ztgl_Add(Context &ctx, QWidget *parent)
    : AccountSetDialog(ctx, u"建立新帐套"_s, parent), m_place(new SetPlaceFields(this))
{
    setObjectName(u"TF_Ztgl_Add"_s);
    // Below the name and the note, in the order the keys go through them.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_place);
    // Chains the tab order one link at a time. With focusable fields a and b the result is note,
    // a, b, OK; widgets that Tab does not reach, such as labels, are skipped.
    QWidget *last = m_note;
    for (QWidget *w : m_place->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus) {
            setTabOrder(last, w);
            last = w;
        }
    // Without this last link the OK button would keep its earlier place in the order, ahead of the
    // inserted fields.
    if (auto *ok = findChild<QPushButton *>(u"btn_Ok"_s))
        setTabOrder(last, ok);
    resize(380, 360);
}

void TF_Ztgl_Add::fill()
{
    m_name->clear();
    m_note->clear();
    m_place->clear();
}

FaultField TF_Ztgl_Add::faultField() const
{
    // The list type is spelled out because a bare brace list cannot be the left operand of +.
    return faultByField(QList<QPair<QString, QWidget *>>{{RefusalField::Name, m_name}, {RefusalField::Note, m_note}}
                        + m_place->faultFields());
}

void TF_Ztgl_Add::store()
{
    // The place fields decide between a set on a server and one in a file. Either way the result
    // is kept in m_added.
    if (m_place->onServer())
        m_added = addServerAccountSet(m_ctx, m_name->text(), m_note->text(), m_place->address());
    else
        m_added = addAccountSet(m_ctx, m_name->text(), m_note->text());
}

TF_Ztgl_Modi::TF_Ztgl_Modi(Context &ctx, QWidget *parent) : AccountSetDialog(ctx, u"修改帐套"_s, parent)
{
    setObjectName(u"TF_Ztgl_Modi"_s);
}

void TF_Ztgl_Modi::fill()
{
    m_name->setText(m_row.name);
    m_note->setText(m_row.note);
    const bool builtIn = m_row.number == QLatin1String(BuiltInAccountSet::number);
    // Set in both directions, since the same dialog may show an ordinary set after the built-in
    // one and must then enable the fields again.
    m_name->setEnabled(!builtIn);
    m_note->setEnabled(!builtIn);
}

// The number identifies the set and does not change; only the name and note are taken from the
// fields.
void TF_Ztgl_Modi::store()
{
    // The built-in set keeps its name and note; confirming changes nothing.
    if (m_row.number == QLatin1String(BuiltInAccountSet::number))
        repairDefaultAccountSet(m_ctx.db);
    else
        modifyAccountSet(m_ctx, m_row.number, m_name->text(), m_note->text());
}
