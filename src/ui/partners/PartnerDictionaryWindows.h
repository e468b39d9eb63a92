#pragma once

#include "masterdata/PartnerDictionary.h"

#include <QDialog>
#include <QList>

struct Context;
class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QWidget;

// "基本资料设置" with one tab: supplier types, customer types or regions. The
// grid lists the entries; "添加" and "修改" (or a double click) show the edit
// panel, whose "确定" writes and hides it. "退出" hands the current row back
// to the partner window that opened this one (its tag set) and closes; Esc
// closes without handing back.
class PartnerDictionaryWindow : public QDialog
{
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }
    PartnerDictionaryKind kind() const { return m_kind; }

    void setOpenerTag(const QString &tag) { m_tag = tag; }
    // The name handed back by "退出"; null when none.
    QString handedBack() const { return m_handed; }

    void reload();
    void startAdd();
    void startChange();
    void confirmPanel();
    void hidePanel();
    void deleteEntry();
    void quit();

    bool panelShown() const;
    void selectCode(const QString &code);

protected:
    PartnerDictionaryWindow(Context &ctx, PartnerDictionaryKind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    int currentIndex() const;
    void showPanel(bool adding);

    Context &m_ctx;
    PartnerDictionaryKind m_kind;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    QWidget *m_panel;
    QLineEdit *m_name;
    QCheckBox *m_default;
    QPushButton *m_add;
    QPushButton *m_change;
    QList<PartnerDictionaryEntry> m_entries;
    QString m_editCode;   // empty while adding
    QString m_tag;
    QString m_handed;
};

class TF_Ghsgl_Type : public PartnerDictionaryWindow
{
    Q_OBJECT
public:
    explicit TF_Ghsgl_Type(Context &ctx, QWidget *parent = nullptr);
};

class TF_Khgl_Type : public PartnerDictionaryWindow
{
    Q_OBJECT
public:
    explicit TF_Khgl_Type(Context &ctx, QWidget *parent = nullptr);
};

class TF_Zone : public PartnerDictionaryWindow
{
    Q_OBJECT
public:
    explicit TF_Zone(Context &ctx, QWidget *parent = nullptr);
};

PartnerDictionaryWindow *newPartnerDictionaryWindow(Context &ctx, PartnerDictionaryKind kind, QWidget *parent);
