// An allocator that knows what is still allocated and can run out on demand.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "common/allocator.h"

namespace zel::test {

// Safe on any thread. The test fails if a block outlives the allocator.
class CountingAllocator : public Allocator {
public:
    CountingAllocator() : Allocator{&kOps} {}
    ~CountingAllocator() { EXPECT_EQ(liveBlocks_, 0) << "blocks leaked"; }

    // The request with this number, counted from 0 and from now, gets null; later ones succeed again.
    void FailAt(long request) { failingRequest_ = requests_ + request; }
    void StopFailing() { failingRequest_ = -1; }
    bool hasFailed() const { return failingRequest_ >= 0 && requests_ > failingRequest_; }

    long requests() const { return requests_; }
    long liveBlocks() const { return liveBlocks_; }

    // The largest block asked for since the last call of ForgetLargest().
    size_t largestRequest() const { return largestRequest_; }
    void ForgetLargest() { largestRequest_ = 0; }

private:
    static void* AllocBlock(Allocator* allocator, size_t bytes) {
        auto& self = *static_cast<CountingAllocator*>(allocator);
        for (size_t largest = self.largestRequest_; bytes > largest;) {
            if (self.largestRequest_.compare_exchange_weak(largest, bytes)) break;
        }
        if (bytes == 0 || self.requests_++ == self.failingRequest_) return nullptr;
        ++self.liveBlocks_;
        return std::memset(std::malloc(bytes), 0xCD, bytes);  // Fresh memory must not happen to be zero.
    }

    static void FreeBlock(Allocator* allocator, void* block) {
        if (block) --static_cast<CountingAllocator*>(allocator)->liveBlocks_;
        std::free(block);
    }

    static constexpr AllocatorOps kOps = {[](Allocator* self) { return self; }, AllocBlock, FreeBlock};

    std::atomic<long> requests_ = 0;
    std::atomic<long> failingRequest_ = -1;
    std::atomic<long> liveBlocks_ = 0;
    std::atomic<size_t> largestRequest_ = 0;
};

}  // namespace zel::test
