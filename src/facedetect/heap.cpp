/*
 * Builds an allocator inside the very memory that it hands out. EtCreateHeap places the EtHeap
 * record at the start of the aligned buffer and gives the rest to a BlockArena, to which the
 * functions in kOps pass each request. Releasing only closes the arena; the buffer stays with its
 * owner.
 */
#include "facedetect/heap.h"

#include <memory>

#include "common/block_arena.h"

namespace zel::facedetect {
namespace {

constexpr size_t kAlignment = 8;
constexpr size_t kLargeBlockBytes = 10240;
constexpr size_t kMaxSlackBytes = 32;

class EtHeap : public Allocator {
public:
    explicit EtHeap(std::span<std::byte> memory)
        : Allocator{&kOps}, arena_(memory, kAlignment, BlockArena::FreeOrder::kByAddress) {}

private:
    static Allocator* EtHeapRelease(Allocator* heap) {
        if (heap) static_cast<EtHeap*>(heap)->arena_.Close();
        return heap;
    }

    static void* EtHeapAlloc(Allocator* heap, size_t bytes) {
        if (!heap) return nullptr;
        // A request of 10232 bytes is still small, while 10233 would round up to 10240 and goes to
        // the low side.
        const bool large = bytes > kLargeBlockBytes - kAlignment;  // Once rounded up.
        const BlockArena::Side side = large ? BlockArena::Side::kLow : BlockArena::Side::kHigh;
        return static_cast<EtHeap*>(heap)->arena_.Allocate(bytes, side, kMaxSlackBytes);
    }

    static void EtHeapFree(Allocator* heap, void* block) {
        if (heap) static_cast<EtHeap*>(heap)->arena_.Free(block);
    }

    static constexpr AllocatorOps kOps = {EtHeapRelease, EtHeapAlloc, EtHeapFree};

    BlockArena arena_;
};

}  // namespace

Result<Allocator*> EtCreateHeap(void* buffer, size_t size) {
    if (!buffer || size < kMinHeapBytes) return ZEL_INVALID_ARG;
    // Adjusts `buffer` and `size` together: an address 3 past a multiple of 8 advances by 5, and
    // the size drops by 5.
    std::align(kAlignment, sizeof(EtHeap), buffer, size);
    const std::span memory(static_cast<std::byte*>(buffer), size);
    return new (buffer) EtHeap(memory.subspan(sizeof(EtHeap)));
}

}  // namespace zel::facedetect
