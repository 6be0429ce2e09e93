// A chain of layers, checked once and then run any number of times without allocating.
#pragma once

#include <array>
#include <span>

#include "classifier/layers.h"
#include "common/allocator.h"

namespace zel::classifier {

inline constexpr ZelStatus kBadLayer{-101};       // A description is unsound.
inline constexpr ZelStatus kBadLayerOrder{-102};  // The layers are missing or do not fit together.

struct FcNetDescriptor {
    std::span<const FcLayerDesc* const> layers;
    int shift = 0;  // The fractional bits of every value and weight.
};

class FcNetwork {
public:
    bool empty() const { return tensors_.empty(); }

private:
    friend Result<FcNetwork> FcBuildNetwork(const FcNetDescriptor& descriptor, Allocator& allocator);
    friend ZelStatus FcForward(FcNetwork& network, const FcTensor& input, const FcTensor& output);

    FcNetDescriptor descriptor_;
    Buffer<FcTensor> tensors_;             // The input, then each layer's output.
    std::array<Buffer<int16_t>, 2> data_;  // The tensors between the layers take turns in these.
    Buffer<Accumulator> scratch_;
};

// The layers and their weights must outlive the network.
Result<FcNetwork> FcBuildNetwork(const FcNetDescriptor& descriptor, Allocator& allocator);

// ZEL_INVALID_ARG unless the two have the shapes of the first layer's input and the last one's output.
ZelStatus FcForward(FcNetwork& network, const FcTensor& input, const FcTensor& output);

}  // namespace zel::classifier
