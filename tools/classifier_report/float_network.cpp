/*
 * Evaluates a network with 16-bit integer weights in floating point. RunInFloat walks the layers
 * in order and passes each one's output to the next as a flat vector, channel after channel and
 * row by row within a channel. Convolution and dense layers scale their integers by one shared
 * unit, pooling needs none, and a common loop then records the peak and applies the activation.
 */
#include "float_network.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {
namespace {

using namespace zel::classifier;
using Values = std::vector<float>;

// `unit` is what a weight of 1 stands for.
Values Convolve(const ConvolutionLayer& layer, const Values& input, float unit) {
    const Shape shape = layer.output();
    const int stride = layer.input.width;
    const int16_t* weight = layer.weights;
    Values output;
    for (int channel = 0; channel < shape.channels; ++channel) {
        // With the input's stride, each tap is one long loop.
        Values sums((shape.height - 1) * stride + shape.width, layer.biases[channel] * unit);
        for (int source = 0; source < layer.input.channels; ++source) {
            for (int tap = 0; tap < layer.kernel * layer.kernel; ++tap) {
                // Entries between rows are computed too and dropped by the copy below. With a 5 x
                // 5 input and a 3 x 3 output, sums has 2 * 5 + 3 = 13 entries, of which 3, 4, 8
                // and 9 are unused.
                const float* values =
                    &input[source * layer.input.planeSize() + tap / layer.kernel * stride + tap % layer.kernel];
                // The pointer never goes back, so the loops must nest as the weights are stored:
                // output channel, input channel, kernel row, kernel column.
                const float factor = *weight++ * unit;
                for (size_t i = 0; i < sums.size(); ++i) sums[i] += factor * values[i];
            }
        }
        for (int y = 0; y < shape.height; ++y) std::copy_n(&sums[y * stride], shape.width, std::back_inserter(output));
    }
    return output;
}

Values HalveByMaximum(const PoolingLayer& layer, const Values& input) {
    const Shape shape = layer.output();
    const int stride = layer.input.width;
    Values output;
    for (int channel = 0; channel < shape.channels; ++channel) {
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x) {
                // Doubling the whole offset steps two rows and two columns: with a stride of 8, x
                // = 1 and y = 1 give 18, which is row 2, column 2.
                const float* corner = &input[channel * layer.input.planeSize() + 2 * (y * stride + x)];
                output.push_back(std::max({corner[0], corner[1], corner[stride], corner[stride + 1]}));
            }
        }
    }
    return output;
}

Values Connect(const DenseLayer& layer, const Values& input, float unit) {
    const int16_t* weight = layer.weights;
    Values output;
    for (int i = 0; i < layer.outputs; ++i) {
        float sum = layer.biases[i];
        // The input's size decides how many weights each output takes, so it must match the
        // layer's weight table.
        for (const float value : input) sum += *weight++ * value;
        // The bias is in the same unit as the weights, so one multiplication at the end scales
        // both.
        output.push_back(sum * unit);
    }
    return output;
}

}  // namespace

Values RunInFloat(const FcNetDescriptor& network, Values values, float& peak) {
    // With a shift of 8 the unit is 1/256, so a stored weight of 256 counts as 1.
    const float unit = std::ldexp(1.0f, -network.shift);
    for (const FcLayerDesc* layer : network.layers) {
        Activation activation;
        if (layer->kind == LayerKind::kConvolution) {
            const auto& convolution = static_cast<const ConvolutionLayer&>(*layer);
            values = Convolve(convolution, values, unit);
            activation = convolution.activation;
        } else if (layer->kind == LayerKind::kPooling) {
            const auto& pooling = static_cast<const PoolingLayer&>(*layer);
            values = HalveByMaximum(pooling, values);
            activation = pooling.activation;
        } else if (layer->kind == LayerKind::kDense) {
            const auto& dense = static_cast<const DenseLayer&>(*layer);
            values = Connect(dense, values, unit);
            activation = dense.activation;
        } else {
            throw std::runtime_error("a layer has no floating-point form");
        }
        for (float& value : values) {
            // The peak is taken before the slope shrinks negative values. It is only ever raised,
            // so the caller sets its starting value and can carry it over several calls.
            peak = std::max(peak, std::abs(value));
            if (activation.type == ActivationType::kLeakyRectifier && value < 0) value *= *activation.slope * unit;
        }
    }
    return values;
}

}  // namespace report
