#pragma once

#include <QString>
#include <QUuid>

// Who is logged in, and into which account set. Set by a successful login and
// kept until the next one; never cleared while the program runs.
struct Session
{
    QString operatorName;     // written into every a_name / posting-operator column
    QString roleCode;         // r_sn of the operator's role
    QString dbFileName;       // account-set database file, e.g. "jxc.db"
    QString accountSetNumber; // zt_sn, e.g. "100001"
    QString accountSetName;   // zt_name shown in captions
    // This login among every program on the account set: what a window holds
    // (its document number, its picker's scratch rows) is held under it.
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Set when a login succeeds, or when a change of operator is cancelled;
    // closing the login window without it ends the program.
    bool loginDone = false;
    bool loggedIn() const { return !operatorName.isEmpty(); }
};
