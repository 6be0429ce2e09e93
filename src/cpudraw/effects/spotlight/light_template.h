// The light templates: grey maps of the highlights and shadows on the face of kReferencePoints.
// tools/light_templates makes them.
#pragma once

#include <array>
#include <span>

#include "common/plane.h"

namespace zel::cpudraw {

inline constexpr Size kLightTemplateSize{308, 512};
// Soft light of this value leaves the luma as it is, so the light fades out into what lies about the mesh.
inline constexpr uint8_t kNeutralLight = 128;

// Template numbers by direction: the light moves from the image's left through the front to its right.
using LightTemplateSet = std::array<uint8_t, 5>;
inline constexpr LightTemplateSet kRoundFaceTemplates{0, 1, 2, 3, 4};
inline constexpr LightTemplateSet kOvalFaceTemplates{5, 6, 7, 8, 9};
inline constexpr LightTemplateSet kNoseTemplates{10, 10, 10, 10, 10};

// The file is one blob after another: this head, then an LZW stream. Words are little-endian.
struct LightTemplateBlob {
    static constexpr uint32_t kLzw = 2;

    uint32_t kind = kLzw;
    uint32_t length = 0;
};

// What a stream decodes to: this head, then each plane that it has. The second plane is the light.
struct LightTemplate {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t hasFirstPlane = 0;
    uint32_t hasSecondPlane = 0;
};

// ZEL_INVALID_ARG for an index outside the set; ZEL_NO_SYSTEM_RESOURCES when it cannot be decoded.
Result<OwnedPlane<uint8_t>> DecodeLightTemplate(Allocator& allocator, const LightTemplateSet& set, size_t index);

}  // namespace zel::cpudraw
