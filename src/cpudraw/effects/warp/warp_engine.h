// The mesh warp behind face and nose slimming: takes a frame's content from where two maps over a lattice say.
#pragma once

#include <array>

#include "common/image.h"
#include "cpudraw/effects/warp/warp_field.h"

namespace zel::cpudraw {

// A local deformation that the engine keeps for its caller. Only the maps move pixels.
struct WarpItem {
    using Parameters = std::array<int32_t, 8>;
    static constexpr size_t kRadius = 3;
    static constexpr size_t kStrength = 6;

    Parameters parameters{};
    int64_t strengthPerRadius = 0;  // Q8.
    int64_t squaredRadius = 0;
    int64_t radiusQ8 = 0;
    int32_t id = 0;
    Owned<WarpItem> next;
};

class WarpEngine {
public:
    // In place of an item's id.
    static constexpr int32_t kFirstItem = -1;
    static constexpr int32_t kLastItem = -2;

    // ZEL_INVALID_ARG unless the maps have two nodes or more each way.
    static Result<WarpEngine> Create(Allocator& allocator, Size mapSize);

    // Each of these makes WarpSetMaps due again. ZEL_NO_CORRECTION when there is no such item.
    Result<int32_t> WarpAddItem(const WarpItem::Parameters& parameters);
    ZelStatus WarpUpdateItem(int32_t id, const WarpItem::Parameters& parameters);
    Result<WarpItem::Parameters> WarpRemoveItem(int32_t id);
    void WarpClearItems();

    // See WarpField::SetMaps. ZEL_INVALID_ARG for maps of another size, or with more nodes than the frame has pixels.
    ZelStatus WarpSetMaps(Size frame, Plane<const double> mapX, Plane<const double> mapY);

    // The least margin with which the strips leave no seam.
    int32_t seamlessMargin() const { return field_.VerticalReach(); }

    // In place. ZEL_INVALID_ARG without maps, for a layout other than 4:2:0 and 4:2:2, and for a frame of another size,
    // which also makes WarpSetMaps due again.
    ZelStatus WarpProcess(int32_t margin, const ZelImage& frame);

private:
    WarpEngine(Allocator& allocator, WarpField field) : allocator_(&allocator), field_(std::move(field)) {}

    // The link that holds the item, or the empty one at the list's end.
    Owned<WarpItem>& LinkOf(int32_t id);

    Allocator* allocator_;
    WarpField field_;
    bool ready_ = false;
    Owned<WarpItem> items_;
    int32_t nextItemId_ = 1;
};

}  // namespace zel::cpudraw
