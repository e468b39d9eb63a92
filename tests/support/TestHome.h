#pragma once

#include "core/Context.h"
#include "core/Database.h"

#include <QTemporaryDir>
#include <memory>

// A fresh, empty home folder for one test. installHome() is the real
// installation (catalogue, built-in account set, resources).
class TestHome
{
public:
    TestHome();
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};
