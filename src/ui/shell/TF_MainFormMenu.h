#pragma once

#include <QList>
#include <QString>

// One button of the main window's six groups: the permission it needs, the
// window it opens and the text shown when the permission is missing.
struct MainMenuEntry
{
    QString button;       // object name, e.g. "btn_Menu1_Btn1"
    int group = 0;        // 1..6
    QString window;       // registered window name, e.g. "TF_Cgjh"
    QString caption;      // the button's text (and the window's, where set)
    QString column;       // permission column of jxc_role; "" = no check
    QList<int> positions; // any of these positions grants the button
    QString refusal;      // appended to "您没有权限进行"
    bool stockQuery = false;   // then does what group 3's stock query does
    bool setsCaption = false;  // the window's caption is set to `caption`
};

// Every button of the six groups, group by group in display order.
const QList<MainMenuEntry> &mainMenuEntries();
// The entry of a button, nullptr when unknown.
const MainMenuEntry *mainMenuEntry(const QString &button);

// Shortcut buttons on the right edge of the groups and the button each acts as.
struct MainMenuShortcut
{
    QString button;
    int group = 0;
    QString actsAs;
};
const QList<MainMenuShortcut> &mainMenuShortcuts();

// The six group names, 1-based by index + 1.
const QStringList &mainMenuGroupNames();
