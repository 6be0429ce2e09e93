// The analysis engine: turns a frame's faces, their levels and the global settings into CorrectionParams.
// It starts no thread and holds no lock; the operations of one engine run one at a time.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/tuning.h"
#include "zel/zel.h"

namespace zel {

inline constexpr uint32_t kCpuEngineStillMode = 0x1;   // Every picture stands alone, and irises are located.
inline constexpr uint32_t kCpuEngineFullToning = 0x2;  // Smoothing and toning keep their full weight without faces.

struct ZelCpuEngine;

struct ZelCpuEngineOps {
    // Accepts null.
    void (*Destroy)(ZelCpuEngine* engine);

    // The size of the images to analyse. Forgets the faces and the skin seen so far.
    ZelStatus (*SetPreviewSize)(ZelCpuEngine* engine, int32_t width, int32_t height);

    // Analyses an image of the preview size. `faces` and `levels` hold `faceCount` records, at most kMaxFaces, in the
    // image's pixels. It writes to both of its inputs: in video the rectangles and eye boxes of `faces` are steadied,
    // and smart light and smart colour correct the luma of the faces in the image.
    ZelStatus (*Process)(ZelCpuEngine* engine, const ZelImage* image, uint32_t faceCount, CorrectionFace* faces,
                         const FaceEffectLevels* levels, const CpuEngineSettings* settings);

    // Moves the eye circles onto the irises; where none is found they stay. `params` is the result of the last
    // analysis, scaled to `image`. Does nothing in video.
    ZelStatus (*IrisDetection)(ZelCpuEngine* engine, const ZelImage* image, CorrectionParams* params);

    // The result of the last analysis.
    ZelStatus (*GetParams)(ZelCpuEngine* engine, CorrectionParams* destination);
};

struct ZelCpuEngine {
    const ZelCpuEngineOps* ops;
};

// `tuning` is copied. On failure `*engine` is not written.
ZelStatus ZelCpuEngineCreate(Allocator* allocator, uint32_t flags, const ZelTuningInterface* tuning,
                             ZelCpuEngine** engine);

constexpr const char* ZelCpuEngineGetVersion() {
    return "ZelCpuEngine v.7.0.12.0";
}

}  // namespace zel
