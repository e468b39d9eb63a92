#pragma once

#include <QDialog>
#include <functional>

struct Context;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TF_Backup2;

// "使用向导": five steps from the way of use to the first purchase, with the
// company data, the cleanup of the account set and the basic data.
class TF_Guide : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Guide(Context &ctx, QWidget *parent = nullptr);

    // Opens a working window by its name (step 4); by default through the
    // main window's registry, without permission checks.
    using WindowOpener = std::function<void(const QString &windowName)>;
    void setWindowOpener(WindowOpener opener) { m_opener = std::move(opener); }

    int step() const; // 1 to 5
    void showStep(int step);
    void next();      // the step's "确定" / "下一步" / "完成"
    void back();      // "上一步"

    QRadioButton *useChoice(int index) const { return m_use[index]; }
    QRadioButton *cleanChoice(int index) const { return m_clean[index]; }
    QPushButton *firstButton() const { return m_firstButton; }
    QLineEdit *companyField(int index) const { return m_company[index]; }
    QPushButton *basicButton(int index) const { return m_basic[index]; }
    TF_Backup2 *backupWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openWindow(const QString &name);

    Context &m_ctx;
    QStackedWidget *m_steps;
    QList<QLabel *> m_stepLabels;
    QRadioButton *m_use[2];
    QPushButton *m_firstButton;
    QLineEdit *m_company[4];
    QRadioButton *m_clean[4];
    QPushButton *m_basic[5];
    TF_Backup2 *m_backup = nullptr;
    WindowOpener m_opener;
};
