// What a stage of the pipeline works with, and how it makes one status of its faces' results.
#pragma once

#include <cstddef>

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/tuning.h"
#include "zel/zel.h"

namespace zel::cpudraw {

struct StageContext {
    Allocator& allocator;  // Safe on any thread.
    const ZelTuningInterface& tuning;
    CorrectionParams& params;  // Later stages see the rectangles that an earlier one rewrites.
    const ZelImage& frame;     // Well formed. From the pipeline it is NV12 or NV21 with sides of at least 256.
};

// Calls `correct(index)` for each index below `count`. The result is ZEL_OK if some call gave that and
// ZEL_NO_CORRECTION if all gave that; any other status ends the loop and is the result.
template <typename Correct>
ZelStatus CorrectEach(size_t count, Correct correct) {
    ZelStatus folded = ZEL_NO_CORRECTION;
    for (size_t index = 0; index < count; ++index) {
        const ZelStatus status = correct(index);
        if (status == ZEL_NO_CORRECTION) continue;
        if (status != ZEL_OK) return status;
        folded = ZEL_OK;
    }
    return folded;
}

// The same for `correct(face, levels)`.
template <typename Correct>
ZelStatus CorrectEachFace(CorrectionParams& params, Correct correct) {
    return CorrectEach(params.faces.size(),
                       [&](size_t index) { return correct(params.faces[index], params.levels[index]); });
}

}  // namespace zel::cpudraw
