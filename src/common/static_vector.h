// A list with a fixed capacity that lives inside its owner.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

namespace zel {

// The slots are all constructed from the start, and size_ says how many of them count. Most
// changes only move that count, so a dropped item stays in its slot until it is overwritten or the
// list is destroyed. T must be default-constructible and copyable. Bounds are checked by assert
// alone, so callers must keep them.
template <typename T, size_t kCapacity>
class StaticVector {
public:
    static constexpr size_t capacity() { return kCapacity; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == kCapacity; }

    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    T* begin() { return data(); }
    const T* begin() const { return data(); }
    T* end() { return data() + size_; }
    const T* end() const { return data() + size_; }
    T& operator[](size_t index) {
        assert(index < size_);
        return items_[index];
    }
    const T& operator[](size_t index) const {
        assert(index < size_);
        return items_[index];
    }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    // The list must not be full.
    T& push_back(const T& item) {
        assert(!full());
        return items_[size_++] = item;
    }
    // The list must not be empty, or size_ - 1 wraps to the largest size_t.
    void pop_back() { resize(size_ - 1); }
    void clear() { size_ = 0; }

    // New items are value-initialised.
    void resize(size_t size) {
        assert(size <= kCapacity);
        // Slots past the old size may still hold dropped items, so growth resets them.
        for (size_t i = size_; i < size; ++i) items_[i] = T{};
        size_ = size;
    }

    // Keeps the order of the rest.
    template <typename Predicate>
    void erase_if(Predicate predicate) {
        size_ = std::remove_if(begin(), end(), predicate) - begin();
    }

private:
    std::array<T, kCapacity> items_{};
    size_t size_ = 0;
};

}  // namespace zel
