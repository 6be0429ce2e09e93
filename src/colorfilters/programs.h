// The library's twelve programs, and the framebuffer through which they draw.
#pragma once

#include "common/allocator.h"
#include "gl/program_set.h"

namespace zel::colorfilters {

// The numbers are those of the cache file. The UYVY programs and the unmasked table are built but never drawn.
enum ProgramId : int {
    kBlit = 0,
    kUyvyToRgb,
    kYuyvToRgb,
    kNv12ToRgb,
    kNv21ToRgb,
    kRgbToUyvy,
    kRgbToYuyv,
    kRgbToLuma,
    kRgbToNv12Chroma,
    kRgbToNv21Chroma,
    kLut,
    kMaskedLut,
    kProgramCount
};

struct CfProgramSet {
    gl::ProgramSet programs;
    gl::Framebuffer framebuffer;
};

// From the binary shader cache or else from code, after which the cache is written.
Result<CfProgramSet> _LoadShaderCodes(Allocator& allocator, const char* cacheDirectory);

}  // namespace zel::colorfilters
