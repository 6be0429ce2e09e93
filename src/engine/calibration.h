// Fills the shader caches of the three GPU libraries ahead of the first engine.
#pragma once

#include "common/allocator.h"

namespace zel::engine {

// ZelDoCalibration, with all memory from `allocator`. It uses the calling thread's context, or one of its own.
ZelStatus Calibrate(Allocator& allocator, const char* directory);

}  // namespace zel::engine
