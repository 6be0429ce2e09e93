// malloc, with a record of the most bytes that were held at one time. Safe on any thread.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "common/allocator.h"

namespace bench {

class PeakAllocator : public zel::Allocator {
public:
    PeakAllocator() : Allocator{&kOps} {}

    size_t peakBytes() const { return peakBytes_; }

private:
    static void* AllocBlock(Allocator* allocator, size_t bytes) {
        auto& self = *static_cast<PeakAllocator*>(allocator);
        void* block = std::malloc(bytes);
        const std::lock_guard lock(self.mutex_);
        // Counts what malloc really set aside, which may exceed the request. FreeBlock subtracts
        // the same measure, so the sum comes out even. A null block counts as 0.
        self.heldBytes_ += malloc_usable_size(block);
        self.peakBytes_ = std::max(self.peakBytes_, self.heldBytes_);
        return block;
    }

    static void FreeBlock(Allocator* allocator, void* block) {
        auto& self = *static_cast<PeakAllocator*>(allocator);
        const std::lock_guard lock(self.mutex_);
        // The size has to be read before the block is freed, as it can't be asked for afterwards.
        self.heldBytes_ -= malloc_usable_size(block);
        std::free(block);
    }

    // The first operation returns the same object, so blocks obtained through its result count
    // towards the same peak.
    static constexpr zel::AllocatorOps kOps = {[](Allocator* self) { return self; }, AllocBlock, FreeBlock};

    std::mutex mutex_;
    size_t heldBytes_ = 0;
    size_t peakBytes_ = 0;
};

}  // namespace bench
