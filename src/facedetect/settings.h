// The caller's parameters, checked and with their defaults filled in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "facedetect/facedetect.h"

namespace zel::facedetect {

inline constexpr uint32_t kNoFaceLimit = std::numeric_limits<int32_t>::max();

// The frames over which the integral images of one full search are built, in hundredths.
inline constexpr int32_t kOneSlice = 1;
inline constexpr int32_t kTwoSlices = 199;

struct Settings {
    uint32_t mode = 0;
    int32_t minFaceSize = 0;  // Working pixels.
    uint32_t maxFaces = kNoFaceLimit;
    Size searchPercent{100, 100};
    int32_t framesPerScanParam = 5;
    bool framesPerScanGiven = false;
    int32_t missTolerance = 0;  // 128ths when positive.
    int32_t searchDensity = 0;
    uint32_t distanceFactor = 0;
    uint32_t distanceDivisor = 0;
    int32_t rectSmoothing = 1;  // 0 to 100: how slowly a reported rectangle follows a jump.
    int32_t missLimit = 3;      // Frames for which a face stays although neither cascade nor colour finds it.

    bool Has(FdMode bit) const { return (mode & bit) != 0; }
    bool video() const { return Has(kFdModeVideo); }
    // A working pixel is 2^shift image pixels wide.
    int shift() const { return Has(kFdModeFullResolution) ? 0 : Has(kFdModeQuarterResolution) ? 2 : 1; }
    int32_t framesPerScan() const { return video() ? framesPerScanParam : 1; }
    int32_t scanSpread() const { return framesPerScan() > 1 ? kTwoSlices : kOneSlice; }
};

// Null gives the defaults.
Result<Settings> CreateSettings(const FdParams* params);

// `settings` with the fields that `mask` selects taken from `params`, which may be null. Once the detector has
// `started`, a mode that would change the way it searches is ignored.
Result<Settings> FdApplyParameters(Settings settings, const FdParams* params, uint32_t mask, bool started);

// The caller's roll list, or null when the record has none.
const int16_t* GivenRollList(const FdParams* params);

}  // namespace zel::facedetect
