// Searches an upright crop for a face whose place and size are roughly known.
#pragma once

#include <cstdint>
#include <optional>

#include "facedetect/faces/responses.h"
#include "facedetect/pose.h"

namespace zel::facedetect {

// The Q10 factors by which a face may have grown or shrunk since the last frame.
inline constexpr int32_t kLargerFace = 1210;
inline constexpr int32_t kSmallerFace = 866;

// One way in which the face may appear now.
struct TrackAttempt {
    PoseClass poseClass = PoseClass::kFrontal;  // Chooses the classifier.
    Pose pose;                                  // Relative to the crop.
    int32_t leastStep = 1;
};

// Tries the size of the square `box` and a larger and a smaller one, each within a quarter of its side, and stops as
// soon as the responses make a face.
std::optional<Responses> FdTrackSearch(WindowContext windows, const Rect& box, const TrackAttempt& attempt);

}  // namespace zel::facedetect
