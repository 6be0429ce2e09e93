// All that depends on the frame's size and format, and all that one frame leaves behind for the next.
#pragma once

#include <array>

#include "common/image.h"
#include "common/tuning.h"
#include "gpudraw/draw_mode.h"
#include "gpudraw/geometry.h"
#include "gpudraw/output_sets.h"
#include "gpudraw/shader_manager.h"
#include "gpudraw/texture.h"

namespace zel::gpudraw {

// What the caller has said about its frames; zero while it has not.
struct FrameFormat {
    Size previewSize;
    Size outputSize;
    ZelImageFormat format = 0;
};

// The planes of a 4:2:0 frame as they were uploaded.
struct PlaneTextures {
    OwnedTexture luma;
    OwnedTexture pairs;  // Interleaved chroma.
    OwnedTexture u;
    OwnedTexture v;
};

// A blur's result, and the texture between its two directions.
struct BlurTextures {
    OwnedTexture result;
    OwnedTexture temporary;
};

// Only engines that smooth as for stills have these.
struct StillTextures {
    BlurTextures smallBlur;
    BlurTextures mediumBlur;
    BlurTextures chromaBlur;  // At half the size of the small one.
    OwnedTexture guided;      // At the working size.
};

// The curves of smart light and smart colour on their way to the GPU: as textures or as arrays.
struct CurveStorage {
    OwnedTexture lightTexture;
    OwnedTexture colorTexture;
    std::array<float, kLightArrayLength> lightArray{};
    std::array<Vec3, kColorArrayLength> colorArray{};
};

struct Resources {
    // The share of the frame textures that the picture fills; the rest is padding.
    Vec2 coverage;
    // The working size is that of the frame textures, halved this many times.
    int downscaleLevel = 0;
    Size pictureSize;  // The caller's frames, which the frame textures may pad.
    // Stills: the picture as CPU drawing reduces it to make its skin mask and guided base. The working frame of the
    // still skin pass holds it in its top left, so that both roads smooth towards the same pixels.
    Size reducedPicture;

    // RGB. A frame starts in the first; a packed frame is uploaded into the second on its way there.
    std::array<OwnedTexture, 2> frames;
    PlaneTextures planes;

    // At the working size. The passes swap the last three as they go.
    OwnedTexture downscaled;
    OwnedTexture temporary;
    OwnedTexture skinMap;
    OwnedTexture history;           // The skin map of the previous video frame.
    bool hasToningHistory = false;  // Whether the next skin map is mixed with it.

    BlurTextures levelMap;  // At half the working size.
    StillTextures still;
    CurveStorage curves;
    OwnedTexture underEyeMask;

    gl::Framebuffer outputFramebuffer;  // For the caller's output textures.
    OutputSets outputs;

    OwnedImage resizeImage;                 // Made when a frame of another size first comes.
    ZelImageFormat preProcessedFormat = 0;  // Of the frame that was uploaded ahead; 0 when none was.
};

int DownscaleLevel(DrawMode mode, Size previewSize, const SmoothingToningTuning& tuning);

Result<Owned<Resources>> createResources(Allocator& allocator, DrawMode mode, const FrameFormat& frame,
                                         const SmoothingToningTuning& tuning, bool curveTextures);

}  // namespace zel::gpudraw
