// First-fit allocation inside one piece of the caller's memory: the machinery behind the libraries' arena heaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zel {

// The memory holds a chain of blocks in address order, each an 8-byte header and a payload; free blocks are also linked
// in a list through their payloads. Links are 32-bit offsets, so the layout does not depend on the size of a pointer
// and memory beyond 4 GiB is left unused. Not thread safe.
class BlockArena {
public:
    static constexpr size_t kHeaderBytes = 8;
    static constexpr size_t kMinPayloadBytes = 8;

    // Where an allocation is searched and cut: the front of the free list and the low end of the block found, or the
    // back of the list and the high end.
    enum class Side { kLow, kHigh };
    // Where a released block without a free neighbour enters the free list.
    enum class FreeOrder { kByAddress, kLast };

    // `alignment`, a power of two from 4 to 16, is that of every payload. `memory` must hold at least 128 bytes.
    BlockArena(std::span<std::byte> memory, size_t alignment, FreeOrder order);
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A block that exceeds the rounded request by at most `maxSlack` bytes is handed out whole, a larger one is split.
    // Null when nothing fits or the search meets a damaged block.
    [[nodiscard]] void* Allocate(size_t bytes, Side side, size_t maxSlack);
    // Ignores null and blocks that are already free.
    void Free(void* payload);
    // Gives up all memory: every later allocation fails.
    void Close();

private:
    using Offset = uint32_t;  // of a block's header from base_
    struct Block;

    Block& At(Offset block) const;
    Offset NextOf(Offset block) const;
    bool IsFree(Offset block) const;
    bool IsIntact(Offset block) const;
    void Chain(Offset block, Offset next);
    void Enlist(Offset block, Offset before);
    void Delist(Offset block);
    Offset PlaceInFreeList(Offset block) const;
    Offset Take(Offset block, Offset blockBytes, Side side, size_t maxSlack);

    std::byte* base_;
    Offset alignment_;
    Offset end_;  // the closing header
    FreeOrder order_;
};

}  // namespace zel
