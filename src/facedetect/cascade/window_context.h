// What the window classifiers know about the image and about the windows that are being judged.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/plane.h"
#include "facedetect/cascade/feature_evaluators.h"
#include "facedetect/cascade/model_file.h"

namespace zel::facedetect {

inline constexpr int32_t kUnitScale = 1024;  // one pixel per window unit
inline constexpr int32_t kNoNorm = -1;

// The part of a window that is judged.
enum class WindowPart { kLeftHalf, kRightHalf, kTopHalf, kBottomHalf, kWhole };

constexpr Rect PartOfWindow(Rect window, WindowPart part) {
    const int32_t half = window.width / 2;
    switch (part) {
        case WindowPart::kLeftHalf:
            return {window.x, window.y, half, window.height};
        case WindowPart::kRightHalf:
            return {window.x + half, window.y, half, window.height};
        case WindowPart::kTopHalf:
            return {window.x, window.y, window.width, half};
        case WindowPart::kBottomHalf:
            return {window.x, window.y + half, window.width, half};
        default:
            return window;
    }
}

// A plain value: a scan or a crop makes its own.
struct WindowContext {
    ModelFile models = ModelFile::BuiltIn();

    // The image. Both integrals have one stride and are built over `searchRect`.
    Plane<const uint32_t> integral;
    Plane<const uint32_t> integralSq;
    Rect searchRect;
    int32_t areaShift = 0;
    int32_t varianceShift = 14;  // a window's variance must exceed 2^(20 - varianceShift)

    // The skin test of the half windows.
    bool colourCheck = false;
    Plane<const uint32_t> halfIntegral;  // of the half-resolution skin map
    uint32_t skinFraction = 0;           // Q16

    int32_t missTolerance = 0;   // in 128ths of the records that may not be missed
    bool probeAllSizes = false;  // probe the roll of the smallest windows too

    // The windows' size: see SetScale.
    int32_t windowSize = kFaceWindowSize;
    int32_t scale = kUnitScale;
    int32_t scaleGain = kUnitScale;
    int32_t sqShiftA = 0;
    int32_t sqShiftB = 18;

    // The pose in degrees. Probing changes it.
    int32_t roll = 0;
    int32_t yaw = 0;

    // Left behind by the last window.
    int32_t angleBin = 0;
    int32_t cachedNorm = kNoNorm;

    // Sets the window's side in units and its Q10 scale, and what follows from them and from `areaShift`.
    void SetScale(int32_t newWindowSize, int32_t newScale);

    // The window's side in pixels.
    int32_t windowPixels() const { return (windowSize * scale) >> 10; }
};

// 1024 over the standard deviation of the pixels of `area`, or kNoNorm when the contrast is too low or too high.
int32_t VarianceNorm(const WindowContext& context, Rect area);

// The same for a window at the image's first pixel, above and left of which there are no entries to read.
int32_t AnchoredVarianceNorm(const WindowContext& context);

// The evaluation context of the window whose first pixel is (x, y), read under symmetry `group`.
inline FdEvalContext MakeEvalContext(const WindowContext& context, int32_t x, int32_t y, int32_t norm, int group,
                                     const int16_t* luts) {
    const auto stride = static_cast<int32_t>(context.integral.stride);
    const int32_t cellStep = context.scale >> 10;
    return {
        .integral = context.integral.data,
        .integralOrigin = static_cast<ptrdiff_t>(y - 1) * stride + (x - 1),
        .integralStride = stride,
        .scale = context.scale,
        .roll = context.roll,
        .cellStep = cellStep,
        .rowStep = cellStep * stride,
        .windowSize = context.windowSize,
        .varianceNorm = norm,
        .scaleGain = context.scaleGain,
        .missTolerance = context.missTolerance,
        .featureTable = &kFeatureGroups[static_cast<size_t>(group)],
        .lutBase = luts,
    };
}

}  // namespace zel::facedetect
