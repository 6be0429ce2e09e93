// Two-dimensional views of samples, and their owner.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>

#include "common/allocator.h"
#include "common/geometry.h"

namespace zel {

// Rows of adjacent samples that someone else owns. Cheap to copy; pass it by value.
template <typename T>
struct Plane {
    T* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t stride = 0;  // In samples.

    static constexpr Plane Packed(T* samples, Size size) { return {samples, size.width, size.height, size.width}; }

    constexpr Size size() const { return {width, height}; }
    constexpr Rect bounds() const { return Rect::Of(size()); }
    constexpr bool empty() const { return size().empty(); }

    constexpr T* Row(int32_t y) const { return data + y * stride; }
    constexpr std::span<T> RowSpan(int32_t y) const { return {Row(y), static_cast<size_t>(width)}; }
    constexpr T& At(int32_t x, int32_t y) const {
        assert(bounds().Contains(Point{x, y}));
        return Row(y)[x];
    }

    // `rect` must lie inside the plane.
    constexpr Plane Crop(const Rect& rect) const {
        assert(bounds().Contains(rect));
        return {Row(rect.y) + rect.x, rect.width, rect.height, stride};
    }

    constexpr operator Plane<const T>() const requires(!std::is_const_v<T>) { return {data, width, height, stride}; }
};

// One component of an image whose samples may be interleaved with others: the U of NV21, the Y of UYVY.
template <typename T>
struct Channel {
    T* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t stride = 0;  // From row to row, in samples.
    int32_t step = 1;      // From column to column, in samples.

    static constexpr Channel Of(Plane<T> plane) { return {plane.data, plane.width, plane.height, plane.stride, 1}; }

    constexpr Size size() const { return {width, height}; }
    constexpr Rect bounds() const { return Rect::Of(size()); }
    constexpr bool empty() const { return size().empty(); }

    constexpr T* Row(int32_t y) const { return data + y * stride; }
    constexpr T& At(int32_t x, int32_t y) const {
        assert(bounds().Contains(Point{x, y}));
        return Row(y)[x * step];
    }

    // `rect` must lie inside the channel.
    constexpr Channel Crop(const Rect& rect) const {
        assert(bounds().Contains(rect));
        return {Row(rect.y) + rect.x * step, rect.width, rect.height, stride, step};
    }

    constexpr operator Channel<const T>() const requires(!std::is_const_v<T>) {
        return {data, width, height, stride, step};
    }
};

template <typename T>
void FillPlane(Plane<T> plane, std::type_identity_t<T> value) {
    for (int32_t y = 0; y < plane.height; ++y) std::fill_n(plane.Row(y), plane.width, value);
}

// The two have the same size and do not overlap.
template <typename T>
void CopyPlane(Plane<const std::type_identity_t<T>> source, Plane<T> destination) {
    assert(source.size() == destination.size());
    for (int32_t y = 0; y < source.height; ++y) std::copy_n(source.Row(y), source.width, destination.Row(y));
}

// A packed plane in an allocator's memory.
template <typename T>
class OwnedPlane {
public:
    OwnedPlane() = default;

    // The samples are not initialised. An empty size gives ZEL_INVALID_ARG.
    static Result<OwnedPlane> Create(Allocator& allocator, Size size) {
        if (size.empty()) return ZEL_INVALID_ARG;
        OwnedPlane plane;
        ZEL_TRY_ASSIGN(plane.samples_, Buffer<T>::Create(allocator, size.area()));
        plane.size_ = size;
        return plane;
    }

    static Result<OwnedPlane> CreateZeroed(Allocator& allocator, Size size) {
        ZEL_TRY_ASSIGN(OwnedPlane plane, Create(allocator, size));
        std::fill(plane.samples_.begin(), plane.samples_.end(), T{});
        return plane;
    }

    bool empty() const { return samples_.empty(); }
    Size size() const { return empty() ? Size{} : size_; }
    Plane<T> view() const { return Plane<T>::Packed(samples_.data(), size()); }
    std::span<T> samples() const { return samples_.span(); }

private:
    Buffer<T> samples_;
    Size size_;
};

}  // namespace zel
