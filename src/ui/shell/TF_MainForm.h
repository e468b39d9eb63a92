#pragma once

#include "ui/common/WindowRegistry.h"

#include <QMainWindow>
#include <QTimer>
#include <QUrl>
#include <functional>

class QLabel;
class QStackedWidget;
class QAbstractButton;
class TF_Login;
struct Context;
struct MainMenuEntry;

// The program's frame: the login first, six groups of buttons that open the
// working windows after the permission check, the status bar with operator,
// account set and clock, the function keys, the start-up tips, the automatic
// backup and the exit question.
class TF_MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TF_MainForm(Context &ctx, QWidget *parent = nullptr);
    ~TF_MainForm() override;

    WindowRegistry &registry() { return m_registry; }

    // How a window is shown modally; exec() unless replaced (tests show it).
    using ModalRunner = std::function<void(QDialog *)>;
    void setModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }
    // How a web address or file is opened (the system's browser unless
    // replaced); false when nothing could open it.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // Applied once before the first login (the stored skin).
    void setSkinApplier(std::function<void(Context &)> applier) { m_applySkin = std::move(applier); }

    // Start of the program: the stored skin, then the login, modally. False
    // when the login was closed without logging in (the program ends).
    bool start();

    TF_Login *loginWindow();

    // The routine run whenever the window becomes active after a login.
    void activate();
    // Opens a registered window modally by name; "该功能尚未开放" when it is
    // not registered. `caption` replaces the window's caption when given.
    bool openWindow(const QString &name, const QString &caption = QString());
    // Runs a button of the groups (by object name) with its permission checks.
    void runMenuButton(const QString &button);
    // Backs up the current account set when a backup folder is set; silent.
    void backupNow();
    // F1: readme.htm in the browser, else in the help window "软件帮助",
    // else a message naming the missing file.
    void openHelp();
    // The help pane and the link labels: the publisher's website, or a
    // message with the address when no browser opens it.
    void openWebsite();

    QTimer *startupTimer() { return &m_startupTimer; }
    QTimer *backupTimer() { return &m_backupTimer; }
    int currentGroup() const;
    void showGroup(int group);
    QString caption() const;

signals:
    // The exit question was answered "是" and the window closed.
    void exitConfirmed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildGroups();
    QWidget *buildGroupPage(int group);
    void buildStatusBar();
    void fitButtons();
    void onLoggedIn();
    void onStartupTick();
    void offerLedgerRepair();
    void changeOperator();
    void updateStatusPanes();
    // Whether the role may use the entry; hasRight() says so when it may not.
    bool granted(const MainMenuEntry &entry);
    bool hasRight(const MainMenuEntry &entry);

    Context &m_ctx;
    WindowRegistry m_registry;
    ModalRunner m_runModal;
    UrlOpener m_openUrl;
    std::function<void(Context &)> m_applySkin;
    TF_Login *m_login = nullptr;
    QStackedWidget *m_groups = nullptr;
    QList<QAbstractButton *> m_groupButtons;
    QLabel *m_paneZt = nullptr;
    QLabel *m_paneOperator = nullptr;
    QLabel *m_paneClock = nullptr;
    QLabel *m_paneHelp = nullptr;
    QTimer m_startupTimer;
    QTimer m_backupTimer;
    QTimer m_clock;
    QString m_web;
    bool m_exiting = false;
    bool m_activating = false;
};
