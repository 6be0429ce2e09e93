// The GPU conversion engine: draws a camera texture at any size and downloads it as RGBA or YUV.
//
// Every call is made on the thread that created the engine, with its context current.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/tuning.h"
#include "zel/zel.h"

namespace zel {

namespace platform {
struct NativeWindow;
}

// Flags of QzGlEngineCreate. Bits 20 to 23 hold the gl::DownloaderKind of the output texture.
inline constexpr uint32_t kQzGlModeMask = 0xF000000;
inline constexpr uint32_t kQzGlCalibration = 0x4000000;  // Build the binary shader cache and nothing else.

struct QzGlEngine;

// An engine made for calibration answers ZEL_NOT_SUPPORTED to frames.
struct QzGlEngineOps {
    void (*Destroy)(QzGlEngine* engine);

    // Fills `image` (RGBA, four-byte 4:4:4 or I420) from `texture`, whose `target` is GL_TEXTURE_2D or
    // GL_TEXTURE_EXTERNAL_OES. `textureMatrix` is the camera's: 16 floats, column by column, that map a place in the
    // picture, counted from its bottom left, to the texture.
    ZelStatus (*QzGlProcess)(QzGlEngine* engine, const float* textureMatrix, uint32_t texture, uint32_t target,
                             const ZelImage* image);

    // Returns its argument.
    QzGlEngine* (*QzGlReserved)(QzGlEngine* engine);

    // The RGBA texture that holds the last frame, top row first; 0 before the first.
    uint32_t (*QzGlGetOutputTexture)(QzGlEngine* engine);
};

struct QzGlEngine {
    const QzGlEngineOps* ops;
};

// Adopts the current EGL context or, when there is none, makes one on `window`; calibration needs a current one.
// The two words after `flags` have no effect. Of `tuning`, only the cache directory is read. On failure `engine` is
// null and nothing is left allocated.
ZelStatus QzGlEngineCreate(Allocator* allocator, platform::NativeWindow* window, uint32_t flags, uint32_t ignored,
                           uint32_t reserved, const ZelTuningInterface* tuning, QzGlEngine** engine);

inline constexpr char kQzGlVersion[] = "QZGL v.1.2.3.3_t-";

}  // namespace zel
