#pragma once

#include "masterdata/Dictionary.h"

#include <QDialog>
#include <QList>
#include <functional>

struct Context;
class DataGrid;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

// The one-field entry dialog of a dictionary: "保存(F5)" saves and closes,
// "退出(Esc)" closes. Departments also use it to change a name.
class DictionaryEntryDialog : public QDialog
{
    Q_OBJECT
public:
    DictionaryEntryDialog(Context &ctx, DictionaryKind kind, const QString &caption, QWidget *parent);

    // Add mode (empty field) or change mode on `code` showing `name`.
    void startAdd();
    void startChange(const QString &code, const QString &name);
    // The code the last save added; empty after a change.
    QString addedCode() const { return m_added; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    Context &m_ctx;
    DictionaryKind m_kind;
    QLineEdit *m_name;
    QString m_code;   // empty in add mode
    QString m_added;
};

class TF_Dwgl_Add : public DictionaryEntryDialog
{
    Q_OBJECT
public:
    explicit TF_Dwgl_Add(Context &ctx, QWidget *parent = nullptr);
};

class TF_Color_Add : public DictionaryEntryDialog
{
    Q_OBJECT
public:
    explicit TF_Color_Add(Context &ctx, QWidget *parent = nullptr);
};

class TF_Hjxx_Add : public DictionaryEntryDialog
{
    Q_OBJECT
public:
    explicit TF_Hjxx_Add(Context &ctx, QWidget *parent = nullptr);
};

class TF_Dept_Sele : public DictionaryEntryDialog
{
    Q_OBJECT
public:
    explicit TF_Dept_Sele(Context &ctx, QWidget *parent = nullptr);
};

// The list window of a dictionary: "增加", "删除", "确定", "退出" (departments
// also "修改"). Opened for an opener (its tag set), it hands the entry of the
// current row back: the opener refills its drop-down list and selects that
// name. Units, colours and shelves hand back after "确定" and after a
// deletion, colours also right after an addition; departments only after
// "确定". A double click is "确定"; "退出" hands nothing back.
class DictionaryWindow : public QDialog
{
    Q_OBJECT
public:
    using HandBack = std::function<void(const QString &name)>;

    DataGrid *grid() const { return m_grid; }
    DictionaryKind kind() const { return m_kind; }

    // The opener's tag; cleared again by the opener after the window closes.
    void setOpenerTag(const QString &tag) { m_tag = tag; }
    QString openerTag() const { return m_tag; }
    // Called at every hand-back with the name handed back.
    void setHandBack(HandBack handBack) { m_handBack = std::move(handBack); }
    // The name handed back last since the window opened; null when none.
    QString handedBack() const { return m_handed; }
    // Whether the current tag is one this dictionary serves.
    bool servesOpener() const;

    void reload();
    void addEntry();
    void changeEntry();
    void deleteEntry();
    void confirm();

    // The current row's code and name (empty when none).
    QString currentCode() const;
    QString currentName() const;
    void selectCode(const QString &code);

protected:
    DictionaryWindow(Context &ctx, DictionaryKind kind, const QStringList &columns, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    virtual DictionaryEntryDialog *entryDialog() = 0;

    template<typename Dialog>
    Dialog *reused(Dialog *&slot)
    {
        if (!slot)
            slot = new Dialog(m_ctx, this);
        return slot;
    }

private:
    void handBack();

    Context &m_ctx;
    DictionaryKind m_kind;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    QList<DictionaryEntry> m_entries;
    QString m_tag;
    QString m_handed;
    HandBack m_handBack;
};

class TF_Dwgl : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TF_Dwgl(Context &ctx, QWidget *parent = nullptr);

protected:
    DictionaryEntryDialog *entryDialog() override { return reused(m_add); }

private:
    TF_Dwgl_Add *m_add = nullptr;
};

class TF_Color : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TF_Color(Context &ctx, QWidget *parent = nullptr);

protected:
    DictionaryEntryDialog *entryDialog() override { return reused(m_add); }

private:
    TF_Color_Add *m_add = nullptr;
};

class TF_HJxx : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TF_HJxx(Context &ctx, QWidget *parent = nullptr);

protected:
    DictionaryEntryDialog *entryDialog() override { return reused(m_add); }

private:
    TF_Hjxx_Add *m_add = nullptr;
};

class TF_Dept : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TF_Dept(Context &ctx, QWidget *parent = nullptr);

protected:
    DictionaryEntryDialog *entryDialog() override { return reused(m_sele); }

private:
    TF_Dept_Sele *m_sele = nullptr;
};

// The list window of `kind`, parentless or on `parent`; owned by the caller.
DictionaryWindow *newDictionaryWindow(Context &ctx, DictionaryKind kind, QWidget *parent);
