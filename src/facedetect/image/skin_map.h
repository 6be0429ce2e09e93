// The skin map: one class for each 2 x 2 block of the working image, and its integral.
#pragma once

#include <cstdint>

#include "facedetect/image/frame_statistics.h"

namespace zel::facedetect {

// A test for one class accepts the higher ones too.
inline constexpr uint8_t kNoSkin = 0;
inline constexpr uint8_t kWeakSkin = 1;
inline constexpr uint8_t kStrongSkin = 2;  // Well inside the skin colours, or a highlight that has lost its colour.
inline constexpr int32_t kHighlightLuma = 240;

// Classifies the blocks of `region`, which is in working pixels, has an even corner and lies inside the image.
void FdSkinMap(ConstWorkingImage image, const Rect& region, int32_t skinOffset, Plane<uint8_t> skinMap);

// Builds the inclusive sums of the classes over the same region and enters their mean into the skin ratios.
void IntegrateSkinMap(Plane<const uint8_t> skinMap, const Rect& region, Plane<uint32_t> halfIntegral,
                      FdFrameStats& stats);

}  // namespace zel::facedetect
