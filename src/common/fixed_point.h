// Integer arithmetic. Qn means scaled by 2^n; a right shift of a signed value rounds towards minus infinity.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

namespace zel {

template <std::signed_integral T>
constexpr uint8_t ClampToByte(T value) {
    return static_cast<uint8_t>(std::clamp<T>(value, 0, 255));
}

// value / 2^bits, to the nearest integer with halves upward.
template <std::integral T>
constexpr T RoundShift(T value, int bits) {
    return ((value >> (bits - 1)) + 1) >> 1;
}

// The same with halves away from zero.
template <std::signed_integral T>
constexpr T RoundShiftAway(T value, int bits) {
    return RoundShift<T>(value - (value < 0), bits);
}

// These two keep the low 64 bits.
constexpr int64_t WrappingProduct(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
constexpr int64_t WrappingSum(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// Truncates towards zero, saturates at the limits of the type and takes NaN as 0, as ARM's conversion does.
template <std::integral Integer = int32_t, std::floating_point Float>
constexpr Integer SaturatingCast(Float value) {
    using Limits = std::numeric_limits<Integer>;
    if (value >= static_cast<Float>(Limits::max())) return Limits::max();
    if (value <= static_cast<Float>(Limits::min())) return Limits::min();
    return value == value ? static_cast<Integer>(value) : Integer{0};
}

// `value` in Q`bits`, rounded to the nearest for values that are not negative. Works in the value's own precision.
template <std::floating_point Float>
constexpr int32_t ToFixed(Float value, int bits) {
    return SaturatingCast<int32_t>(value * static_cast<Float>(int64_t{2} << bits) + 1) >> 1;
}

// The largest root with root * root <= value.
uint32_t IntSqrt(uint64_t value);

}  // namespace zel
