// Training windows at their real size in pixels, and the reading of features from them by the library's own code.
#pragma once

#include <span>
#include <vector>

#include "facedetect/cascade/window_context.h"
#include "facedetect/feature.h"
#include "facedetect/grey_image.h"

namespace facetrain {

// A picture with its integral images.
class SearchImage {
public:
    // The context is ready but for the windows' scale, and holds until the next call.
    fd::WindowContext& Prepare(zel::Plane<const uint8_t> picture);

private:
    std::vector<uint32_t> entries_;
    fd::WindowContext context_;
};

// The scale at which a window of `windowSize` units is `side` pixels wide.
constexpr int ScaleOfWindow(int side, int windowSize) {
    return (side * fd::kUnitScale + windowSize - 1) / windowSize;
}

struct Sample {
    GreyImage patch;  // The window, after one more row and column.
    int norm = fd::kNoNorm;
    int group = 0;  // The symmetry under which the model reads it.
};

// The window of the context's size at `corner` of `picture`, which `context` was prepared from.
Sample CutSample(zel::Plane<const uint8_t> picture, const fd::WindowContext& context, zel::Point corner,
                 fd::WindowPart part, int group);

// The table index that each feature selects on each sample: one row for each feature.
using BinRow = std::vector<uint8_t>;
std::vector<BinRow> ReadBins(std::span<const Feature> features, std::span<const Sample* const> samples, int windowSize);

std::vector<const Sample*> PointersTo(std::span<const Sample> samples);

}  // namespace facetrain
