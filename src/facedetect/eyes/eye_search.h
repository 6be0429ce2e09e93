// Searches an upright crop of a face for windows that look like an eye.
#pragma once

#include <cstdint>

#include "facedetect/cascade/window_context.h"
#include "facedetect/owned_list.h"

namespace zel::facedetect {

// The best of a group of neighbouring windows, with their summed score.
struct FdEyeCandidate : ListLink {
    Rect window;
    int32_t score = 0;
};

using EyeCandidates = OwnedList<FdEyeCandidate>;

struct EyeSearchOptions {
    bool video = false;      // Half the density of a still.
    bool stopEarly = false;  // Leave an eye's surroundings once it has responded strongly.
};

// Looks around the two places where the eyes of a face that fills `faceSize` of the crop should be, at four window
// sizes. A candidate for which there is no memory is dropped.
void FindEyeCandidates(WindowContext windows, Size faceSize, EyeSearchOptions options, EyeCandidates& candidates);

}  // namespace zel::facedetect
