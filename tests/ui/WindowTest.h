#pragma once

#include "ScriptedPrompterGuard.h"

#include <QObject>

// The test object of a window test: each test function runs with a scripted
// prompter in place of the message boxes (m_prompter: what was shown and
// asked, and the answers to give), and the previous prompter is back after it.
// A test class derives from it instead of QObject; QtTest finds the inherited
// init() and cleanup().
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    ScriptedPrompter *m_prompter = nullptr;

private slots:
    void init() { m_prompter = m_guard.install(); }
    void cleanup() { m_guard.restore(); }

private:
    ScriptedPrompterGuard m_guard;
};
