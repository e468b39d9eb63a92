/*
 * Asks how many barcode labels to print per goods: a typed number or the stock quantity. The two
 * radio buttons hold the choice and the spin box the number; signal handlers and key handling keep
 * them in step, so that typing a number also selects the typed choice. After the dialog is
 * accepted, the caller reads the answer from count().
 */
#include "TF_Spxxgl_Tmbq.h"

#include "ui/settings/DialogButtons.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Spxxgl_Tmbq::TF_Spxxgl_Tmbq(QWidget *parent)
    : QDialog(parent), m_typed(new QRadioButton(u"每个商品打印(&N)"_s)),
      m_stock(new QRadioButton(u"按库存数量打印(&K)"_s)), m_count(new QSpinBox)
{
    setObjectName(u"TF_Spxxgl_Tmbq"_s);
    setWindowTitle(u"条码标签"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_typed->setObjectName(u"rb_Typed"_s);
    m_stock->setObjectName(u"rb_Stock"_s);
    m_count->setObjectName(u"ed_Count"_s);
    // The lower bound of 1 means a typed answer is never zero labels.
    m_count->setRange(1, 9999);
    m_count->setValue(1);
    m_typed->setChecked(true);

    auto *group = new QGroupBox(u"标签数量"_s);
    auto *grid = new QGridLayout(group);
    grid->addWidget(m_typed, 0, 0);
    grid->addWidget(m_count, 0, 1);
    grid->addWidget(new QLabel(u"张"_s), 0, 2);
    grid->addWidget(m_stock, 1, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(made[1], &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // The count is typed over what the field shows; typing it chooses it.
    connect(m_count, &QSpinBox::valueChanged, this, [this] { m_typed->setChecked(true); });
    // Alt+N and Alt+K choose at once (the click of a mnemonic comes a moment later).
    connect(m_typed, &QRadioButton::pressed, this, [this] { m_typed->setChecked(true); });
    connect(m_stock, &QRadioButton::pressed, this, [this] { m_stock->setChecked(true); });
    // Choosing the typed count moves the focus to the number and selects it. The focus test
    // protects typing in progress: if the clerk types 12 in the field while stock is chosen,
    // selecting all after the 1 would let the 2 replace it.
    connect(m_typed, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_count->hasFocus()) {
            m_count->setFocus();
            m_count->selectAll();
        }
    });
    setMinimumWidth(300);
}

void TF_Spxxgl_Tmbq::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_count->setFocus(Qt::ActiveWindowFocusReason);
    m_count->selectAll();
}

std::optional<int> TF_Spxxgl_Tmbq::count() const
{
    // No value tells the caller to take the number from each goods's stock.
    if (m_stock->isChecked())
        return std::nullopt;
    return m_count->value();
}

void TF_Spxxgl_Tmbq::keyPressEvent(QKeyEvent *event)
{
    // Enter prints whatever field holds the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Text that is not yet a valid number, such as an emptied field, is settled to a value in
        // range before count() is read.
        m_count->interpretText();
        accept();
        return;
    }
    // A digit typed elsewhere (on a choice) starts a new count.
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9 && !m_count->hasFocus()) {
        // Set directly because valueChanged stays silent when the digit equals the present value,
        // as with 1 typed over 1.
        m_typed->setChecked(true);
        m_count->setFocus(Qt::OtherFocusReason);
        m_count->selectAll();
        // The key is sent on to the field, where it replaces the selected text: with 1 shown,
        // pressing 5 gives 5, and a following 0 goes straight to the field and gives 50.
        QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(m_count, &again);
        return;
    }
    QDialog::keyPressEvent(event);
}
