#include "cpudraw/effects/spots/patch_search.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "common/trigonometry.h"
#include "cpudraw/imaging/differences.h"

namespace zel::cpudraw {
namespace {

constexpr int64_t kChromaCostWeight = 4;
constexpr int32_t kBlockedError = std::numeric_limits<int32_t>::max();

// In the order of stitching, each with the turn that brings it to the left.
struct SideTurn {
    BlockSide side;
    int32_t degrees;
};
constexpr SideTurn kSideTurns[] = {{kSideLeft, 0}, {kSideTop, -90}, {kSideRight, -180}, {kSideBottom, -270}};

void CopyTurned(Channel<const uint8_t> source, int32_t degrees, Channel<uint8_t> target) {
    const Point last{source.width - 1, source.height - 1};
    for (int32_t y = 0; y < source.height; ++y) {
        for (int32_t x = 0; x < source.width; ++x) {
            const Point to = degrees == 0     ? Point{x, y}
                             : degrees == 90  ? Point{last.y - y, x}
                             : degrees == 180 ? Point{last.x - x, last.y - y}
                                              : Point{y, last.x - x};
            target.At(to.x, to.y) = source.At(x, y);
        }
    }
}

// The thickness of the overlap on each side of a block.
struct Overlap {
    Overlap(uint32_t sides, int32_t band)
        : left(sides & kSideLeft ? band : 0),
          top(sides & kSideTop ? band : 0),
          right(sides & kSideRight ? band : 0),
          bottom(sides & kSideBottom ? band : 0) {}

    Rect Extend(const Rect& core) const {
        return Rect::FromEdges(core.x - left, core.y - top, core.right() + right, core.bottom() + bottom);
    }

    // Within an extended block of this size; each corner belongs to the earlier band.
    std::array<Rect, 4> Bands(Size size) const {
        return {Rect::FromEdges(0, 0, left, size.height), Rect::FromEdges(left, 0, size.width, top),
                Rect::FromEdges(size.width - right, top, size.width, size.height),
                Rect::FromEdges(left, size.height - bottom, size.width - right, size.height)};
    }

    int32_t left, top, right, bottom;
};

int64_t BandCost(Plane<const uint8_t> luma, Plane<const uint8_t> chroma, Point first, Point second, Size size) {
    return SumOfDifferences(luma, first, second, size) +
           kChromaCostWeight * SumOfDifferences(chroma, {first.x, first.y / 2}, {second.x, second.y / 2},
                                                {size.width, size.height / 2});
}

// Two images of one size, turned so that the overlap is their first columns.
struct Seam {
    YuvChannels block;
    YuvChannels patch;
    int32_t band;

    // What a cut between this column and the next would show.
    int32_t ErrorAt(int32_t x, int32_t y) const {
        return std::abs(block.y.At(x, y) - patch.y.At(x + 1, y)) +
               std::abs(block.u.At(x / 2, y / 2) - patch.u.At((x + 1) / 2, y / 2)) +
               std::abs(block.v.At(x / 2, y / 2) - patch.v.At((x + 1) / 2, y / 2));
    }

    // `patchShare` is in 255ths.
    void Mix(int32_t x, int32_t y, int32_t patchShare) const {
        const auto mix = [patchShare](uint8_t& own, uint8_t other) {
            own = static_cast<uint8_t>((patchShare * other + (255 - patchShare) * own) / 255);
        };
        mix(block.y.At(x, y), patch.y.At(x, y));
        mix(block.u.At(x / 2, y / 2), patch.u.At(x / 2, y / 2));
        mix(block.v.At(x / 2, y / 2), patch.v.At(x / 2, y / 2));
    }
};

// errors(x + 1, y + 1) becomes the least error of a cut from the top down to (x, y). The outer columns fence it in.
void AccumulateCutErrors(const Seam& seam, Plane<int32_t> errors) {
    std::ranges::fill(errors.RowSpan(0), 0);
    for (int32_t y = 0; y < seam.block.y.height; ++y) {
        const int32_t* above = errors.Row(y);
        int32_t* row = errors.Row(y + 1);
        row[0] = row[seam.band + 1] = kBlockedError;
        for (int32_t x = 0; x < seam.band; ++x) {
            row[x + 1] = *std::min_element(above + x, above + x + 3) + seam.ErrorAt(x, y);
        }
    }
}

// Traces the best cut upwards, and leaves each row's column in the first entry of that row of `errors`.
void TraceCut(int32_t rows, Plane<int32_t> errors) {
    int32_t first = 0;
    int32_t end = errors.width;
    for (int32_t y = rows; y > 0; --y) {
        int32_t* row = errors.Row(y);
        const auto best = static_cast<int32_t>(std::min_element(row + first, row + end) - row);
        row[0] = best - 1;
        first = best - 1;
        end = best + 2;
    }
}

void JoinAlongCut(const Seam& seam, Plane<const int32_t> cut) {
    constexpr int32_t kHalf = 127;
    for (int32_t y = 0; y < seam.block.y.height; ++y) {
        const int32_t column = cut.At(0, y + 1);
        seam.Mix(column, y, kHalf);
        seam.Mix(column + 1, y, kHalf);
        for (int32_t x = column + 2; x < seam.band; ++x) seam.Mix(x, y, 255);
    }
}

}  // namespace

void CopyPatchRotated(const ZelImage& source, int32_t degrees, const ZelImage& target) {
    if (degrees % 90 != 0) return;
    const YuvChannels from = ChannelsOf(source);
    const YuvChannels to = ChannelsOf(target);
    for (const auto channel : {&YuvChannels::y, &YuvChannels::u, &YuvChannels::v}) {
        CopyTurned(from.*channel, WrapDegrees(degrees), to.*channel);
    }
}

Result<PatchSearch> PatchSearch::Create(Allocator& allocator, const ZelImage& image, const SpotGrid& grid,
                                        int32_t radius, int32_t step) {
    PatchSearch search;
    search.image_ = image;
    search.grid_ = grid;
    search.radius_ = radius;
    search.step_ = std::max(step & ~1, 2);
    const int32_t side = grid.blockSize + 2 * grid.band;
    ZEL_TRY_ASSIGN(search.used_, Buffer<Point>::Create(allocator, grid.blocks().area()));
    ZEL_TRY_ASSIGN(search.turnedPatch_, OwnedImage::Create(allocator, image.format, {side, side}));
    ZEL_TRY_ASSIGN(search.turnedBlock_, OwnedImage::Create(allocator, image.format, {side, side}));
    ZEL_TRY_ASSIGN(search.cutErrors_, OwnedPlane<int32_t>::Create(allocator, {grid.band + 2, side + 1}));
    return search;
}

void PatchSearch::FindBestPatch(Point block, uint32_t finalSides) {
    const int32_t side = grid_.blockSize;
    const Rect core = Rect::At(grid_.spot.origin() + Point{block.x * side, block.y * side}, {side, side});
    const Rect extended = Overlap(finalSides, grid_.band).Extend(core);
    const std::optional<Point> corner = CheapestCandidate(extended, finalSides);
    if (!corner) return;
    used_[usedCount_++] = *corner;

    const Point offset = *corner - extended.origin();
    for (const auto& [blockSide, degrees] : kSideTurns) {
        if (finalSides & blockSide) Stitch(extended.MovedBy(offset), extended, degrees);
    }
    // By way of a copy, since the two may overlap.
    const ZelImage copy = CropImage(turnedPatch_.view(), Rect::Of(core.size()));
    CopyPatchRotated(CropImage(image_, core.MovedBy(offset)), 0, copy);
    CopyPatchRotated(copy, 0, CropImage(image_, core));
}

// A block agrees perfectly with itself, and would cover nothing.
bool PatchSearch::IsCandidate(Point corner, const Rect& extended) const {
    if (corner == extended.origin()) return false;
    const Rect spotWithEdges = Rect::At(grid_.spot.origin(), {grid_.spot.width + 1, grid_.spot.height + 1});
    const auto used = used_.span().first(usedCount_);
    return !spotWithEdges.Contains(corner) && Rect::Of(SizeOf(image_)).Contains(Rect::At(corner, extended.size())) &&
           std::ranges::find(used, corner) == used.end();
}

// Nothing unless more than a quarter of the square about the spot offers candidates.
std::optional<Point> PatchSearch::CheapestCandidate(const Rect& extended, uint32_t finalSides) const {
    const Rect& spot = grid_.spot;
    const Point first{std::max(spot.x - radius_, 0) & ~1, std::max(spot.y - radius_, 0) & ~1};
    const Point last{std::min(spot.x + radius_, image_.width - radius_) & ~1,
                     std::min(spot.y + radius_, image_.height - radius_) & ~1};
    const std::array<Rect, 4> bands = Overlap(finalSides, grid_.band).Bands(extended.size());
    const Plane<const uint8_t> luma = PlaneBytes(image_, 0);
    const Plane<const uint8_t> chroma = PlaneBytes(image_, 1);

    std::optional<Point> best;
    int64_t leastCost = std::numeric_limits<int64_t>::max();
    int32_t candidates = 0;
    for (Point corner = first; corner.y <= last.y; corner.y += step_) {
        for (corner.x = first.x; corner.x <= last.x; corner.x += step_) {
            if (!IsCandidate(corner, extended)) continue;
            ++candidates;
            int64_t cost = 0;
            for (const Rect& band : bands) {
                if (band.empty() || cost >= leastCost) continue;
                cost += BandCost(luma, chroma, corner + band.origin(), extended.origin() + band.origin(), band.size());
            }
            if (cost < leastCost) {
                leastCost = cost;
                best = corner;
            }
        }
    }
    return candidates > 4 * radius_ * radius_ / step_ / step_ / 4 ? best : std::nullopt;
}

void PatchSearch::Stitch(const Rect& patch, const Rect& extended, int32_t degrees) {
    const Rect turned = Rect::Of(degrees % 180 == 0 ? extended.size() : Size{extended.height, extended.width});
    const ZelImage turnedPatch = CropImage(turnedPatch_.view(), turned);
    const ZelImage turnedBlock = CropImage(turnedBlock_.view(), turned);
    CopyPatchRotated(CropImage(image_, patch), degrees, turnedPatch);
    CopyPatchRotated(CropImage(image_, extended), degrees, turnedBlock);

    const Seam seam{ChannelsOf(turnedBlock), ChannelsOf(turnedPatch), grid_.band};
    AccumulateCutErrors(seam, cutErrors_.view());
    TraceCut(turned.height, cutErrors_.view());
    JoinAlongCut(seam, cutErrors_.view());
    CopyPatchRotated(turnedBlock, -degrees, CropImage(image_, extended));
}

}  // namespace zel::cpudraw
