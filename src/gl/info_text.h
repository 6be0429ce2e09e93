// The information text at the head of a shader cache: which build made the file, when, and on which device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gl/cache_format.h"
#include "gl/capabilities.h"

namespace zel::gl {

// Writes as much of the text as fits into the zeroed `buffer`, which may be empty, and returns its whole length,
// rounded up to a multiple of 4.
size_t GetGlInfoText(const ProgramLibrary& library, const DigestLine& digest, const GlCapabilities& gpu,
                     std::span<uint8_t> buffer);

}  // namespace zel::gl
