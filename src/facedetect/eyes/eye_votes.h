// Condenses the eye candidates of a crop into at most two eyes.
#pragma once

#include <array>
#include <cstdint>

#include "facedetect/eyes/eye_search.h"

namespace zel::facedetect {

// In crop pixels. A missing box is all zero.
using EyeBoxes = std::array<Rect, 2>;

// The mean boxes at the two strongest places of a map of votes, the stronger first.
Result<EyeBoxes> VoteForEyes(Allocator& heap, const EyeCandidates& candidates, Size faceSize);

// Sorts those boxes into the face's left and right eye. A profile keeps only one.
EyeBoxes AssignEyeSlots(const EyeBoxes& boxes, int32_t yaw, int32_t faceWidth);

}  // namespace zel::facedetect
