// The light and colour of a frame, and the tone curve and skin test that the search derives from them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "facedetect/image/working_image.h"

namespace zel::facedetect {

// Indices for FdToneCurves.
inline constexpr uint32_t kNoToneCurve = 0;
inline constexpr uint32_t kVeryDarkCurve = 1;
inline constexpr uint32_t kDarkCurve = 2;
inline constexpr uint32_t kBrightCurve = 4;  // Also for faces in uneven light.

// Luma levels below which a picture or a face counts as very dark and as dark, and above which as bright.
inline constexpr int32_t kVeryDarkLuma = 20;
inline constexpr int32_t kDarkLuma = 40;
inline constexpr int32_t kBrightLuma = 150;

// How much skin a window must show. The value is also the least skin class that counts for a face.
enum class SkinTest : uint8_t { kNone, kModerate, kStrict };

struct FdFrameStats {
    uint32_t toneCurve = kNoToneCurve;
    SkinTest skinSelector = SkinTest::kNone;
    uint32_t skinFraction1 = 0;  // The mean skin class that the moderate test asks for, Q16.
    int32_t varianceShift = 0;   // See WindowContext.
    int32_t frameLumaMid = 0;    // The median of what is not black.
    int32_t frameLumaHigh = 0;   // The level of the brightest hundredth.
    int32_t skinOffset = 0;      // 0 to 25; in a colourful frame strong skin must lie deeper inside the skin colours.
    bool colourCheck = false;    // The skin map of this frame is built and used.
    // The mean skin class of the mapped region, Q10 and at most 1024: over the selector in use, over 1 and over 2.
    int32_t skinRatio = 0;
    int32_t skinRatio1 = 0;
    int32_t skinRatio2 = 0;

    uint32_t SkinFraction(SkinTest test) const { return skinFraction1 * static_cast<uint32_t>(test); }
    uint32_t skinFraction() const { return SkinFraction(skinSelector); }
    bool skinGuided() const { return colourCheck && skinSelector != SkinTest::kNone; }
    bool usesDarkCurve() const { return toneCurve == kVeryDarkCurve || toneCurve == kDarkCurve; }
};

using Histogram = std::array<uint32_t, 256>;

// The level just below the one at which the running count, from bin `firstBin` on, reaches `count` (at least 1).
int32_t Percentile(const Histogram& histogram, uint32_t count, int32_t firstBin = 0);

// The darker the brightest parts, the less contrast a window needs.
int32_t VarianceShiftFor(int32_t lumaHigh);

// The curve under which something of this mean luma is best seen; `otherwise` when it needs none.
uint32_t ToneCurveFor(int32_t meanLuma, bool unevenLight, uint32_t otherwise);

// Measures the image. The tone curve and the skin test stay as they are unless the frame is too dark or too grey.
void FdFrameStatistics(ConstWorkingImage image, bool useColour, bool facesKnown, FdFrameStats& stats);

}  // namespace zel::facedetect
