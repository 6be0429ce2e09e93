// The functions that a layer applies to its outputs.
#pragma once

#include <cstdint>
#include <span>

namespace zel::classifier {

enum class ActivationType : uint32_t { kNone = 0, kSigmoid = 1, kTanh = 2, kLeakyRectifier = 3, kSoftmax = 4 };

struct Activation {
    ActivationType type = ActivationType::kNone;
    const int16_t* slope = nullptr;  // Of a leaky rectifier, below zero; in the network's fixed point.

    constexpr bool valid() const {
        return type <= ActivationType::kSoftmax && (type != ActivationType::kLeakyRectifier || slope);
    }
};

// In place. The softmax runs over all the values.
void FcActivate(Activation activation, std::span<int16_t> values, int shift);

}  // namespace zel::classifier
