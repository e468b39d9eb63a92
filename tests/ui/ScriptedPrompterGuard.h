#pragma once

#include "ui/common/Prompter.h"

#include <memory>

// Installs a ScriptedPrompter for one test function and puts the previous
// prompter back afterwards. Call install() in init() and restore() in cleanup().
class ScriptedPrompterGuard
{
public:
    ScriptedPrompter *install()
    {
        auto p = std::make_unique<ScriptedPrompter>();
        ScriptedPrompter *raw = p.get();
        m_previous = Prompter::install(std::move(p));
        return raw;
    }
    void restore()
    {
        if (m_previous)
            Prompter::install(std::move(m_previous));
    }

private:
    std::unique_ptr<Prompter> m_previous;
};
