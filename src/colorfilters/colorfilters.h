// The colour filter library: maps a picture through an 8 x 8 x 8 RGB table on the GPU.
//
// It makes no context: every call needs the one that was current at CfCreate. A call leaves its own program,
// framebuffer, viewport and textures (units 0 to 2) bound, with unit 0 active and no vertex array enabled.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/geometry.h"
#include "zel/zel.h"

namespace zel {

enum CF_IMAGE_TYPE : uint32_t { kCfImageInMemory = 0, kCfImageTexture = 1 };

// A picture that the caller owns.
struct CfImage {
    struct Texture {
        uint32_t name;    // A GL_TEXTURE_2D. As an output, 0 is the default framebuffer.
        uint32_t format;  // GL_RGB, GL_RGBA or GL_LUMINANCE.
        int32_t width;
        int32_t height;
    };

    // RGBA, YUYV, NV12 or NV21, the last two with a width that 4 divides; as an input or a mask also grey.
    struct Memory {
        ZelImageFormat format;
        int32_t width;
        int32_t height;
        ZelPlane planes[2];
    };

    static constexpr CfImage OfTexture(uint32_t name, uint32_t format, Size size) {
        return {.type = kCfImageTexture, .texture = {name, format, size.width, size.height}};
    }
    static constexpr CfImage OfImage(const ZelImage& image) {
        return {.type = kCfImageInMemory,
                .memory = {image.format, image.width, image.height, {image.planes[0], image.planes[1]}}};
    }

    CF_IMAGE_TYPE type;
    union {
        Texture texture;
        Memory memory;
    };
};

struct CfEngine;

struct CfOps {
    // Selects a built-in table, 0 to 21; 0 is the identity.
    ZelStatus (*_SetEffect)(CfEngine* engine, int32_t effect);

    // Copies the 1,536 bytes of a ColorTable. A table that is loaded already costs only the comparison.
    ZelStatus (*CfSetCustomLut)(CfEngine* engine, const uint8_t* lut);

    // Moves each colour towards the table's by strength / 255 times the mask's luminance (null: white), or times
    // its complement when `invert` is non-zero. Input and mask are stretched to the output, which may be either.
    ZelStatus (*CfApply)(CfEngine* engine, const CfImage* input, const CfImage* mask, int32_t invert, uint8_t strength,
                         const CfImage* output);

    void (*Destroy)(CfEngine* engine);
};

struct CfEngine {
    const CfOps* ops;
};

// Loads the programs from the binary shader cache in `cacheDirectory` (null or empty: the default one), or compiles
// them and writes it. A null allocator selects malloc. On failure `engine` is null and nothing is left allocated.
ZelStatus CfCreate(Allocator* allocator, int32_t effect, const char* cacheDirectory, CfEngine** engine);

}  // namespace zel
