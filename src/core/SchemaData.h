#pragma once

// The table layouts and fixed seed rows behind Schema.h (not for other callers).

#include "Schema.h"

namespace SchemaData {
// The 43 account-set tables in creation order.
const std::vector<TableDef> &accountSetTables();
// Tables every account set has but no group routine recreates.
const std::vector<TableDef> &extraTables();
// jxc_xtzt, the one table of the catalogue.
const TableDef &catalogueTable();
// Seed rows that do not depend on the installation.
const std::vector<SeedRows> &fixedSeeds();
}
