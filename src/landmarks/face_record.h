// What the library knows of one face, and carries from frame to frame.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "common/allocator.h"
#include "landmarks/landmarks.h"
#include "landmarks/shape.h"

namespace zel::landmarks {

struct FfdMotionHistory {
    static constexpr uint32_t kLength = 10;

    std::array<Point, kLength> motions{};
    Point last;
    uint32_t count = 0;
};

// Both estimate the fit's mean error, in Q10 pixels of the coarse crop.
struct FitScores {
    int32_t first = 0;   // Of the inner points.
    int32_t second = 0;  // Of all regressed points.
};

using Confidences = std::array<int32_t, kFfdPointCount>;  // 0 to 100.

struct FfdWorkState {
    Shape points{};     // In the image.
    int32_t roll = 0;   // In 1/128 degree.
    int32_t yaw = 0;    // In degrees.
    int32_t pitch = 0;  // In degrees.
    PoseClass pose = PoseClass::kFrontal;
    FitScores scores;
    Confidences confidences{};
    std::array<bool, kFfdPointCount> visible{};
    std::array<int32_t, 26> previousParameters{};  // Of the shape model; a first one of 0 means none.
    std::array<FfdMotionHistory, kFfdPointCount> histories{};
    bool lagging = false;  // The smoothing has left the points behind their last fit.

    int32_t ConfidenceSum(LandmarkRun run) const {
        return std::accumulate(confidences.begin() + run.first, confidences.begin() + run.first + run.count, 0);
    }
    void SetVisible(LandmarkRun run, bool isVisible) { std::fill_n(visible.begin() + run.first, run.count, isVisible); }
};

struct FfdFaceRecord {
    FfdFaceInput input;          // As queued. The fit revises it; its yaw and pitch are only hints.
    FfdFaceInput previousInput;  // As it stood when the points were last fitted.
    Owned<FfdWorkState> work;    // Null until the first fit.

    // What the caller is given. While a fit runs, `yaw` is the angle that it goes by.
    ZelStatus status = ZEL_OK;
    std::array<FfdPoint, kFfdPointCount> points{};
    int32_t roll = 0;
    int32_t yaw = 0;
    int32_t pitch = 0;

    uint32_t framesSinceStart = 0;
    uint32_t framesInPose = 0;
    PoseClass lastPose = PoseClass::kFrontal;

    EyePair eyes() const { return {input.eye1, input.eye2}; }
};

}  // namespace zel::landmarks
