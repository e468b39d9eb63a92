#pragma once

// Scenarios beyond the ledger replays add themselves from a file of their own
// (bench/<Area>Bench.cpp) with
//
//     static BenchRegistration reg({"statistics", 50, true, &statisticsScenario});
//
// Scenarios that need the generated set run on it after the built-in ones,
// in the order of `order`; the others run first on a home of their own.

#include "LedgerGenerator.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Database;

struct BenchRun
{
    Database *db = nullptr;         // the generated set; null for scenarios without it
    GeneratedLedger set;
    LedgerSize size;
    QString scratchHome;            // a writable folder for homes of their own
    QStringList args;               // the command line
    int repeats = 7;
};

struct BenchScenario
{
    QString name;
    int order = 50;
    bool needsSet = true;
    std::function<void(BenchRun &)> run;
};

class BenchRegistration
{
public:
    explicit BenchRegistration(BenchScenario scenario);
};

QList<BenchScenario> benchScenarios();

// "name value unit" on stdout.
void benchFigure(const QString &name, double value, const QString &unit);
// A figure in "x" that also counts towards ratio-max.
void benchRatio(const QString &name, double value);
// Median of timed repeats, in the same way as the built-in scenarios.
double benchMedian(std::vector<double> values);

// The time a piece of work took on the clock and the processor time this
// program spent on it. Up to six developers share two cores, so the clock
// runs three to four times the processor time and says more about the others
// than about the work; the processor time is what the work itself costs.
struct BenchTime
{
    double wall = 0;
    double cpu = 0;
};
// In seconds.
BenchTime benchTime(const std::function<void()> &work);
// Each clock's median on its own.
BenchTime benchMedian(const std::vector<BenchTime> &times);
// "name" in clock time and "name_cpu" in processor time, printed as given.
void benchFigure(const QString &name, const BenchTime &time, const QString &unit);
// "name" (clock) and "name_cpu" (processor): work against its baseline. The
// one that counts towards ratio-max is the processor ratio when the machine
// was loaded at the start of the run (the run's first lines say which).
void benchRatio(const QString &name, const BenchTime &work, const BenchTime &baseline);
