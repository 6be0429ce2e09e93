// Prints each benchmark's best repetition, and then the table of targets.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The least of the repetitions, which other work on the machine has disturbed least.
struct Figures {
    double elapsedMs = 0;
    double cpuMs = 0;
    double memoryFrames = 0;
};

class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // Whether some work gave an error. A missed target is no failure.
    bool failed() const { return failed_; }

private:
    std::map<std::string, Figures> figures_;
    bool failed_ = false;
};

}  // namespace bench
