// Maps a model's excess score to a confidence.
#pragma once

#include <cstdint>

namespace zel::facedetect {

// Two straight pieces: from 0 to about 50 at the knee, and on from there. Slopes and offset are Q10.
struct ConfidenceCurve {
    int32_t knee;
    int32_t lowSlope;
    int32_t highSlope;
    int32_t highOffset;

    constexpr int32_t operator()(int32_t excess) const {
        return excess <= knee ? (excess * lowSlope + 512) >> 10 : 50 + ((excess * highSlope - highOffset) >> 10);
    }
};

}  // namespace zel::facedetect
