#pragma once

#include "masterdata/PartnerBook.h"
#include "masterdata/PartnerDictionary.h"
#include "ui/users/RecordDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class MoneyEdit;

// The new and modification windows of a supplier or customer: name, type and
// region (each with a button that opens its dictionary window and takes back
// what it hands over), contact, telephone, opening amount, address, note and
// the two flags.
class PartnerDialog : public RecordDialog
{
    Q_OBJECT
public:
    PartnerKind kind() const { return m_kind; }

    // The dictionary window behind a drop-down opens with this dialog's tag
    // ("ghsgl_add", "khgl_modi" …); the drop-down is filled again afterwards
    // and shows what the window handed back.
    void openTypeWindow();
    void openZoneWindow();

protected:
    PartnerDialog(Context &ctx, PartnerKind kind, bool adding, QWidget *parent);
    FaultField faultField() const override;

    PartnerInput input() const;
    void showValues(const PartnerInput &values, bool amountEditable);

private:
    void refillCombo(QComboBox *combo, PartnerDictionaryKind kind, const QString &select);
    void openDictionary(QComboBox *combo, PartnerDictionaryKind kind);
    QString openerTag() const;

    PartnerKind m_kind;
    bool m_adding;
    QComboBox *m_type;
    QComboBox *m_zone;
    QLineEdit *m_contact;
    QLineEdit *m_tele;
    MoneyEdit *m_opening;
    QLineEdit *m_address;
    QPlainTextEdit *m_note;
    QCheckBox *m_default;
    QCheckBox *m_forbid;
};

// "添加供货商" / "增加客户": opens empty with the amount 0.
class PartnerAddDialog : public PartnerDialog
{
    Q_OBJECT
protected:
    PartnerAddDialog(Context &ctx, PartnerKind kind, QWidget *parent);
    void fill() override;
    void store() override;
};

// "修改供货商" / "修改客户": opens on the partner set with setCode(); the
// amount can be changed only while the partner has no business.
class PartnerModifyDialog : public PartnerDialog
{
    Q_OBJECT
public:
    void setCode(const QString &code) { m_code = code; }
    QString code() const { return m_code; }

protected:
    PartnerModifyDialog(Context &ctx, PartnerKind kind, QWidget *parent);
    void fill() override;
    void store() override;

private:
    QString m_code;
};

class TF_Ghsgl_Add : public PartnerAddDialog
{
    Q_OBJECT
public:
    explicit TF_Ghsgl_Add(Context &ctx, QWidget *parent = nullptr);
};

class TF_Khgl_Add : public PartnerAddDialog
{
    Q_OBJECT
public:
    explicit TF_Khgl_Add(Context &ctx, QWidget *parent = nullptr);
};

class TF_Ghsgl_Modi : public PartnerModifyDialog
{
    Q_OBJECT
public:
    explicit TF_Ghsgl_Modi(Context &ctx, QWidget *parent = nullptr);
};

class TF_Khgl_Modi : public PartnerModifyDialog
{
    Q_OBJECT
public:
    explicit TF_Khgl_Modi(Context &ctx, QWidget *parent = nullptr);
};

// The field search: name, contact, telephone and address.
struct PartnerSearchKeys
{
    QString name, contact, tele, address;
    bool isEmpty() const { return name.isEmpty() && contact.isEmpty() && tele.isEmpty() && address.isEmpty(); }
};

// "供货商查找" / "客户查找": opens with empty fields and the focus on the
// name; "确定(F5)" takes the trimmed texts and closes.
class PartnerSearchDialog : public QDialog
{
    Q_OBJECT
public:
    PartnerSearchKeys keys() const { return m_keys; }

protected:
    PartnerSearchDialog(PartnerKind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    QLineEdit *m_name;
    QLineEdit *m_contact;
    QLineEdit *m_tele;
    QLineEdit *m_address;
    PartnerSearchKeys m_keys;
};

class TF_Ghsgl_Search : public PartnerSearchDialog
{
    Q_OBJECT
public:
    explicit TF_Ghsgl_Search(Context &ctx, QWidget *parent = nullptr);
};

class TF_Khgl_Search : public PartnerSearchDialog
{
    Q_OBJECT
public:
    explicit TF_Khgl_Search(Context &ctx, QWidget *parent = nullptr);
};

PartnerAddDialog *newPartnerAddDialog(Context &ctx, PartnerKind kind, QWidget *parent);
PartnerModifyDialog *newPartnerModifyDialog(Context &ctx, PartnerKind kind, QWidget *parent);
