// The data that flow through a network: 16-bit fixed point, with as many fractional bits as the network's shift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/fixed_point.h"
#include "common/plane.h"

namespace zel::classifier {

struct Shape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;

    // A list of values, as a fully connected layer takes and gives it.
    static constexpr Shape Flat(int32_t count) { return {1, count, 1}; }

    constexpr bool empty() const { return width <= 0 || height <= 0 || channels <= 0; }
    constexpr int32_t planeSize() const { return width * height; }
    constexpr int32_t count() const { return planeSize() * channels; }

    friend constexpr bool operator==(Shape, Shape) = default;
};

// Values that someone else owns: channel by channel, each row by row.
struct FcTensor {
    Shape shape;
    int16_t* data = nullptr;

    std::span<int16_t> values() const { return {data, static_cast<size_t>(shape.count())}; }
    Plane<int16_t> Channel(int32_t channel) const {
        return Plane<int16_t>::Packed(data + channel * shape.planeSize(), {shape.width, shape.height});
    }
};

// A sum of products. Like the values it wraps round and never saturates: the trainer keeps both in range.
using Accumulator = uint32_t;

// sum / 2^shift, with halves rounded away from zero.
constexpr int16_t Rescale(Accumulator sum, int shift) {
    const Accumulator signBit = sum >> 31;
    return static_cast<int16_t>(RoundShift(static_cast<int32_t>(sum - signBit), shift));
}

}  // namespace zel::classifier
