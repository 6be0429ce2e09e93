/*
 * Turns the marked highlights into a smooth map of repair strengths. PlanSpread chooses the area
 * and the face size that scales all blurs; SpreadHighlights then works on a grid half as fine as
 * the map. There Gather collects the marks, Consolidate turns dense groups into solid cores and
 * AddRim gives them their strength and a fading edge, before the result is enlarged into the same
 * map. NonZeroBounds finds the part worth enlarging.
 */
#include "cpudraw/effects/deflash/strength_map.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "cpudraw/effects/deflash/curves.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/resample.h"

namespace zel::cpudraw::deflash {
namespace {

constexpr uint8_t kLeastDensity = 16;  // Of 255: sparser highlights are pores and noise.
constexpr int32_t kLevelOfFullStrength = 340;

// The kernel of each blur is the size of the face divided by these.
constexpr int32_t kDensityDivisor = 30;
constexpr int32_t kRimDivisor = 8;
// For a face size of 240 the kernels are 8, 30 and 10; the widest one makes the rim.
constexpr int32_t kFinishDivisor = 24;

Size SpreadGrid(Size halfGrid) {
    // Rounded down, so that Gather finds two full rows and columns for each cell. An odd last one
    // belongs to no cell.
    return {halfGrid.width / 2, halfGrid.height / 2};
}

// 255 where any of the four highlight pixels is set.
void Gather(Plane<const uint8_t> highlights, Plane<uint8_t> cores) {
    for (int32_t y = 0; y < cores.height; ++y) {
        const uint8_t* upper = highlights.Row(2 * y);
        const uint8_t* lower = highlights.Row(2 * y + 1);
        uint8_t* row = cores.Row(y);
        for (int32_t x = 0, width = cores.width; x < width; ++x) {
            row[x] = upper[2 * x] | upper[2 * x + 1] | lower[2 * x] | lower[2 * x + 1];
        }
    }
}

// Joins highlights that lie close together and drops those that stand alone.
ZelStatus Consolidate(Allocator& allocator, const Spread& spread, Plane<uint8_t> cores) {
    // With a kernel of 8 x 8, four set cells give a density of 15.9 and vanish, while five give
    // 19.9 and become a core.
    ZEL_TRY(BlurGrayRoi(allocator, cores, spread.box, spread.faceSize / kDensityDivisor));
    const Plane<uint8_t> area = cores.Crop(spread.box);
    for (int32_t y = 0; y < area.height; ++y) {
        for (uint8_t& density : area.RowSpan(y)) density = density > kLeastDensity ? 255 : 0;
    }
    return ZEL_OK;
}

// Gives the cores the full strength of this level, and a rim that fades.
ZelStatus AddRim(Allocator& allocator, const Spread& spread, uint8_t level, Plane<uint8_t> cores) {
    // The rim is blurred in a copy, since the sharp cores are still needed to tell core from rim
    // below.
    ZEL_TRY_ASSIGN(const auto rim, OwnedPlane<uint8_t>::Create(allocator, cores.size()));
    CopyPlane(cores, rim.view());
    ZEL_TRY(BlurGrayRoi(allocator, rim.view(), spread.box, spread.faceSize / kRimDivisor));

    // Level 170 gives 2048, which is half of the curve's strength, and level 255 gives 3072, three
    // quarters.
    const int32_t gainQ12 = level * 4096 / kLevelOfFullStrength;
    Curve strengths;
    std::ranges::transform(kSpreadCurve, strengths.begin(),
                           [&](int32_t share) { return ClampToByte(RoundShift(share * gainQ12, 12)); });
    // A core is 255, so that it takes the curve's top.
    const Plane<uint8_t> area = cores.Crop(spread.box);
    const Plane<const uint8_t> rimArea = rim.view().Crop(spread.box);
    for (int32_t y = 0; y < area.height; ++y) {
        // On a core the OR gives 255 whatever the density; elsewhere the core is 0 and the density
        // itself picks the strength.
        std::ranges::transform(area.RowSpan(y), rimArea.RowSpan(y), area.Row(y),
                               [&](uint8_t core, uint8_t density) { return strengths[core | density]; });
    }
    return BlurGrayRoi(allocator, cores, spread.box, std::max(spread.faceSize / kFinishDivisor, 2));
}

}  // namespace

// Needs at least one face, as the last one sets the heading. Heads that are empty on this grid are
// skipped, and the smallest side of the others becomes the face size, so small faces are not
// smeared.
Spread PlanSpread(const FaceEffectContext& context, const Faces& faces) {
    const Size grid = SpreadGrid(ReducedGrid(context.frame, kHalf));
    const GridScale toGrid{context.largeToFrame.x / kQuarter, context.largeToFrame.y / kQuarter};
    Rect heads;
    int32_t faceSize = grid.longerSide();
    for (const Face& face : faces) {
        const Rect head = toGrid.Apply(face.head);
        if (head.empty()) continue;
        heads = heads.empty() ? head : Union(heads, head);
        faceSize = std::min(faceSize, head.size().shorterSide());
    }
    const Heading heading = HeadingOf(faces.back().geometry->roll);
    return {FitEvenly(GrowTowards(heads, heading, {faceSize / 4, faceSize / 4}, {faceSize, faceSize}), grid), faceSize};
}

ZelStatus SpreadHighlights(Allocator& allocator, const Spread& spread, uint8_t level, Plane<uint8_t> map) {
    ZEL_TRY_ASSIGN(const auto owned, OwnedPlane<uint8_t>::CreateZeroed(allocator, SpreadGrid(map.size())));
    const Plane<uint8_t> reduced = owned.view();
    // The map is input and output at once: the highlights must be gathered before it is cleared
    // further down.
    Gather(map.Crop(spread.HalfGridBox()), reduced.Crop(spread.box));
    ZEL_TRY(Consolidate(allocator, spread, reduced));
    ZEL_TRY(AddRim(allocator, spread, level, reduced));

    FillPlane(map, 0);
    const Rect touched = NonZeroBounds(reduced, spread.box);
    const Size doubled{2 * reduced.width, 2 * reduced.height};
    // Interpolation carries strength slightly past the touched cells, hence the extra pixel all
    // round. The rest of the map keeps the zeros from the fill.
    const Rect part = Intersection(Spread{touched}.HalfGridBox().GrownBy(1, 1), Rect::Of(doubled));
    ResizeBilinearPart(Channel<const uint8_t>::Of(reduced), doubled, part.origin(),
                       Channel<uint8_t>::Of(map.Crop(part)));
    return ZEL_OK;
}

// Gives an empty box when nothing is set. A row is first ORed as a whole, so blank rows need no
// search. For the row 0 0 9 0 7 0, left is 2 and right is 5, one past the last set value.
Rect NonZeroBounds(Plane<const uint8_t> map, const Rect& area) {
    Rect bounds;
    const auto isSet = [](uint8_t value) { return value != 0; };
    for (int32_t y = area.y; y < area.bottom(); ++y) {
        const std::span<const uint8_t> row = map.RowSpan(y).subspan(area.x, area.width);
        if (std::accumulate(row.begin(), row.end(), uint8_t{0}, std::bit_or<uint8_t>()) == 0) continue;
        const auto left = static_cast<int32_t>(std::find_if(row.begin(), row.end(), isSet) - row.begin());
        const auto right = static_cast<int32_t>(row.rend() - std::find_if(row.rbegin(), row.rend(), isSet));
        const Rect run = Rect::FromEdges(area.x + left, y, area.x + right, y + 1);
        bounds = bounds.empty() ? run : Union(bounds, run);
    }
    return bounds;
}

}  // namespace zel::cpudraw::deflash
