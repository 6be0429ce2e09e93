/*
 * Stretches a small map to the frame's size in two passes. BuildBlendTables derives from the sizes
 * alone which two map columns and rows each frame pixel lies between, and with what weight. Widen
 * does the horizontal pass for a map row, eight columns at a time where the map's width suits.
 * MapSampler holds two widened rows and leaves the vertical blend to Row, so reading the frame
 * from top to bottom widens no map row twice.
 */
#include "cpudraw/effects/map_sampler.h"

#include <algorithm>

#include "common/fixed_point.h"
#include "cpudraw/imaging/row_window.h"

namespace zel::cpudraw {
namespace {

using Taps = BlendTables::Taps;
using TapGroup = BlendTables::TapGroup;

Result<Buffer<Taps>> BuildTaps(Allocator& allocator, int32_t frameLength, int32_t mapLength) {
    ZEL_TRY_ASSIGN(auto taps, Buffer<Taps>::Create(allocator, frameLength));
    for (int32_t i = 0; i < frameLength; ++i) {
        const float position = static_cast<float>(mapLength) * static_cast<float>(i) / static_cast<float>(frameLength);
        const int32_t first = std::min(static_cast<int32_t>(position), mapLength - 1);
        // For a map of 4 and a frame of 8, pixel 3 lies at 1.5: taps 1 and 2, weight 512. Pixel 7
        // lies at 3.5 and gets tap 3 twice, so the far end stays level.
        const double fraction = position - static_cast<float>(first);
        taps[i] = {first, std::min(first + 1, mapLength - 1), static_cast<int16_t>(ToFixed(fraction, 10))};
    }
    return taps;
}

// From a map that is no wider than the frame, the taps of a group lie within one RowWindow.
Result<Buffer<TapGroup>> GroupTaps(Allocator& allocator, std::span<const Taps> columns, int32_t mapWidth) {
    const bool suits = mapWidth >= RowWindow::kBytes && static_cast<size_t>(mapWidth) <= columns.size();
    ZEL_TRY_ASSIGN(auto groups, Buffer<TapGroup>::Create(allocator, suits ? columns.size() / RowWindow::kSamples : 0));
    const Taps* taps = columns.data();
    for (TapGroup& group : groups) {
        // Near the right end the window moves back to stay within the row, and the offsets grow to
        // match. `suits` keeps the origin from going negative.
        group.origin = std::min(taps->first, mapWidth - RowWindow::kBytes);
        for (int32_t i = 0; i < RowWindow::kSamples; ++i, ++taps) {
            group.first[i] = static_cast<int16_t>(taps->first - group.origin);
            group.second[i] = static_cast<int16_t>(taps->second - group.origin);
            group.weightQ10[i] = taps->weightQ10;
        }
    }
    return groups;
}

// How many of the taps have `tap` before `index`.
int32_t CountBefore(const Buffer<Taps>& taps, int32_t Taps::*tap, int32_t index) {
    return static_cast<int32_t>(std::ranges::lower_bound(taps, index, {}, tap) - taps.begin());
}

}  // namespace

Rect BlendTables::Reach(const Rect& rect) const {
    // Taps never descend, so binary search finds both ends. With a map of 4 and a frame of 8, map
    // column 2 is read by frame columns 2 to 5.
    return Rect::FromEdges(CountBefore(columns, &Taps::second, rect.x), CountBefore(rows, &Taps::second, rect.y),
                           CountBefore(columns, &Taps::first, rect.right()),
                           CountBefore(rows, &Taps::first, rect.bottom()));
}

void BlendTables::WidenPlainly(const uint8_t* mapRow, uint8_t* widened, size_t firstColumn) const {
    for (size_t x = firstColumn; x < columns.size(); ++x) {
        const Taps& taps = columns[x];
        const int32_t first = mapRow[taps.first];
        widened[x] = static_cast<uint8_t>(first + WeighQ10(mapRow[taps.second] - first, taps.weightQ10));
    }
}

void BlendTables::Widen(const uint8_t* mapRow, uint8_t* widened) const {
    const auto load = [](const auto& lanes) { return hn::LoadU(RowWindow::kSampleTag, lanes.data()); };
    size_t x = 0;
    for (const TapGroup& group : columnGroups) {
        const RowWindow window(mapRow + group.origin);
        StoreAsBytes(BetweenQ10(window.At(load(group.first)), window.At(load(group.second)), load(group.weightQ10)),
                     widened + x);
        x += RowWindow::kSamples;
    }
    // Finishes the columns after the last full group, such as 16 to 19 of 20, or does the whole
    // row if there are no groups.
    WidenPlainly(mapRow, widened, x);
}

Result<BlendTables> BuildBlendTables(Allocator& allocator, Size frame, Size map) {
    BlendTables tables;
    ZEL_TRY_ASSIGN(tables.columns, BuildTaps(allocator, frame.width, map.width));
    ZEL_TRY_ASSIGN(tables.rows, BuildTaps(allocator, frame.height, map.height));
    ZEL_TRY_ASSIGN(tables.columnGroups, GroupTaps(allocator, tables.columns.span(), map.width));
    return tables;
}

Result<MapSampler> MapSampler::Create(Allocator& allocator, Plane<const uint8_t> map, const BlendTables& tables) {
    MapSampler sampler;
    sampler.map_ = map;
    // Kept by address, so the tables must outlive the sampler.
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
    // The two taps of a frame row are neighbours or the same row, so by parity neither overwrites
    // the other.
    uint8_t* const widened = widened_.view().Row(mapRow % 2);
    // Going from map rows 1 and 2 to 2 and 3 widens only 3. The map must not change meanwhile, as
    // a held row is not read again.
    if (std::exchange(heldRows_[mapRow % 2], mapRow) != mapRow) tables_->Widen(map_.Row(mapRow), widened);
    return widened;
}

}  // namespace zel::cpudraw
