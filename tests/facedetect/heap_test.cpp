/*
 * Checks the heap that hands out blocks from a buffer supplied by the caller: its least size, the
 * end from which it serves a request, and that it gives nothing after its release.
 */
#include "facedetect/heap.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::facedetect {
namespace {

TEST(EtHeap, NeedsAKilobyte) {
    std::vector<uint8_t> memory(1024);
    EXPECT_EQ(EtCreateHeap(nullptr, 1024).status(), ZEL_INVALID_ARG);
    EXPECT_EQ(EtCreateHeap(memory.data(), 1023).status(), ZEL_INVALID_ARG);
    EXPECT_NE((*EtCreateHeap(memory.data(), 1024))->Alloc(900), nullptr);
}

TEST(EtHeap, GathersSmallBlocksAtTheTopAndLargeOnesAtTheBottom) {
    std::vector<uint8_t> memory(100000);
    // The start is deliberately misaligned, yet blocks must be aligned.
    Allocator& heap = **EtCreateHeap(memory.data() + 3, memory.size() - 3);
    const auto take = [&](size_t bytes) { return static_cast<uint8_t*>(heap.Alloc(bytes)) - memory.data(); };

    const ptrdiff_t top = take(8);
    EXPECT_GT(top, 99900);
    EXPECT_EQ(top % 8, 0);
    // Each block costs eight extra bytes and is rounded up to eight, so even an empty request
    // takes 16.
    EXPECT_EQ(take(0), top - 16);
    EXPECT_EQ(take(9), top - 16 - 24);
    EXPECT_GT(take(10232), 80000);
    EXPECT_LT(take(10233), 100);

    heap.Release();
    EXPECT_EQ(heap.Alloc(8), nullptr);
}

}  // namespace
}  // namespace zel::facedetect
