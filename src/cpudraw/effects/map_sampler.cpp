#include "cpudraw/effects/map_sampler.h"

#include <algorithm>

#include "common/fixed_point.h"

namespace zel::cpudraw {
namespace {

using Taps = BlendTables::Taps;

Result<Buffer<Taps>> BuildTaps(Allocator& allocator, int32_t frameLength, int32_t mapLength) {
    ZEL_TRY_ASSIGN(auto taps, Buffer<Taps>::Create(allocator, frameLength));
    for (int32_t i = 0; i < frameLength; ++i) {
        const float position = static_cast<float>(mapLength) * static_cast<float>(i) / static_cast<float>(frameLength);
        const int32_t first = std::min(static_cast<int32_t>(position), mapLength - 1);
        const double fraction = position - static_cast<float>(first);
        taps[i] = {first, std::min(first + 1, mapLength - 1), static_cast<int16_t>(ToFixed(fraction, 10))};
    }
    return taps;
}

// How many of the taps have `tap` before `index`.
int32_t CountBefore(const Buffer<Taps>& taps, int32_t Taps::*tap, int32_t index) {
    return static_cast<int32_t>(std::ranges::lower_bound(taps, index, {}, tap) - taps.begin());
}

}  // namespace

Rect BlendTables::Reach(const Rect& rect) const {
    return Rect::FromEdges(CountBefore(columns, &Taps::second, rect.x), CountBefore(rows, &Taps::second, rect.y),
                           CountBefore(columns, &Taps::first, rect.right()),
                           CountBefore(rows, &Taps::first, rect.bottom()));
}

Result<BlendTables> BuildBlendTables(Allocator& allocator, Size frame, Size map) {
    BlendTables tables;
    ZEL_TRY_ASSIGN(tables.columns, BuildTaps(allocator, frame.width, map.width));
    ZEL_TRY_ASSIGN(tables.rows, BuildTaps(allocator, frame.height, map.height));
    return tables;
}

Result<MapSampler> MapSampler::Create(Allocator& allocator, Plane<const uint8_t> map, const BlendTables& tables) {
    MapSampler sampler;
    sampler.map_ = map;
    sampler.tables_ = &tables;
    ZEL_TRY_ASSIGN(sampler.widened_,
                   OwnedPlane<uint8_t>::Create(allocator, {static_cast<int32_t>(tables.columns.size()), 2}));
    return sampler;
}

MapSampler::Row MapSampler::RowAt(int32_t frameRow) {
    const Taps& taps = tables_->rows[frameRow];
    return {Widened(taps.first), Widened(taps.second), taps.weightQ10};
}

const uint8_t* MapSampler::Widened(int32_t mapRow) {
    uint8_t* const widened = widened_.view().Row(mapRow % 2);
    if (std::exchange(heldRows_[mapRow % 2], mapRow) == mapRow) return widened;

    const uint8_t* values = map_.Row(mapRow);
    uint8_t* next = widened;
    for (const Taps& taps : tables_->columns) {
        const int32_t first = values[taps.first];
        *next++ = static_cast<uint8_t>(first + (((values[taps.second] - first) * taps.weightQ10) >> 10));
    }
    return widened;
}

}  // namespace zel::cpudraw
