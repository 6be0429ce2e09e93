// Reads the tuning document into its record.
#pragma once

#include "common/allocator.h"
#include "common/tuning.h"

namespace zel::engine {

// Parses `xml` in place, which destroys it. ZEL_INVALID_ARG for a null argument; ZEL_FAIL for a document that is
// malformed, lacks a required key, has a list of the wrong length or a path that does not fit.
ZelStatus ZelExtractTuningInterface(Allocator* allocator, char* xml, ZelTuningInterface* tuning) noexcept;

}  // namespace zel::engine
