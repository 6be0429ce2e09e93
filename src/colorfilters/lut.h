// The colour tables: the built-in ones, and the one that is loaded on the GPU.
#pragma once

#include <cstdint>
#include <span>

#include "common/status.h"
#include "common/tuning.h"
#include "gl/objects.h"

namespace zel::colorfilters {

using TableBytes = std::span<const uint8_t, sizeof(ColorTable)>;

// `effect` lies in 0..21.
TableBytes CfEffectLut(int effect);

class CfLutTexture {
public:
    // Does nothing if these bytes are loaded already, as they are from one video frame to the next.
    ZelStatus CreateTexture3D(TableBytes table);

    GLuint name() const { return texture_.name(); }

private:
    gl::Texture texture_;
    ColorTable loaded_{};
};

}  // namespace zel::colorfilters
