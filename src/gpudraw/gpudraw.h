// The GPU drawing engine: corrects video frames and still pictures with OpenGL ES 3.0.
//
// Every call but ZelDrawSetShowFaceRectangles is made on the thread that created the engine, with its context current.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/tuning.h"
#include "zel/zel.h"

namespace zel {

namespace platform {
struct NativeWindow;
}

// Flags of ZelDrawEngineCreate. Bits 20 to 23 hold the gl::DownloaderKind of the output textures.
inline constexpr uint32_t kDrawStill = 0x1;           // No pipelining: ProcessImage returns the frame that it got.
inline constexpr uint32_t kDrawStillSmoothing = 0x2;  // Video is smoothed as stills are.

inline constexpr uint32_t kDrawInputMask = 0xF0000;     // Exactly one of the next three:
inline constexpr uint32_t kDrawInputTexture = 0x10000;  // ZelDrawProcessTexture.
inline constexpr uint32_t kDrawInputBuffer = 0x20000;   // ZelDrawProcessBuffer.
inline constexpr uint32_t kDrawInputImage = 0x40000;    // ProcessImage.

inline constexpr uint32_t kDrawOptionMask = 0xF000000;
inline constexpr uint32_t kDrawTiled = 0x1000000;         // The still pictures' heaviest draw yields between bands.
inline constexpr uint32_t kDrawRebuildCache = 0x2000000;  // Delete the binary shader cache and compile.
inline constexpr uint32_t kDrawCalibration = 0x4000000;   // As the only option: build the cache and nothing else.

// Orientation codes; any other leaves the picture upright.
inline constexpr int32_t kDrawTurnClockwise = 3;
inline constexpr int32_t kDrawTurnHalf = 4;
inline constexpr int32_t kDrawTurnCounterClockwise = 5;

struct ZelDrawEngine;

// Frames are answered with ZEL_NOT_SUPPORTED until the preview size, the output size and (for kDrawInputImage) the
// format are known. `effect` is 0 for none, or the index of a colour table of the tuning record.
// An engine made for calibration does nothing but Destroy.
struct ZelDrawEngineOps {
    void (*Destroy)(ZelDrawEngine* engine);

    // Frees what depends on the size, and forgets both sizes and the format.
    ZelStatus (*ZelDrawPause)(ZelDrawEngine* engine);

    // Each side from 64 to the GPU's largest texture. Like the format, a size drops the frame in the pipeline.
    ZelStatus (*setPreviewSize)(ZelDrawEngine* engine, int32_t width, int32_t height);
    ZelStatus (*setOutputSize)(ZelDrawEngine* engine, int32_t width, int32_t height);

    // NV12, NV21, I420, YV12 or packed 4:4:4.
    ZelStatus (*setImageFormat)(ZelDrawEngine* engine, ZelImageFormat format);

    // How ZelDrawProcessBuffer turns its output; it is mirrored when `mirror` is exactly 1.
    void (*ZelDrawSetOrientation)(ZelDrawEngine* engine, int32_t mirror, int32_t orientation);

    // Either switch turns the face overlay on. Makes no GL call and may come from any thread.
    void (*ZelDrawSetShowFaceRectangles)(ZelDrawEngine* engine, int32_t showFaces, int32_t showEyes);

    // Uploads the frame of the next processing call ahead of it.
    ZelStatus (*ZelDrawPreProcess)(ZelDrawEngine* engine, const ZelImage* image);

    // These two draw at once into the 2D texture `outputTexture`, or into the window when that is 0.
    ZelStatus (*ZelDrawProcessBuffer)(ZelDrawEngine* engine, const ZelImage* image, const CorrectionParams* params,
                                      uint32_t outputTexture, int32_t effect, uint8_t effectStrength);
    // `textureMatrix` is 16 floats, column by column, that map the output's coordinates to the texture's.
    // `downscaledTexture` is 0, or a 2D copy of the frame at the engine's working size.
    ZelStatus (*ZelDrawProcessTexture)(ZelDrawEngine* engine, const float* textureMatrix, uint32_t texture,
                                       uint32_t textureTarget, const CorrectionParams* params,
                                       uint32_t downscaledTexture, uint32_t outputTexture, int32_t effect,
                                       uint8_t effectStrength);

    // Corrects the image in place. In video it receives the frame that the previous call drew; when there is none it
    // keeps its own pixels. A video frame of another size than the preview's is scaled to it and back.
    ZelStatus (*ProcessImage)(ZelDrawEngine* engine, const ZelImage* image, const CorrectionParams* params,
                              int32_t effect, uint8_t effectStrength);
};

struct ZelDrawEngine {
    const ZelDrawEngineOps* ops;
};

// Adopts the current EGL context or, when there is none, makes one on `window`; calibration needs a current one.
// The two words after `flags` have no effect. `tuning` is copied. On failure no engine is left.
ZelStatus ZelDrawEngineCreate(Allocator* allocator, platform::NativeWindow* window, uint32_t flags, uint32_t ignored,
                              uint32_t reserved, const ZelTuningInterface* tuning, ZelDrawEngine** engine);

inline constexpr char kZelDrawVersion[] = "ZelDraw v.1.2.3.3_tg";

constexpr const char* ZelDrawGetVersion() {
    return kZelDrawVersion;
}

}  // namespace zel
