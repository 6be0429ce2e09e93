// The landmark library by itself, stopped after each of the model levels that it loads: level 1 places the start
// shape, and levels 2 to 4 add the stages of the same number.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "common/allocator.h"
#include "corpus/corpus.h"
#include "landmarks/landmarks.h"
#include "photo/frame.h"

namespace report {

inline constexpr int kLevelCount = 4;

using FittedPoints = std::optional<std::vector<corpus::PointF>>;

class LevelFitter {
public:
    LevelFitter();  // Throws std::runtime_error if the library refuses.

    // All kFfdPointCount points after each level, in the frame's pixels; null where the fit failed.
    std::array<FittedPoints, kLevelCount> Fit(const photo::Frame& frame, const ZelFace& face);

private:
    std::array<zel::Component<zel::FfdDetector>, kLevelCount> detectors_;
};

}  // namespace report
