// The weak features of the cascades, under the eight symmetries of the square window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "facedetect/cascade/cascade_model.h"

namespace zel::facedetect {

struct FdEvalContext;

// Computes one feature of the window and returns the entry that it selects in the record's table.
using FeatureEvaluator = int32_t (*)(const FdEvalContext&, const WeakFeature&);
using FeatureGroupTable = std::array<FeatureEvaluator, kFeatureTypeCount>;

// Everything that is fixed for one window.
struct FdEvalContext {
    const uint32_t* integral;
    // Index of the entry above and left of the window's first pixel. It lies outside the image for a half window that
    // sticks out of it; the entries that a model reads never do.
    ptrdiff_t integralOrigin;
    int32_t integralStride;
    int32_t scale;  // pixels per window unit, Q10
    int32_t roll;
    int32_t cellStep;  // side of a census cell in pixels
    int32_t rowStep;   // cellStep rows of entries
    int32_t windowSize;
    int32_t varianceNorm;   // 1024 over the window's standard deviation
    int32_t scaleGain;      // 1024 over the pixels in a square unit
    int32_t missTolerance;  // 0 for a strict cascade
    const FeatureGroupTable* featureTable;
    const int16_t* lutBase;  // the tables of the model being run
};

// Group g reads the model mirrored when g is odd, and then turned clockwise by g / 2 quarter turns.
inline constexpr int kFeatureGroupCount = 8;
extern const std::array<FeatureGroupTable, kFeatureGroupCount> kFeatureGroups;

// One of many windows of the same size that go through a cascade together.
struct SiftedWindow {
    int32_t offset;  // integral entries from the context's window to this one
    int32_t norm;    // in place of the context's
    int32_t sum;
    uint16_t index;  // the caller's
    uint16_t misses;
};

// What becomes of a window that misses a record's threshold.
struct MissRule {
    int32_t threshold;
    int32_t allowed;  // misses in all, this one included
    int32_t credit;   // added to its sum in place of the record's value
};

// Adds a record's value to the sum of every window. Returns how many stay in the cascade; they move to the front.
size_t SiftByRecord(const FdEvalContext& context, const WeakFeature& record, MissRule rule,
                    std::span<SiftedWindow> windows);

}  // namespace zel::facedetect
