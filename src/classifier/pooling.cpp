// The pooling layer.
#include <algorithm>

#include "classifier/layers.h"

namespace zel::classifier {
namespace {

// Without `floor`, one more window is added if values remain. For window 3 and stride 2, an extent
// of 8 has 3 whole windows reaching 7, so a fourth starts at 6 and is cut to two values. For
// window 2 and stride 3, an extent of 6 keeps 2 windows, because a third would start at 6, outside
// the input.
int32_t WindowCount(const PoolingLayer& layer, int32_t extent) {
    const int32_t whole = (extent - layer.window) / layer.stride + 1;
    // A stride beyond the window can step over what is left.
    const int32_t reached = (whole - 1) * layer.stride + std::max(layer.window, layer.stride);
    return !layer.floor && reached < extent ? whole + 1 : whole;
}

int16_t Maximum(Plane<const int16_t> window) {
    // Needs a window of at least one value, which WindowCount ensures by adding no window that
    // starts beyond the edge.
    int16_t maximum = window.At(0, 0);
    for (int32_t y = 0; y < window.height; ++y) maximum = std::max(maximum, std::ranges::max(window.RowSpan(y)));
    return maximum;
}

int16_t Average(Plane<const int16_t> window) {
    int16_t sum = 0;
    for (int32_t y = 0; y < window.height; ++y) {
        for (const int16_t value : window.RowSpan(y)) sum = static_cast<int16_t>(sum + value);
    }
    // Divides by the area left after cutting: a 3 x 3 window cut to 2 x 3 divides by 6, not 9.
    return static_cast<int16_t>(sum / (window.width * window.height));
}

void PoolWindows(const PoolingLayer& layer, Plane<const int16_t> input, Plane<int16_t> output) {
    const auto pool = layer.mode == PoolingMode::kMaximum ? Maximum : Average;
    for (int32_t y = 0; y < output.height; ++y) {
        for (int32_t x = 0; x < output.width; ++x) {
            const Rect window{x * layer.stride, y * layer.stride, layer.window, layer.window};
            output.At(x, y) = pool(input.Crop(Intersection(window, input.bounds())));
        }
    }
}

// The case of our networks, in a form that vectorises.
void HalveByMaximum(Plane<const int16_t> input, Plane<int16_t> output) {
    for (int32_t y = 0; y < output.height; ++y) {
        // Both rows exist because the output has half the input's height, rounded down: 7 rows
        // give 3, and row 6 is not read. Columns work the same way.
        const int16_t* upper = input.Row(2 * y);
        const int16_t* lower = input.Row(2 * y + 1);
        int16_t* __restrict row = output.Row(y);
        for (int32_t x = 0; x < output.width; ++x) {
            row[x] = std::max(std::max(upper[2 * x], upper[2 * x + 1]), std::max(lower[2 * x], lower[2 * x + 1]));
        }
    }
}

}  // namespace

bool PoolingLayer::valid() const {
    if (!activation.valid() || mode > PoolingMode::kAverage) return false;
    // WindowCount divides by the stride and needs at least one whole window. Without pooling
    // neither number is used, so they may stay 0.
    return mode == PoolingMode::kNone || (window > 0 && stride > 0 && window <= std::min(input.width, input.height));
}

Shape PoolingLayer::output() const {
    if (mode == PoolingMode::kNone) return input;
    return {WindowCount(*this, input.width), WindowCount(*this, input.height), input.channels};
}

void FcPoolForward(const PoolingLayer& layer, const LayerRun& run) {
    // Other windows, strides or rounding take the general path, which gives the same values for
    // this case.
    const bool halves = layer.mode == PoolingMode::kMaximum && layer.window == 2 && layer.stride == 2 && layer.floor;
    for (int32_t channel = 0; channel < layer.input.channels; ++channel) {
        const Plane<const int16_t> input = run.input.Channel(channel);
        const Plane<int16_t> output = run.output.Channel(channel);
        if (layer.mode == PoolingMode::kNone) {
            CopyPlane(input, output);
        } else if (halves) {
            HalveByMaximum(input, output);
        } else {
            PoolWindows(layer, input, output);
        }
    }
    FcActivate(layer.activation, run.output.values(), run.shift);
}

}  // namespace zel::classifier
