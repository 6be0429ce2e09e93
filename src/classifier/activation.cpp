/*
 * Applies a layer's activation in place to fixed-point values. The sigmoid, tanh and softmax
 * exponentials go through double precision and back, while the leaky rectifier stays in integers.
 * One is stored as 1 << shift, so shift can be at most 14.
 */
#include "classifier/activation.h"

#include <algorithm>
#include <cmath>

#include "classifier/tensor.h"

namespace zel::classifier {
namespace {

// Double precision leaves the last bits, in which maths libraries differ, far below those that are kept.
template <typename Function>
int16_t Evaluate(Function function, int32_t value, int shift) {
    return static_cast<int16_t>(ToFixed(function(std::ldexp(value, -shift)), shift));
}

template <typename Function>
void EvaluateAll(Function function, std::span<int16_t> values, int shift) {
    for (int16_t& value : values) value = Evaluate(function, value, shift);
}

void Rectify(int16_t slope, std::span<int16_t> values, int shift) {
    for (int16_t& value : values) {
        const int16_t leaked = Rescale(std::min<int16_t>(value, 0) * slope, shift);
        value = static_cast<int16_t>(std::max<int16_t>(value, 0) + leaked);
    }
}

void Softmax(std::span<int16_t> values, int shift) {
    if (values.empty()) return;
    const int32_t largest = std::ranges::max(values);
    int64_t sum = 0;
    for (int16_t& value : values) {
        // Subtracting the largest keeps exponents at or below zero, so the largest value becomes
        // one and the sum cannot be zero. The difference is 32 bits wide because it can leave the
        // range of int16_t.
        value = Evaluate([](double x) { return std::exp(x); }, value - largest, shift);
        sum += value;
    }
    // Division truncates, so the total can fall short of one: at shift 12, three equal values give
    // 4096 * 4096 / 12288 = 1365 each.
    for (int16_t& value : values) value = static_cast<int16_t>((value << shift) / sum);
}

}  // namespace

void FcActivate(Activation activation, std::span<int16_t> values, int shift) {
    switch (activation.type) {
        case ActivationType::kSigmoid:
            return EvaluateAll([](double x) { return 1 / (std::exp(-x) + 1); }, values, shift);
        case ActivationType::kTanh:
            return EvaluateAll([](double x) { return std::tanh(x); }, values, shift);
        case ActivationType::kLeakyRectifier:
            return Rectify(*activation.slope, values, shift);
        case ActivationType::kSoftmax:
            return Softmax(values, shift);
        case ActivationType::kNone:
            return;
    }
}

}  // namespace zel::classifier
