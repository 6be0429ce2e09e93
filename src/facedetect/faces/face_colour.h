// The brightness and colour of a face, by which it is recognised when the cascades lose it.
#pragma once

#include <array>
#include <cstdint>

#include "facedetect/image/frame_statistics.h"

namespace zel::facedetect {

// A frame as the colour tests see it. With only the image set, they go by luma alone.
struct ColourView {
    ConstWorkingImage image;
    Plane<const uint8_t> skinMap;             // Empty when the frame has none.
    SkinTest skinSelector = SkinTest::kNone;  // With a map, the samples that describe a face must pass this.
    bool chromaUsable = false;
};

struct LevelRange {
    int32_t min = 0;
    int32_t max = 0;

    bool Contains(int32_t level) const { return level >= min && level <= max; }
};

struct FaceStatistics {
    int32_t lumaLow = 0;   // Below the darkest 15 %.
    int32_t lumaMid = 0;   // The mean.
    int32_t lumaHigh = 0;  // Below the brightest 2 %.
    int32_t lumaSigma = 0;
    LevelRange u, v;
    std::array<uint32_t, 3> skinCounts{};  // Samples by skin class, over all measurements.
    bool unevenLight = false;              // One half is much brighter than the other.
    bool colourValid = false;              // The chroma ranges may be used.

    // The highest skin class that more than `percent` of the samples reach.
    uint8_t PrevailingSkinClass(uint32_t percent) const;
};

// Measures the middle of `box`.
void FdFaceStatistics(const ColourView& frame, const Rect& box, FaceStatistics& statistics);

// Whether `rect` lies inside the image and at least `fraction` (Q10) of its pixels look like the face.
bool FdColourMatch(const ColourView& frame, const FaceStatistics& face, const Rect& rect, int32_t fraction);

}  // namespace zel::facedetect
