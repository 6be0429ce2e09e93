// The local response normalisation layer.
#include <algorithm>
#include <cmath>

#include "classifier/layers.h"

namespace zel::classifier {
namespace {

// The window is cut off at the first and last channel: with a window of 5 and 8 channels, channel
// 0 sums channels 0 to 2 and channel 6 sums 4 to 7.
int16_t SumOfSquares(const ResponseNormLayer& layer, const LayerRun& run, int32_t channel, int32_t place) {
    const int32_t first = std::max(channel - layer.window / 2, 0);
    const int32_t last = std::min(channel + layer.window / 2, layer.input.channels - 1);
    int16_t sum = 0;
    for (int32_t neighbour = first; neighbour <= last; ++neighbour) {
        const int16_t value = run.input.Channel(neighbour).data[place];
        sum = static_cast<int16_t>(sum + RoundShift(value * value, run.shift));
    }
    return sum;
}

// At least the smallest step, where the power rounds to zero or is undefined.
int32_t Divisor(const ResponseNormLayer& layer, int16_t sumOfSquares, int shift) {
    // Here k is added to a product, so it carries twice the fractional bits: at shift 8, a sum and
    // an alpha of 256 with a k of 65536 give 131072 >> 8 = 512, or 2.0.
    const int32_t base = (sumOfSquares * layer.alpha + layer.k) >> shift;
    return std::max(ToFixed(std::pow(std::ldexp(base, -shift), std::ldexp(layer.beta, -shift)), shift), 1);
}

}  // namespace

bool ResponseNormLayer::valid() const {
    return window >= 3 && window % 2 != 0 && alpha >= 1 && k >= 1 && beta != 0;
}

// Input and output must not share memory, since the window of a later channel reads the inputs of
// earlier ones again.
void FcLrnForward(const ResponseNormLayer& layer, const LayerRun& run) {
    for (int32_t channel = 0; channel < layer.input.channels; ++channel) {
        const int16_t* inputs = run.input.Channel(channel).data;
        int16_t* outputs = run.output.Channel(channel).data;
        for (int32_t place = 0; place < layer.input.planeSize(); ++place) {
            const int32_t divisor = Divisor(layer, SumOfSquares(layer, run, channel, place), run.shift);
            // Shifting before the division keeps the quotient in fixed point: at shift 8, 512 /
            // 512 becomes 131072 / 512 = 256, or 1.0.
            outputs[place] = static_cast<int16_t>((inputs[place] << run.shift) / divisor);
        }
    }
}

}  // namespace zel::classifier
