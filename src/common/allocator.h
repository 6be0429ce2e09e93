// The memory interface that every component takes at creation, and the owners of what it hands out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "common/status.h"

namespace zel {

struct Allocator;

struct AllocatorOps {
    Allocator* (*Release)(Allocator* self);
    void* (*Alloc)(Allocator* self, size_t bytes);  // Null when memory is short.
    void (*Free)(Allocator* self, void* block);     // Accepts null.
};

// An implementation derives from this and casts `self` back.
struct Allocator {
    const AllocatorOps* ops;

    void Release() { ops->Release(this); }
    [[nodiscard]] void* Alloc(size_t bytes) { return ops->Alloc(this, bytes); }
    void Free(void* block) { ops->Free(this, block); }
};

// malloc and free, with null for size 0. Safe on any thread; releasing it does nothing.
Allocator& MallocAllocator();

// The allocator of a component whose creator may give none.
inline Allocator& AllocatorOrDefault(Allocator* allocator) {
    return allocator ? *allocator : MallocAllocator();
}

// Destroys an object made by New. An object that keeps its own allocator may pass itself.
template <typename T>
void Delete(Allocator& allocator, T* object) {
    if (!object) return;
    object->~T();
    allocator.Free(object);
}

struct AllocatorDeleter {
    Allocator* allocator = nullptr;

    template <typename T>
    void operator()(T* object) const {
        Delete(*allocator, object);
    }
};

// One object in an allocator's memory.
template <typename T>
using Owned = std::unique_ptr<T, AllocatorDeleter>;

template <typename T, typename... Arguments>
Result<Owned<T>> New(Allocator& allocator, Arguments&&... arguments) {
    void* memory = allocator.Alloc(sizeof(T));
    if (!memory) return ZEL_NO_SYSTEM_RESOURCES;
    return Owned<T>(new (memory) T(std::forward<Arguments>(arguments)...), AllocatorDeleter{&allocator});
}

struct ComponentDeleter {
    template <typename T>
    void operator()(T* component) const {
        static_cast<void>(component->ops->Destroy(component));
    }
};

// An object of another library, released through its operation table.
template <typename T>
using Component = std::unique_ptr<T, ComponentDeleter>;

// An array of plain values in an allocator's memory.
template <typename T>
class Buffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    Buffer() = default;
    Buffer(Buffer&& other) noexcept { swap(other); }
    Buffer& operator=(Buffer&& other) noexcept {
        Buffer(std::move(other)).swap(*this);
        return *this;
    }
    ~Buffer() {
        if (data_) allocator_->Free(data_);
    }

    // The elements are not initialised. A count of 0 gives an empty buffer.
    static Result<Buffer> Create(Allocator& allocator, uint64_t count) {
        Buffer buffer;
        if (count == 0) return buffer;
        if (count > std::numeric_limits<ptrdiff_t>::max() / sizeof(T)) return ZEL_NO_SYSTEM_RESOURCES;
        buffer.data_ = static_cast<T*>(allocator.Alloc(static_cast<size_t>(count) * sizeof(T)));
        if (!buffer.data_) return ZEL_NO_SYSTEM_RESOURCES;
        buffer.allocator_ = &allocator;
        buffer.size_ = static_cast<size_t>(count);
        return buffer;
    }

    static Result<Buffer> CreateZeroed(Allocator& allocator, uint64_t count) {
        ZEL_TRY_ASSIGN(Buffer buffer, Create(allocator, count));
        std::fill(buffer.begin(), buffer.end(), T{});
        return buffer;
    }

    T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }
    std::span<T> span() const { return {data_, size_}; }
    T& operator[](size_t index) const {
        assert(index < size_);
        return data_[index];
    }

    void swap(Buffer& other) noexcept {
        std::swap(allocator_, other.allocator_);
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

private:
    Allocator* allocator_ = nullptr;
    T* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace zel
