// Where the parts of a face lie in the crop, and the weights by which the crop is sampled.
#pragma once

#include <array>
#include <cstdint>

#include "classifier/classifier.h"

namespace zel::classifier {

// Crop coordinates in Q10, symmetric about x = 39.5.
inline constexpr std::array<Point, 2> kReferenceEyes{{{24064, 34816}, {56832, 34816}}};

// clang-format off
inline constexpr std::array<Point, kFcLandmarkCount> FcReferenceShape{{
    // The brows.
    {32530, 27063}, {26225, 26052}, {18010, 25626}, {11031, 27455}, {17552, 21939}, {27820, 22524},
    {48366, 27063}, {53076, 22524}, {63344, 21939}, {69865, 27455}, {62886, 25626}, {54671, 26052},
    // The eyes.
    {30739, 35783}, {25818, 36664}, {22078, 36611}, {17430, 34799}, {21719, 32423}, {26600, 32615},
    {50157, 35783}, {54296, 32615}, {59177, 32423}, {63466, 34799}, {58818, 36611}, {55078, 36664},
    // The nose.
    {40448, 35584}, {40448, 44296}, {40448, 53005},
    {49293, 57492}, {45624, 56204}, {40448, 58548}, {35272, 56204}, {31603, 57492},
    // The lips, outside and inside.
    {27417, 69985}, {31914, 67188}, {36928, 65556}, {40448, 66662}, {43968, 65556}, {48982, 67188},
    {53479, 69985}, {49695, 73536}, {45189, 75766}, {40448, 76482}, {35707, 75766}, {31201, 73536},
    {33108, 69726}, {40448, 71599}, {47788, 69726},
}};
// clang-format on

// exp(-3.5 i / 256) in Q14, where i / 256 is the squared distance in crop pixels.
inline constexpr auto FcDistanceWeights = [] {
    constexpr double kRatio = 0.9864211606099765;  // exp(-3.5 / 256)
    std::array<int16_t, 257> weights{};
    double weight = 1 << 14;
    for (int16_t& entry : weights) {
        entry = static_cast<int16_t>(weight + 0.5);
        weight *= kRatio;
    }
    return weights;
}();

static_assert(FcDistanceWeights[1] == 16162 && FcDistanceWeights[64] == 6830 && FcDistanceWeights[256] == 495);

}  // namespace zel::classifier
