#include "landmarks/heap.h"

#include <memory>

#include "common/block_arena.h"

namespace zel::landmarks {
namespace {

constexpr size_t kMinHeapBytes = 128 * 1024;
constexpr size_t kMaxSlackBytes = 20;

class FfdHeap : public Allocator {
public:
    explicit FfdHeap(std::span<std::byte> memory)
        : Allocator{&kOps}, arena_(memory, alignof(void*), BlockArena::FreeOrder::kLast) {}

private:
    static BlockArena& ArenaOf(Allocator* heap) { return static_cast<FfdHeap*>(heap)->arena_; }

    static Allocator* FfdHeapReset(Allocator* heap) {
        ArenaOf(heap).Close();
        return heap;
    }
    static void* FfdHeapAlloc(Allocator* heap, size_t bytes) {
        return ArenaOf(heap).Allocate(bytes, BlockArena::Side::kLow, kMaxSlackBytes);
    }
    static void FfdHeapFree(Allocator* heap, void* block) { ArenaOf(heap).Free(block); }

    static constexpr AllocatorOps kOps = {FfdHeapReset, FfdHeapAlloc, FfdHeapFree};

    BlockArena arena_;
};

}  // namespace

ZelStatus FfdCreateHeap(void* buffer, size_t size, Allocator** heap) {
    if (!heap) return ZEL_INVALID_ARG;
    *heap = nullptr;
    if (!buffer || size < kMinHeapBytes) return ZEL_INVALID_ARG;
    std::align(alignof(FfdHeap), sizeof(FfdHeap), buffer, size);
    *heap = new (buffer) FfdHeap(std::span(static_cast<std::byte*>(buffer), size).subspan(sizeof(FfdHeap)));
    return ZEL_OK;
}

}  // namespace zel::landmarks
