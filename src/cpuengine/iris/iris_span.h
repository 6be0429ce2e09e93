// Where the iris lies from left to right: between the two bright columns that the white of the eye makes.
#pragma once

#include "common/plane.h"

namespace zel::cpuengine {

// Columns, both included.
struct IrisSpan {
    int32_t left = 0;
    int32_t right = 0;
};

// `band` is an EyePatch's. ZEL_NOT_FOUND for a black band, or without two such columns a plausible way apart.
Result<IrisSpan> FindIrisSpan(Plane<const uint8_t> band);

}  // namespace zel::cpuengine
