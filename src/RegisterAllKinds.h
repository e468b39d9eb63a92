#pragma once

// Hands every subsystem's document kinds to the kind table of src/documents,
// in menu order: CJ, CT, XS, XT, SC, ST, LY, LT, PD, and the sales kit issue
// to the document entry. The programs, the test
// homes and the benchmarks call it once at start, before any kind is looked
// up; calling it again does nothing.
void registerAllKinds();
