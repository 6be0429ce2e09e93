// What the accuracy reports print: a line for each figure with its limit, and the verdict over all of them.
#pragma once

#include <cstdio>
#include <string>

namespace corpus {

// A share of hits.
struct Share {
    int hits = 0;
    int count = 0;

    void Add(bool hit) { *this += {hit ? 1 : 0, 1}; }
    void operator+=(Share other) {
        hits += other.hits;
        count += other.count;
    }
    double percent() const { return count == 0 ? 0 : 100.0 * hits / count; }
};

class Table {
public:
    Table() { std::printf("%-62s %8s %10s\n", "", "measured", "limit"); }

    void AtLeast(const std::string& name, double value, double limit) {
        Print(name, value, ">=", limit, value >= limit);
    }
    void AtMost(const std::string& name, double value, double limit) {
        Print(name, value, "<=", limit, value <= limit);
    }
    // A figure that is shown for its own sake.
    void Show(const std::string& name, double value) {
        std::printf("%-62s %8.*f\n", name.c_str(), DecimalsFor(value), value);
        std::fflush(stdout);
    }

    bool passed() const { return passed_; }

private:
    void Print(const std::string& name, double value, const char* relation, double limit, bool passed) {
        const int decimals = DecimalsFor(limit);
        std::printf("%-62s %8.*f  %s %6.*f%s\n", name.c_str(), decimals, value, relation, decimals, limit,
                    passed ? "" : "  BEHIND");
        std::fflush(stdout);
        passed_ = passed_ && passed;
    }

    static int DecimalsFor(double value) { return value < 1 ? 3 : value < 10 ? 2 : 1; }

    bool passed_ = true;
};

}  // namespace corpus
