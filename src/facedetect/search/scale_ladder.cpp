/*
 * Builds a rising list of Q10 window scales for a range of face sizes, then hands it out in
 * neighbouring pairs from the large end, until a pair reaches below the least size wanted.
 */
#include "facedetect/search/scale_ladder.h"

#include "facedetect/boxes.h"
#include "facedetect/cascade/model_file.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kScalePerPixel = 47663;  // 1024 / 22 in Q10.
constexpr int32_t kSmallestScale = 931;    // 20 pixels.
constexpr int32_t kCoarseGrowth = 1126;
constexpr int32_t kFineGrowth = 1075;
constexpr int32_t kFineGrowthFrom = 717;  // Of the largest size.

}  // namespace

ScaleLadder BuildScaleLadder(int32_t minFaceSize, int32_t maxFaceSize) {
    ScaleLadder ladder;
    if (maxFaceSize < std::max(minFaceSize, kFaceWindowSize)) return ladder;

    StaticVector<int32_t, 2 * ScaleLadder::capacity()> rising;
    rising.push_back(kSmallestScale);
    const int32_t fineFrom = MulQ10(maxFaceSize, kFineGrowthFrom);
    for (int32_t size = kFaceWindowSize; size <= maxFaceSize && !rising.full();) {
        rising.push_back(MulQ10(size, kScalePerPixel));
        // Sizes grow by 1126/1024, about 10%, and by only about 5% once they pass 717/1024, or
        // 70%, of the largest size.
        size = MulQ10(size, size > fineFrom ? kFineGrowth : kCoarseGrowth);
    }

    for (size_t rung = rising.size() / 2; rung-- > 0;) {
        ladder.push_back({.scaleA = rising[2 * rung + 1], .scaleB = rising[2 * rung]});
        const int32_t smallerWindow = (ladder.back().scaleB * kFaceWindowSize) >> 10;
        // With a minimum at or below kFaceWindowSize the walk goes on down to kSmallestScale.
        if (minFaceSize > kFaceWindowSize && smallerWindow < minFaceSize) break;
    }
    return ladder;
}

}  // namespace zel::facedetect
