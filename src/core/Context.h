#pragma once

#include "Database.h"
#include "Session.h"
#include "Settings.h"

// What every logic call needs: the open account set, who is logged in, and
// the settings in memory. The windows, the command line, the tests and the
// benchmarks each hold one.
struct Context
{
    explicit Context(Database &database) : db(database) {}
    Database &db;
    Session session;
    Settings settings;
};
