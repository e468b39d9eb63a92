/*
 * Builds the add, change and search dialogs for suppliers and customers, which share one layout
 * and differ by kind in captions and in the type dictionary they use. Values enter the widgets
 * through showValues() and leave through input(); fill() and store() connect these two to
 * PartnerBook. The type and region lists are read again at every fill and after a dictionary
 * window closes, and the opener tag decides whether that window hands a name back. The search
 * dialogs never touch the database and only keep the trimmed texts for their caller.
 */
#include "PartnerDialogs.h"

#include "core/Errors.h"

#include "PartnerDictionaryWindows.h"

#include "core/Context.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/WindowPlacement.h"
#include "ui/settings/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool isSupplier(PartnerKind kind)
{
    return kind == PartnerKind::Supplier;
}

// A drop-down with the button that opens its dictionary window.
QWidget *withButton(QComboBox *combo, QToolButton *button)
{
    // The box starts without a parent. The row layout makes the two widgets its children, and the
    // box itself gets an owner only when the caller puts it into a layout that belongs to a
    // window.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(combo, 1);
    row->addWidget(button);
    return box;
}

// The note field keeps to its 255 characters however the text arrives.
void limitNote(QPlainTextEdit *note)
{
    // QPlainTextEdit has no maximum length of its own, so typing, pasting and setPlainText() are
    // all caught here. The cut is made at the end of the whole text: pasting 10 characters at the
    // start of a 250-character note drops the last 5 of the old text, not of the paste.
    QObject::connect(note, &QPlainTextEdit::textChanged, note, [note] {
        const QString text = note->toPlainText();
        if (text.size() <= 255)
            return;
        // Keeps the shortened text from raising textChanged again from inside this handler.
        // setPlainText() moves the cursor to the start, hence the move to the end afterwards.
        const QSignalBlocker block(note);
        note->setPlainText(text.left(255));
        note->moveCursor(QTextCursor::End);
    });
}

} // namespace

// Only the kind and the add flag shape the dialog here; the fields stay blank until fill() runs.
// The flag picks the title, the hint line and the second half of the opener tag.
PartnerDialog::PartnerDialog(Context &ctx, PartnerKind kind, bool adding, QWidget *parent)
    : RecordDialog(ctx,
                   isSupplier(kind) ? (adding ? u"添加供货商"_s : u"修改供货商"_s)
                                    : (adding ? u"增加客户"_s : u"修改客户"_s),
                   new QLineEdit, parent),
      m_kind(kind), m_adding(adding), m_type(new QComboBox), m_zone(new QComboBox), m_contact(new QLineEdit),
      m_tele(new QLineEdit), m_opening(new MoneyEdit), m_address(new QLineEdit), m_note(new QPlainTextEdit),
      m_default(new QCheckBox(isSupplier(kind) ? u"默认供货商"_s : u"默认客户"_s)), m_forbid(new QCheckBox(u"禁用"_s))
{
    const bool supplier = isSupplier(kind);
    m_name->setMaxLength(64);
    m_type->setObjectName(u"cmb_Type"_s);
    m_zone->setObjectName(u"cmb_Zone"_s);
    m_contact->setObjectName(u"edt_Lxr"_s);
    m_contact->setMaxLength(16);
    m_tele->setObjectName(u"edt_Tele"_s);
    m_tele->setMaxLength(32);
    m_opening->setObjectName(u"edt_Qcje"_s);
    m_opening->setLabel(supplier ? u"期初应付"_s : u"期初应收"_s);
    // The amount's own format puts the sign after the currency sign.
    const int decimals = qMax(2, m_ctx.settings.moneyDecimals);
    // At least two decimals are shown even if the setting is lower: a setting of 0 gives "0.00",
    // one of 4 gives "0.0000". arg() replaces both %1 marks, so the positive and the negative part
    // of the format get the same digits.
    const QString digits = u"0."_s + QString(decimals, u'0');
    m_opening->setFormat({decimals, 10, u"￥,%1;￥-,%1"_s.arg(digits)});
    m_address->setObjectName(u"edt_Address"_s);
    m_address->setMaxLength(64);
    m_note->setObjectName(u"edt_Note"_s);
    // Without this, Tab would put a tab character into the note instead of moving on to the next
    // field.
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(60);
    limitNote(m_note);
    m_default->setObjectName(u"chk_Default"_s);
    m_forbid->setObjectName(u"chk_Forbid"_s);

    auto *typeButton = new QToolButton;
    typeButton->setObjectName(u"btn_Type"_s);
    typeButton->setText(u"..."_s);
    // Keeps the button out of the Tab order, so the keyboard goes from field to field, and a click
    // leaves the focus where it was.
    typeButton->setFocusPolicy(Qt::NoFocus);
    connect(typeButton, &QToolButton::clicked, this, &PartnerDialog::openTypeWindow);
    auto *zoneButton = new QToolButton;
    zoneButton->setObjectName(u"btn_Zone"_s);
    zoneButton->setText(u"..."_s);
    zoneButton->setFocusPolicy(Qt::NoFocus);
    connect(zoneButton, &QToolButton::clicked, this, &PartnerDialog::openZoneWindow);

    // The grid has no parent yet. Its widgets become children of the dialog when the grid joins
    // the outer layout below, and from then on the dialog deletes them.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto label = [](const QString &text) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(supplier ? u"供货商名称："_s : u"客户名称："_s), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(label(supplier ? u"供货商类型："_s : u"客户类型："_s), 1, 0);
    grid->addWidget(withButton(m_type, typeButton), 1, 1);
    grid->addWidget(label(u"所属地区："_s), 1, 2);
    grid->addWidget(withButton(m_zone, zoneButton), 1, 3);
    grid->addWidget(label(u"联系人："_s), 2, 0);
    grid->addWidget(m_contact, 2, 1);
    grid->addWidget(label(u"联系电话："_s), 2, 2);
    grid->addWidget(m_tele, 2, 3);
    grid->addWidget(label(supplier ? u"期初应付："_s : u"期初应收："_s), 3, 0);
    grid->addWidget(m_opening, 3, 1);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_default);
    flags->addWidget(m_forbid);
    flags->addStretch();
    grid->addLayout(flags, 3, 3);
    grid->addWidget(label(u"联系地址："_s), 4, 0);
    grid->addWidget(m_address, 4, 1, 1, 3);
    auto *noteLabel = label(u"备        注："_s);
    noteLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(noteLabel, 5, 0);
    grid->addWidget(m_note, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(grid);
    if (adding) {
        auto *hint = new QLabel(supplier ? u"(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.)"_s
                                         : u"(期初应收:新增此客户时,此客户目前欠我方的货款金额.)"_s);
        hint->setObjectName(u"lbl_Hint"_s);
        hint->setWordWrap(true);
        layout->addWidget(hint);
    }
    layout->addLayout(okCancelButtons());
    setMinimumWidth(520);
}

// The result must be one of the four tags that servesTag() in the dictionary window knows,
// otherwise that window hands nothing back. A supplier being changed gives "ghsgl_modi", a
// customer being added "khgl_add".
QString PartnerDialog::openerTag() const
{
    return (isSupplier(m_kind) ? u"ghsgl_"_s : u"khgl_"_s) + (m_adding ? u"add"_s : u"modi"_s);
}

// Rebuilds the list as one blank entry, which stands for no choice, followed by the dictionary's
// names, and then selects the wanted one. If the read fails, the blank entry and the wanted name
// still remain, so the partner's value is not lost.
void PartnerDialog::refillCombo(QComboBox *combo, PartnerDictionaryKind kind, const QString &select)
{
    combo->clear();
    combo->addItem(QString());
    runGuarded(this, [&] {
        for (const PartnerDictionaryEntry &e : PartnerDictionary::entries(m_ctx, kind))
            combo->addItem(e.name);
    });
    // A stored name that the list no longer holds is still shown, so that
    // saving keeps what the partner carries until the user picks another.
    int at = combo->findText(select);
    // With the list "", "B", "C" and the stored name "A", "A" is appended as the fourth entry and
    // selected at index 3. An empty name adds nothing and ends on the blank entry at index 0.
    if (at < 0 && !select.isEmpty()) {
        combo->addItem(select);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

void PartnerDialog::openDictionary(QComboBox *combo, PartnerDictionaryKind kind)
{
    // exec() blocks until the window closes. The name has to be read before the window is deleted.
    // It is null when the window was left other than by its exit button, or had no current row;
    // the drop-down then keeps its present text, even if that entry was deleted or renamed in the
    // window.
    PartnerDictionaryWindow *window = newPartnerDictionaryWindow(m_ctx, kind, this);
    window->setOpenerTag(openerTag());
    window->exec();
    const QString handed = window->handedBack();
    window->setOpenerTag(QString());
    delete window;
    // The list may have changed either way; the handed-back name wins.
    refillCombo(combo, kind, handed.isNull() ? combo->currentText() : handed);
}

void PartnerDialog::openTypeWindow()
{
    // Types are kept apart for suppliers and customers, while both kinds share one region
    // dictionary.
    openDictionary(m_type, isSupplier(m_kind) ? PartnerDictionaryKind::SupplierType
                                              : PartnerDictionaryKind::CustomerType);
}

void PartnerDialog::openZoneWindow()
{
    openDictionary(m_zone, PartnerDictionaryKind::Zone);
}

// Ties a refused field to the widget that holds it. The opening amount and the two flags have no
// entry here.
FaultField PartnerDialog::faultField() const
{
    return faultByField({{RefusalField::Name, m_name},
                         {RefusalField::PartnerType, m_type},
                         {RefusalField::Zone, m_zone},
                         {RefusalField::Contact, m_contact},
                         {RefusalField::Tele, m_tele},
                         {RefusalField::Address, m_address},
                         {RefusalField::Note, m_note}});
}

// Hands the texts over as typed, without trimming. Type and region travel as names, not codes, and
// the blank entry gives an empty name.
PartnerInput PartnerDialog::input() const
{
    PartnerInput in;
    in.name = m_name->text();
    in.contact = m_contact->text();
    in.tele = m_tele->text();
    in.address = m_address->text();
    in.note = m_note->toPlainText();
    in.type = m_type->currentText();
    in.zone = m_zone->currentText();
    in.opening = m_opening->decimalValue();
    in.isDefault = m_default->isChecked();
    in.forbidden = m_forbid->isChecked();
    return in;
}

// The reverse of input(). The lists are refilled here rather than in the constructor, so a dialog
// that is filled again shows the dictionary as it is now.
void PartnerDialog::showValues(const PartnerInput &values, bool amountEditable)
{
    m_name->setText(values.name);
    m_contact->setText(values.contact);
    m_tele->setText(values.tele);
    m_address->setText(values.address);
    m_note->setPlainText(values.note);
    m_opening->setDecimalValue(values.opening);
    // A locked amount still holds the loaded value, so input() passes it back unchanged when the
    // other fields are saved.
    m_opening->setReadOnly(!amountEditable);
    m_opening->setEnabled(amountEditable);
    m_default->setChecked(values.isDefault);
    m_forbid->setChecked(values.forbidden);
    refillCombo(m_type, isSupplier(m_kind) ? PartnerDictionaryKind::SupplierType : PartnerDictionaryKind::CustomerType,
                values.type);
    refillCombo(m_zone, PartnerDictionaryKind::Zone, values.zone);
}

PartnerAddDialog::PartnerAddDialog(Context &ctx, PartnerKind kind, QWidget *parent)
    : PartnerDialog(ctx, kind, true, parent)
{
}

void PartnerAddDialog::fill()
{
    // Default values also wipe what an earlier use of the same dialog left in the fields, and the
    // empty type and region select the blank entries.
    showValues(PartnerInput{}, true);
}

void PartnerAddDialog::store()
{
    // m_added is set only if create() returns; when it throws, the assignment is not reached.
    m_added = PartnerBook::create(m_ctx, kind(), input());
}

PartnerModifyDialog::PartnerModifyDialog(Context &ctx, PartnerKind kind, QWidget *parent)
    : PartnerDialog(ctx, kind, false, parent)
{
}

// Needs setCode() first, since m_code picks the record. The business check is made at each fill,
// so the amount is locked as soon as a refilled dialog finds that the partner has business.
void PartnerModifyDialog::fill()
{
    const PartnerRecord record = PartnerBook::load(m_ctx, kind(), m_code);
    showValues(record.input, !PartnerBook::hasBusiness(m_ctx, kind(), m_code));
}

void PartnerModifyDialog::store()
{
    PartnerBook::modify(m_ctx, kind(), m_code, input());
}

// The four concrete add and change dialogs only fix the kind and set the object name; their
// behaviour lives in the base classes.
TF_Ghsgl_Add::TF_Ghsgl_Add(Context &ctx, QWidget *parent) : PartnerAddDialog(ctx, PartnerKind::Supplier, parent)
{
    setObjectName(u"TF_Ghsgl_Add"_s);
}

TF_Khgl_Add::TF_Khgl_Add(Context &ctx, QWidget *parent) : PartnerAddDialog(ctx, PartnerKind::Customer, parent)
{
    setObjectName(u"TF_Khgl_Add"_s);
}

TF_Ghsgl_Modi::TF_Ghsgl_Modi(Context &ctx, QWidget *parent)
    : PartnerModifyDialog(ctx, PartnerKind::Supplier, parent)
{
    setObjectName(u"TF_Ghsgl_Modi"_s);
}

TF_Khgl_Modi::TF_Khgl_Modi(Context &ctx, QWidget *parent)
    : PartnerModifyDialog(ctx, PartnerKind::Customer, parent)
{
    setObjectName(u"TF_Khgl_Modi"_s);
}

// ---- search ------------------------------------------------------------------

PartnerSearchDialog::PartnerSearchDialog(PartnerKind kind, QWidget *parent)
    : QDialog(parent), m_name(new QLineEdit), m_contact(new QLineEdit), m_tele(new QLineEdit), m_address(new QLineEdit)
{
    // The kind is used for the captions alone and is not stored, so the caller must know which
    // partners the keys are meant for.
    const bool supplier = isSupplier(kind);
    setWindowTitle(supplier ? u"供货商查找"_s : u"客户查找"_s);
    m_name->setObjectName(u"edt_Name"_s);
    m_contact->setObjectName(u"edt_Lxr"_s);
    m_tele->setObjectName(u"edt_Tele"_s);
    m_address->setObjectName(u"edt_Address"_s);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(16, 16, 16, 8);
    form->addRow(supplier ? u"供货商名称："_s : u"客户名称："_s, m_name);
    form->addRow(u"联系人："_s, m_contact);
    form->addRow(u"联系电话："_s, m_tele);
    form->addRow(u"联系地址："_s, m_address);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"取消(Esc)"_s, u"btn_Cancel"_s}});
    connect(made[0], &QPushButton::clicked, this, &PartnerSearchDialog::confirm);
    connect(made[1], &QPushButton::clicked, this, &PartnerSearchDialog::reject);
    // F5 and the OK button take the same path, so the keys are stored either way.
    bindKey(this, Qt::Key_F5, [this] { confirm(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    installEnterNavigation(this);
    setMinimumWidth(360);
}

// Each showing starts blank, but m_keys is left alone. After a cancel keys() still returns the
// texts of the last confirmed search, so the caller has to check the dialog's result first.
void PartnerSearchDialog::showEvent(QShowEvent *event)
{
    for (QLineEdit *e : {m_name, m_contact, m_tele, m_address})
        e->clear();
    m_name->setFocus();
    QDialog::showEvent(event);
    placeOverParent(this);
}

void PartnerSearchDialog::confirm()
{
    // The order must follow the members of PartnerSearchKeys. Trimming turns a field of blanks
    // into an empty one, so isEmpty() counts it as no condition.
    m_keys = {m_name->text().trimmed(), m_contact->text().trimmed(), m_tele->text().trimmed(),
              m_address->text().trimmed()};
    accept();
}

// The context is accepted but not used, because this dialog only collects texts.
TF_Ghsgl_Search::TF_Ghsgl_Search(Context &, QWidget *parent) : PartnerSearchDialog(PartnerKind::Supplier, parent)
{
    setObjectName(u"TF_Ghsgl_Search"_s);
}

TF_Khgl_Search::TF_Khgl_Search(Context &, QWidget *parent) : PartnerSearchDialog(PartnerKind::Customer, parent)
{
    setObjectName(u"TF_Khgl_Search"_s);
}

// Callers work with the base type and need not name the concrete class. The dialog belongs to the
// parent; without a parent the caller has to delete it.
PartnerAddDialog *newPartnerAddDialog(Context &ctx, PartnerKind kind, QWidget *parent)
{
    if (isSupplier(kind))
        return new TF_Ghsgl_Add(ctx, parent);
    return new TF_Khgl_Add(ctx, parent);
}

PartnerModifyDialog *newPartnerModifyDialog(Context &ctx, PartnerKind kind, QWidget *parent)
{
    if (isSupplier(kind))
        return new TF_Ghsgl_Modi(ctx, parent);
    return new TF_Khgl_Modi(ctx, parent);
}
