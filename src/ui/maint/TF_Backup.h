#pragma once

#include <QDialog>

struct Context;
class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;

// The explanation of the automatic backup interval, opened from the picture
// beside the settings and closed by "关闭(Esc)".
class BackupNotePanel;

// "备份/恢复数据库": backup of the account set in use with the backup
// settings, restore over it, and an empty third tab.
class TF_Backup : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Backup(Context &ctx, QWidget *parent = nullptr);
    void confirm();

    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *folderEdit() const { return m_folder; }
    QLineEdit *restoreEdit() const { return m_restoreFile; }
    QProgressBar *backupBar() const { return m_backupBar; }
    QProgressBar *restoreBar() const { return m_restoreBar; }
    QCheckBox *autoBox() const { return m_auto; }
    QSpinBox *hoursBox() const { return m_hours; }
    QCheckBox *exitBox() const { return m_exit; }
    QWidget *notePanel() const;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void backUp();
    void restore();

    Context &m_ctx;
    QTabWidget *m_tabs;
    QLineEdit *m_folder;
    QProgressBar *m_backupBar;
    QCheckBox *m_auto;
    QSpinBox *m_hours;
    QCheckBox *m_exit;
    QLineEdit *m_restoreFile;
    QProgressBar *m_restoreBar;
    BackupNotePanel *m_note;
};

// "备份当前数据库": the setup guide's backup; only the folder and the backup
// on exit.
class TF_Backup2 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Backup2(Context &ctx, QWidget *parent = nullptr);
    void confirm();

    QLineEdit *folderEdit() const { return m_folder; }
    QProgressBar *backupBar() const { return m_bar; }
    QCheckBox *exitBox() const { return m_exit; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    Context &m_ctx;
    QLineEdit *m_folder;
    QProgressBar *m_bar;
    QCheckBox *m_exit;
    BackupNotePanel *m_note;
};
