/*
 * Exercises an allocator that hands out blocks from one span of memory, from its low or high end.
 * Random use shows that blocks stay apart and that freed ones merge again, and exact addresses
 * show which hole is chosen and when it is split. The last test checks that damage to the free
 * list, a request too large or a closed arena gives null.
 */
#include "common/block_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zel {
namespace {

using enum BlockArena::Side;
using enum BlockArena::FreeOrder;

TEST(BlockArena, RandomUseKeepsBlocksApartAndMergesThemAllAgain) {
    for (const size_t alignment : {4, 8, 16}) {
        for (const BlockArena::FreeOrder order : {kByAddress, kLast}) {
            std::vector<std::byte> memory(20001);
            // Starts one byte into the vector, so the arena has to find aligned places itself.
            BlockArena arena({memory.data() + 1, 20000}, alignment, order);
            std::mt19937 random(1);
            std::vector<std::span<uint8_t>> blocks;
            const auto release = [&](size_t index) {
                const std::span<uint8_t> block = blocks[index];
                // Each block is filled with the low byte of its size, 44 for 300 bytes. A count
                // below the size means that another block or the arena wrote into it.
                EXPECT_EQ(std::ranges::count(block, static_cast<uint8_t>(block.size())), std::ssize(block));
                arena.Free(block.data());
                blocks.erase(blocks.begin() + index);
            };
            for (int round = 0; round < 5000; ++round) {
                // Frees before two allocations in five, so the arena fills up and a null from
                // Allocate is a normal outcome.
                if (!blocks.empty() && random() % 5 < 2) release(random() % blocks.size());
                const size_t bytes = random() % 600;
                void* payload = arena.Allocate(bytes, random() % 2 ? kLow : kHigh, 20);
                if (!payload) continue;
                ASSERT_EQ(reinterpret_cast<uintptr_t>(payload) % alignment, 0u);
                std::ranges::fill(blocks.emplace_back(static_cast<uint8_t*>(payload), bytes), bytes);
            }
            while (!blocks.empty()) release(random() % blocks.size());
            // With everything freed, one block of 19900 of the 20000 bytes fits only if the pieces
            // have merged.
            EXPECT_NE(arena.Allocate(19900, kLow, 0), nullptr);
        }
    }
}

TEST(BlockArena, ReusesHolesInTheChosenOrderAndSplitsOnlyBeyondTheSlack) {
    for (const BlockArena::FreeOrder order : {kByAddress, kLast}) {
        std::vector<std::byte> memory(1024);
        BlockArena arena(memory, 4, order);
        auto* hole = static_cast<std::byte*>(arena.Allocate(64, kLow, 20));
        // Keeps the hole from merging with the free rest behind it.
        auto* fence = static_cast<std::byte*>(arena.Allocate(1, kLow, 20));
        arena.Free(hole);
        // The second Free of the same block must have no effect, or the hole could be given out
        // twice.
        arena.Free(hole);
        if (order == kLast) {
            // A freed block goes to the end of the list here, so the rest behind the fence is
            // found first.
            EXPECT_EQ(arena.Allocate(44, kLow, 20), fence + 16);
            continue;
        }
        EXPECT_EQ(arena.Allocate(44, kLow, 20), hole);
        // The 44 bytes left 20 of the hole's 64 over, no more than the slack, so the hole went out
        // whole and this block lands behind the fence.
        EXPECT_EQ(arena.Allocate(8, kLow, 20), fence + 16);
        arena.Free(hole);
        // Now 24 bytes are left over, more than the slack of 20, so the rest becomes a hole of its
        // own and serves the next request at offset 48.
        EXPECT_EQ(arena.Allocate(40, kLow, 20), hole);
        EXPECT_EQ(arena.Allocate(8, kLow, 20), hole + 48);
    }
}

TEST(BlockArena, GivesNothingWhenTooSmallDamagedOrClosed) {
    std::vector<std::byte> memory(1024);
    BlockArena arena(memory, 8, kByAddress);
    EXPECT_EQ(arena.Allocate(1024, kLow, 0), nullptr);
    // Adding any overhead to this size would wrap around to a small number.
    EXPECT_EQ(arena.Allocate(SIZE_MAX, kLow, 0), nullptr);

    // After the Free, the first bytes of the payload hold the arena's link to another free block,
    // which the loop below damages through this pointer.
    auto* link = static_cast<uint32_t*>(arena.Allocate(8, kLow, 0));
    arena.Free(link);
    // Flips a low bit, then one worth far more than the 1024 bytes of the arena. The second flip
    // restores the link, so the allocation after the loop succeeds.
    for (const uint32_t damage : {1u, 1u << 20}) {
        *link ^= damage;
        EXPECT_EQ(arena.Allocate(8, kLow, 0), nullptr);
        *link ^= damage;
    }
    EXPECT_NE(arena.Allocate(8, kLow, 0), nullptr);
    arena.Close();
    EXPECT_EQ(arena.Allocate(8, kHigh, 0), nullptr);
}

}  // namespace
}  // namespace zel
