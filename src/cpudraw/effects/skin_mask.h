// Where a reduced frame shows skin that is plain enough to be smoothed.
#pragma once

#include <cstdint>

#include "common/image.h"
#include "cpudraw/effects/skin_distance.h"

namespace zel::cpudraw {

struct SkinModelQ10 : FixedSkinModel {
    explicit SkinModelQ10(const SkinToneModel& model);

    const int64_t chromaLimit;  // The SquaredChromaDistance from which nothing is skin.
};

// How much a colour looks like skin: 0 to 204.
uint8_t SkinColorWeight(Yuv color, const SkinModelQ10& model);

// The colour's weight, less where the luma has texture, blurred.
Result<OwnedPlane<uint8_t>> CreateSkinMask(Allocator& allocator, const ZelImage& reduced, const SkinToneModel& model);

}  // namespace zel::cpudraw
