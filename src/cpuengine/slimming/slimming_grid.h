// The coarse grid by which the drawing engines warp the frame. A node holds the position that is read for it, so
// the nodes beside a face move outwards, and the face is drawn narrower.
#pragma once

#include <span>

#include "common/correction_params.h"
#include "common/tuning.h"
#include "cpuengine/convergence.h"

namespace zel::cpuengine {

class Slimming {
public:
    Slimming(const SlimmingTuning& tuning, Mode mode) : tuning_(tuning), mode_(mode) {}

    // Gives `params` the grid that moves nothing.
    void ResetGrids(Size imageSize, CorrectionParams& params) const;

    // Gives `params` the grid for its faces; in video, moves its grid towards that.
    void UpdateGrids(Size imageSize, CorrectionParams& params) const;

private:
    void BuildGrids(Size imageSize, std::span<const CorrectionFace> faces, double previousShare,
                    CorrectionParams& params) const;

    const SlimmingTuning tuning_;
    const Mode mode_;
};

// Whether the nodes are evenly spaced, so that a warp would change nothing.
bool IsGridUniform(const CorrectionParams& params);

}  // namespace zel::cpuengine
