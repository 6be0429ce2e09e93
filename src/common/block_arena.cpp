#include "common/block_arena.h"

#include <algorithm>

namespace zel {

struct BlockArena::Block {
    Offset next;  // in address order; carries kInUse
    Offset previous;
    Offset nextFree;  // these two lie in the payload and exist only while the block is free
    Offset previousFree;
};

namespace {

constexpr uint32_t kInUse = 1;
// The chain starts and ends with a block that is always in use, so that no merge runs over its ends. The first of them
// is also the anchor of the circular free list.
constexpr uint32_t kAnchor = 0;
constexpr uint32_t kFirstBlock = 16;

}  // namespace

BlockArena::BlockArena(std::span<std::byte> memory, size_t alignment, FreeOrder order)
    : alignment_(static_cast<Offset>(alignment)), order_(order) {
    const size_t padding = (0 - (reinterpret_cast<uintptr_t>(memory.data()) + kHeaderBytes)) & (alignment - 1);
    const size_t usable = std::min<size_t>(memory.size() - padding, UINT32_MAX);
    base_ = memory.data() + padding;
    end_ = static_cast<Offset>(usable - sizeof(Block)) & ~(alignment_ - 1);

    At(kAnchor) = {kFirstBlock | kInUse, end_, kFirstBlock, kFirstBlock};
    At(kFirstBlock) = {end_, kAnchor, kAnchor, kAnchor};
    At(end_) = {kAnchor | kInUse, kFirstBlock, kAnchor, kAnchor};
}

void* BlockArena::Allocate(size_t bytes, Side side, size_t maxSlack) {
    if (bytes >= end_ - kFirstBlock) return nullptr;
    const Offset blockBytes =
        static_cast<Offset>(kHeaderBytes + std::max(bytes, kMinPayloadBytes) + alignment_ - 1) & ~(alignment_ - 1);

    const auto following = side == Side::kLow ? &Block::nextFree : &Block::previousFree;
    for (Offset block = At(kAnchor).*following; block != kAnchor; block = At(block).*following) {
        if (!IsIntact(block)) return nullptr;
        if (NextOf(block) - block >= blockBytes) return base_ + Take(block, blockBytes, side, maxSlack) + kHeaderBytes;
    }
    return nullptr;
}

void BlockArena::Free(void* payload) {
    if (payload == nullptr || IsFree(kAnchor)) return;
    const auto block = static_cast<Offset>(static_cast<std::byte*>(payload) - kHeaderBytes - base_);
    if (IsFree(block)) return;
    At(block).next &= ~kInUse;

    const Offset previous = At(block).previous;
    Offset next = NextOf(block);
    const bool joinsPrevious = IsFree(previous);
    const bool absorbsNext = IsFree(next);
    if (!joinsPrevious) Enlist(block, absorbsNext ? next : PlaceInFreeList(block));
    if (absorbsNext) {
        Delist(next);
        next = NextOf(next);
    }
    Chain(joinsPrevious ? previous : block, next);
}

void BlockArena::Close() {
    At(kAnchor) = {kAnchor, kAnchor, kAnchor, kAnchor};
}

BlockArena::Block& BlockArena::At(Offset block) const {
    return *reinterpret_cast<Block*>(base_ + block);
}

BlockArena::Offset BlockArena::NextOf(Offset block) const {
    return At(block).next & ~kInUse;
}

bool BlockArena::IsFree(Offset block) const {
    return (At(block).next & kInUse) == 0;
}

// Whether a member of the free list has survived its neighbours' stray writes.
bool BlockArena::IsIntact(Offset block) const {
    const Block& links = At(block);
    for (const Offset link : {links.next, links.previous, links.nextFree, links.previousFree}) {
        if ((link & (alignment_ - 1)) != 0 || link > end_) return false;
    }
    return links.next > block && At(links.nextFree).previousFree == block && At(links.previousFree).nextFree == block;
}

// Makes `block` a free block that reaches up to `next`.
void BlockArena::Chain(Offset block, Offset next) {
    At(block).next = next;
    At(next).previous = block;
}

void BlockArena::Enlist(Offset block, Offset before) {
    const Offset after = At(before).previousFree;
    At(block).nextFree = before;
    At(block).previousFree = after;
    At(after).nextFree = block;
    At(before).previousFree = block;
}

void BlockArena::Delist(Offset block) {
    const Block& links = At(block);
    At(links.previousFree).nextFree = links.nextFree;
    At(links.nextFree).previousFree = links.previousFree;
}

// The entry of the free list before which `block` belongs.
BlockArena::Offset BlockArena::PlaceInFreeList(Offset block) const {
    if (order_ == FreeOrder::kLast) return kAnchor;
    Offset entry = At(kAnchor).nextFree;
    while (entry != kAnchor && entry < block) entry = At(entry).nextFree;
    return entry;
}

// Hands out `blockBytes` of a free block; what remains keeps the block's place in the free list.
BlockArena::Offset BlockArena::Take(Offset block, Offset blockBytes, Side side, size_t maxSlack) {
    const Offset next = NextOf(block);
    const Offset slack = next - block - blockBytes;
    Offset taken = block;
    if (slack <= maxSlack || slack < sizeof(Block)) {
        Delist(block);
    } else {
        const Offset upper = block + (side == Side::kLow ? blockBytes : slack);
        Chain(block, upper);
        Chain(upper, next);
        if (side == Side::kLow) {
            Enlist(upper, block);
            Delist(block);
        } else {
            taken = upper;
        }
    }
    At(taken).next |= kInUse;
    return taken;
}

}  // namespace zel
