// A piece of work to be timed, and its registration with Google Benchmark.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "zel/zel.h"

namespace bench {

struct Workload {
    std::function<void()> run;
    std::function<void()> prepare;           // Before each run, outside the time; may be empty.
    std::map<std::string, double> counters;  // Figures that are not times.
};

// Each repetition is the mean of `runs` runs, in elapsed time and in CPU time of all threads. The workload is made
// and run once before the first repetition, and lives until the next one is made. An exception fails the benchmark.
void Register(const std::string& name, int runs, std::function<Workload()> make);

void DropWorkload();

// Each throws unless its argument is a success, so that work which was refused is not timed as fast.
void Require(bool condition, const char* what);
void Require(ZelStatus status);

}  // namespace bench
