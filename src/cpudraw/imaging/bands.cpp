/*
 * Shares work out dynamically: the calling thread and its helpers drain one Bands, each taking the
 * next band from an atomic counter until the rows run out, so a slow band does not hold up the
 * others. A failed band does not stop the rest, and of several failures the last one stored is
 * returned.
 */
#include "cpudraw/imaging/bands.h"

#include <array>
#include <atomic>

#include "cpudraw/imaging/draw_worker.h"

namespace zel::cpudraw {
namespace {

struct Bands {
    const int32_t rows;
    const int32_t bandRows;
    const BandProcedure procedure;
    const void* const work;
    std::atomic<int32_t> nextRow = 0;
    std::atomic<ZelStatus> status = ZEL_OK;

    static void Drain(void* argument) {
        Bands& self = *static_cast<Bands*>(argument);
        for (int32_t first; (first = self.nextRow.fetch_add(self.bandRows)) < self.rows;) {
            const ZelStatus status = self.procedure(self.work, first, std::min(first + self.bandRows, self.rows));
            if (status != ZEL_OK) self.status.store(status);
        }
    }
};

// The workers are joined on return: one that is on a band finishes it, and one that never began is not needed.
void DrainWithWorkers(Bands& bands) {
    std::array<DrawWorker, kDrawThreadCount - 1> workers;
    // One helper for each band beyond the first, as far as there are workers: 100 rows in bands of
    // 40 want 99 / 40 = 2.
    const int32_t wanted = std::min<int32_t>((bands.rows - 1) / bands.bandRows, workers.size());
    for (int32_t i = 0; i < wanted && workers[i].Start(kDrawStackBytes) == ZEL_OK; ++i)
        workers[i].Run(Bands::Drain, &bands);
    Bands::Drain(&bands);
}

}  // namespace

ZelStatus RunBandProcedure(int32_t rows, int32_t bandRows, BandProcedure procedure, const void* work) {
    Bands bands{rows, bandRows, procedure, work};
    DrainWithWorkers(bands);
    return bands.status;
}

}  // namespace zel::cpudraw
