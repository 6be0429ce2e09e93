// Reads a reduced map at the frame's resolution, bilinearly and a row at a time.
#pragma once

#include <array>
#include <cstdint>

#include "common/allocator.h"
#include "common/plane.h"

namespace zel::cpudraw {

// (difference * weightQ10) >> 10 for a difference of two bytes, written so that it stays in 16-bit vector lanes.
constexpr int16_t WeighQ10(int32_t difference, int16_t weightQ10) {
    return static_cast<int16_t>((static_cast<int16_t>(difference * 64) * weightQ10) >> 16);
}

// For each column and each row of the frame, the two of a map that it lies between. The grids meet at their first
// pixel.
struct BlendTables {
    struct Taps {
        int32_t first;
        int32_t second;
        int16_t weightQ10;  // Of the second.
    };

    // The taps of eight adjacent columns, as offsets from the map's column `origin`.
    struct TapGroup {
        int32_t origin;
        std::array<int16_t, 8> first, second, weightQ10;
    };

    Buffer<Taps> columns;
    Buffer<Taps> rows;
    Buffer<TapGroup> columnGroups;  // The columns again, but for the last few. None if the map's width does not suit.

    // Gives a row of the map the frame's width.
    void Widen(const uint8_t* mapRow, uint8_t* widened) const;

    // Its definition, without vectors, from `firstColumn` on.
    void WidenPlainly(const uint8_t* mapRow, uint8_t* widened, size_t firstColumn = 0) const;

    // The frame's pixels that read some pixel of `rect` of the map.
    Rect Reach(const Rect& rect) const;
};

Result<BlendTables> BuildBlendTables(Allocator& allocator, Size frame, Size map);

// Keeps the last two rows of the map that it has widened, so each thread needs its own.
class MapSampler {
public:
    static Result<MapSampler> Create(Allocator& allocator, Plane<const uint8_t> map, const BlendTables& tables);

    struct Row {
        const uint8_t* upper;
        const uint8_t* lower;
        int16_t weightQ10;

        int16_t operator[](int32_t x) const {
            return static_cast<int16_t>(upper[x] + WeighQ10(lower[x] - upper[x], weightQ10));
        }
    };

    // Valid until the next call.
    Row RowAt(int32_t frameRow);

private:
    const uint8_t* Widened(int32_t mapRow);

    Plane<const uint8_t> map_;
    const BlendTables* tables_ = nullptr;
    OwnedPlane<uint8_t> widened_;              // An even row of the map, and an odd one.
    std::array<int32_t, 2> heldRows_{-1, -1};  // Which those are.
};

}  // namespace zel::cpudraw
