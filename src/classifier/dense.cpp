// The fully connected layer.
#include "classifier/layers.h"

namespace zel::classifier {

// A flat shape keeps its count in the height, so rebuilding one from the height matches only a
// flat input.
bool DenseLayer::valid() const {
    return input == Shape::Flat(input.height) && outputs > 0 && weights && biases && activation.valid();
}

void FcDenseForward(const DenseLayer& layer, const LayerRun& run) {
    const std::span<const int16_t> inputs = run.input.values();
    for (int32_t output = 0; output < layer.outputs; ++output) {
        const int16_t* weights = layer.weights + output * inputs.size();
        // A product carries twice the fractional bits, so the bias is raised to match: at shift
        // 12, 4096 becomes 4096 * 4096.
        Accumulator sum = layer.biases[output] << run.shift;
        for (size_t i = 0; i < inputs.size(); ++i) sum += weights[i] * inputs[i];
        run.output.data[output] = Rescale(sum, run.shift);
    }
    FcActivate(layer.activation, run.output.values(), run.shift);
}

}  // namespace zel::classifier
