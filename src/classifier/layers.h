// The four kinds of layer: what describes one, when a description is sound, and what the layer computes.
#pragma once

#include <cstdint>

#include "classifier/activation.h"
#include "classifier/tensor.h"

namespace zel::classifier {

enum class LayerKind : uint32_t { kConvolution = 1, kPooling = 2, kDense = 3, kResponseNorm = 4 };

// The head of every description; `kind` says which one it is.
struct FcLayerDesc {
    LayerKind kind;
    Shape input;
};

// What a layer works with besides its description. The two tensors have the layer's shapes and do not overlap.
struct LayerRun {
    FcTensor input;
    FcTensor output;
    int shift = 0;
    Accumulator* scratch = nullptr;  // As many as the layer's ScratchSize().
};

// A correlation over the places where the whole kernel lies inside the input.
struct ConvolutionLayer : FcLayerDesc {
    int32_t outputChannels = 0;
    int32_t kernel = 0;
    int32_t pad = 0;                   // Must be 0.
    const int16_t* weights = nullptr;  // [output channel][input channel][row][column]
    const int16_t* biases = nullptr;
    Activation activation;
    bool biasPerChannel = true;  // Else one for each output value.

    bool valid() const;
    Shape output() const { return {input.width + 1 - kernel, input.height + 1 - kernel, outputChannels}; }
    int32_t taps() const { return input.channels * kernel * kernel; }
    int32_t ScratchSize() const;
};

enum class PoolingMode : uint32_t { kNone = 0, kMaximum = 1, kAverage = 2 };

struct PoolingLayer : FcLayerDesc {
    int32_t window = 0;
    int32_t stride = 0;
    PoolingMode mode = PoolingMode::kNone;
    bool floor = true;  // Else the input's last columns and rows get windows of their own, cut at its edge.
    Activation activation;

    bool valid() const;
    Shape output() const;
};

// Its input is flat.
struct DenseLayer : FcLayerDesc {
    int32_t outputs = 0;
    const int16_t* weights = nullptr;  // [output][input]
    const int16_t* biases = nullptr;
    Activation activation;

    bool valid() const;
    Shape output() const { return Shape::Flat(outputs); }
};

// Local response normalisation: divides each value by (k + alpha * the sum of squares over nearby channels)^beta.
struct ResponseNormLayer : FcLayerDesc {
    int32_t window = 0;  // In channels.
    int16_t alpha = 0;
    int16_t k = 0;
    int16_t beta = 0;

    bool valid() const;
    Shape output() const { return input; }
};

void FcConvForward(const ConvolutionLayer& layer, const LayerRun& run);
void FcPoolForward(const PoolingLayer& layer, const LayerRun& run);
void FcDenseForward(const DenseLayer& layer, const LayerRun& run);
void FcLrnForward(const ResponseNormLayer& layer, const LayerRun& run);

// The definition of a convolution without its activation. FcConvForward gives the same values faster.
void ConvolvePlainly(const ConvolutionLayer& layer, const LayerRun& run);

}  // namespace zel::classifier
