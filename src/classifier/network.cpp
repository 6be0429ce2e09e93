/*
 * Turns a list of layer descriptions into a network and runs it. A table with one row per kind
 * supplies the functions that check a layer, give its output shape and compute it, so the rest of
 * the code hardly needs to know the kinds. Building checks the whole chain before it allocates,
 * then fixes the shape of every tensor and the place of those between layers. A forward pass only
 * plugs in the caller's two tensors and calls the layers in order, writing to buffers the network
 * owns, so two passes must not share a network at once.
 */
#include "classifier/network.h"

#include <algorithm>

namespace zel::classifier {
namespace {

using enum LayerKind;

// What the builder and the forward pass know of one kind of layer.
struct FcLayerType {
    bool (*valid)(const FcLayerDesc& layer);
    std::span<const LayerKind> successors;
    Shape (*output)(const FcLayerDesc& layer);
    void (*forward)(const FcLayerDesc& layer, const LayerRun& run);
};

// Wraps a layer's typed functions as plain function pointers on the common head. The downcasts
// hold only because the row is chosen by the layer's kind, so kind and actual type must agree.
template <typename Layer, void (*kForward)(const Layer&, const LayerRun&)>
constexpr FcLayerType MakeType(std::span<const LayerKind> successors) {
    return {[](const FcLayerDesc& layer) { return static_cast<const Layer&>(layer).valid(); }, successors,
            [](const FcLayerDesc& layer) { return static_cast<const Layer&>(layer).output(); },
            [](const FcLayerDesc& layer, const LayerRun& run) { kForward(static_cast<const Layer&>(layer), run); }};
}

constexpr LayerKind kAfterConvolution[] = {kConvolution, kResponseNorm, kPooling, kDense};
constexpr LayerKind kAfterPooling[] = {kConvolution, kResponseNorm, kDense};
constexpr LayerKind kAfterDense[] = {kDense};
constexpr LayerKind kAfterResponseNorm[] = {kConvolution, kDense};

// In the order of LayerKind.
constexpr FcLayerType kLayerTypes[] = {
    MakeType<ConvolutionLayer, FcConvForward>(kAfterConvolution),
    MakeType<PoolingLayer, FcPoolForward>(kAfterPooling),
    MakeType<DenseLayer, FcDenseForward>(kAfterDense),
    MakeType<ResponseNormLayer, FcLrnForward>(kAfterResponseNorm),
};

// One must still fit into a value.
constexpr int kLargestShift = 14;

// Kind 1 lies in row 0. The kind indexes the table unchecked, so IsValid tests its range before it
// comes here.
const FcLayerType& TypeOf(const FcLayerDesc& layer) {
    return kLayerTypes[static_cast<size_t>(layer.kind) - 1];
}

bool IsValid(const FcLayerDesc& layer) {
    return layer.kind >= kConvolution && layer.kind <= kResponseNorm && !layer.input.empty() &&
           TypeOf(layer).valid(layer);
}

// The next layer may take the output as it is or flattened: 5 x 5 values in 64 channels also fit a
// flat input of 1600. `previous` must already be valid, as its output shape is computed here.
bool MayFollow(const FcLayerDesc& previous, const FcLayerDesc& layer) {
    const FcLayerType& type = TypeOf(previous);
    const Shape given = type.output(previous);
    return std::ranges::count(type.successors, layer.kind) != 0 &&
           (layer.input == given || layer.input == Shape::Flat(given.count()));
}

ZelStatus Check(const FcNetDescriptor& descriptor) {
    if (descriptor.layers.empty()) return kBadLayerOrder;
    const FcLayerDesc* previous = nullptr;
    for (const FcLayerDesc* layer : descriptor.layers) {
        if (!layer) return kBadLayerOrder;
        if (!IsValid(*layer)) return kBadLayer;
        if (previous && !MayFollow(*previous, *layer)) return kBadLayerOrder;
        previous = layer;
    }
    // At shift 14 one is 16384; at 15 it would be 32768, past the 16-bit maximum of 32767. The
    // convolution shifts by one less than this, so 0 is ruled out too.
    return descriptor.shift >= 1 && descriptor.shift <= kLargestShift ? ZEL_OK : kBadLayer;
}

int32_t ScratchSize(std::span<const FcLayerDesc* const> layers) {
    int32_t size = 0;
    for (const FcLayerDesc* layer : layers) {
        if (layer->kind == kConvolution)
            size = std::max(size, static_cast<const ConvolutionLayer*>(layer)->ScratchSize());
    }
    return size;
}

}  // namespace

Result<FcNetwork> FcBuildNetwork(const FcNetDescriptor& descriptor, Allocator& allocator) {
    ZEL_TRY(Check(descriptor));
    const auto layers = descriptor.layers;

    FcNetwork network;
    network.descriptor_ = descriptor;
    ZEL_TRY_ASSIGN(network.tensors_, Buffer<FcTensor>::CreateZeroed(allocator, layers.size() + 1));
    const std::span<FcTensor> tensors = network.tensors_.span();
    tensors[0].shape = layers[0]->input;
    for (size_t i = 0; i < layers.size(); ++i) tensors[i + 1].shape = TypeOf(*layers[i]).output(*layers[i]);

    // The first and the last tensor are the caller's.
    for (size_t first : {1, 2}) {
        // Odd tensors share one buffer and even ones the other, each as large as its largest
        // tensor. A layer reads tensor i and writes tensor i + 1, so it never overwrites its own
        // input. With four layers, tensors 1 and 3 share a buffer, tensor 2 has the other, and 0
        // and 4 stay without data until FcForward.
        Buffer<int16_t>& data = network.data_[first % 2];
        int32_t largest = 0;
        for (size_t i = first; i < layers.size(); i += 2) largest = std::max(largest, tensors[i].shape.count());
        ZEL_TRY_ASSIGN(data, Buffer<int16_t>::Create(allocator, largest));
        for (size_t i = first; i < layers.size(); i += 2) tensors[i].data = data.data();
    }
    ZEL_TRY_ASSIGN(network.scratch_, Buffer<Accumulator>::Create(allocator, ScratchSize(layers)));
    return network;
}

ZelStatus FcForward(FcNetwork& network, const FcTensor& input, const FcTensor& output) {
    const std::span<FcTensor> tensors = network.tensors_.span();
    // A network that was never built has no tensors, so this has to come before front() and
    // back().
    if (tensors.empty() || !input.data || !output.data) return ZEL_INVALID_ARG;
    if (input.shape != tensors.front().shape || output.shape != tensors.back().shape) return ZEL_INVALID_ARG;
    tensors.front() = input;
    tensors.back() = output;

    const FcNetDescriptor& descriptor = network.descriptor_;
    for (size_t i = 0; i < descriptor.layers.size(); ++i) {
        const FcLayerDesc& layer = *descriptor.layers[i];
        const FcTensor layerInput{layer.input, tensors[i].data};  // Flat for a fully connected layer.
        TypeOf(layer).forward(layer, {layerInput, tensors[i + 1], descriptor.shift, network.scratch_.data()});
    }
    return ZEL_OK;
}

}  // namespace zel::classifier
