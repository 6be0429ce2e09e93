/*
 * Finds small blemishes in a crop around one face and patches them in place. RemoveSpots takes the
 * crop, shifts the limits by level, and prepares the spot candidates and a mask of plain skin,
 * both in crop coordinates. RepairSpots then takes the candidate regions one at a time, drops
 * those of the wrong size, shape or ground, lays a grid of blocks over the others, and has
 * PatchSearch replace the blocks from the outside in.
 */
#include "cpudraw/effects/spots/spot_removal.h"

#include <algorithm>

#include "cpudraw/effects/spots/patch_search.h"
#include "cpudraw/effects/spots/plain_skin.h"
#include "cpudraw/effects/spots/spot_candidates.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

using SpotsRemovalSettings = SpotsRemovalTuning;

// What a limit is at level 0 and at level 255.
struct LimitRange {
    float SpotsRemovalSettings::*limit;
    double strictest;
    double mostLenient;
};
constexpr LimitRange kLimitRanges[] = {
    {&SpotsRemovalSettings::Spots_Removal_Segmentation_Threshold, 20, 6},
    {&SpotsRemovalSettings::Spots_Removal_Region_Max_Size_Prc, 0.00028, 0.00075},
    {&SpotsRemovalSettings::Spots_Removal_Region_Min_Size_Prc, 0.00015, 0.000025},
    {&SpotsRemovalSettings::Spots_Removal_Coverage_Prc, 0.7, 0.3},
    {&SpotsRemovalSettings::Spots_Removal_Circularity, 1.2, 3.0},
};

// Mixes the limits listed in kLimitRanges with their tuned values and leaves the other settings
// alone. Below 128 the weights are `level` and 128 - `level`, so level 0 gives the strictest value
// itself and level 64 the halfway point: a tuned threshold of 10 becomes (10 * 64 + 20 * 64) / 128
// = 15.
SpotsRemovalSettings SettingsAt(SpotsRemovalSettings settings, int32_t level) {
    constexpr int32_t kTunedLevel = 128;
    for (const auto& [limit, strictest, mostLenient] : kLimitRanges) {
        const double tuned = settings.*limit;
        const double sum = level < kTunedLevel ? tuned * level + strictest * (kTunedLevel - level)
                                               : tuned * (255 - level) + mostLenient * (level - kTunedLevel);
        settings.*limit = static_cast<float>(sum / kTunedLevel);
    }
    return settings;
}

// With a margin of just under a fifth.
Rect CropAbout(const Rect& face, const ZelImage& frame) {
    // In double, 1 - 0.8 lies a hair under 0.2 and the cast truncates, so a longer side of 100
    // gives a margin of 19.
    const auto margin = static_cast<int32_t>(face.size().longerSide() * (1 - 0.8));
    return AlignToChroma(ClampInto(face.GrownBy(margin, margin), SizeOf(frame)), frame.format);
}

bool HasShapeOfSpot(const SpotsRemovalSettings& settings, int32_t pixelCount, Size box, Size crop) {
    if (box.empty()) return false;
    const auto pixels = static_cast<float>(pixelCount);
    const auto cropArea = static_cast<float>(crop.area());
    const float aspect = static_cast<float>(box.width) / static_cast<float>(box.height);
    // The size limits are shares of the crop's area, the coverage a share of the region's own box.
    // In a crop of 1000 by 1000 at level 0, a region needs about 150 to 280 pixels and must fill
    // 0.7 of its box. The aspect must lie between 1 / circularity and circularity: 1.2 admits 11
    // by 10 and 10 by 11, but not 14 by 10.
    return pixels >= settings.Spots_Removal_Region_Min_Size_Prc * cropArea &&
           pixels <= settings.Spots_Removal_Region_Max_Size_Prc * cropArea &&
           pixels >= settings.Spots_Removal_Coverage_Prc * static_cast<float>(box.area()) &&
           aspect <= settings.Spots_Removal_Circularity && aspect * settings.Spots_Removal_Circularity >= 1;
}

bool IsAllSkin(Plane<const uint8_t> skin) {
    for (int32_t y = 0; y < skin.height; ++y) {
        if (std::ranges::count(skin.RowSpan(y), 255) != skin.width) return false;
    }
    return true;
}

// Whole blocks over the box, smaller ones on a small face. Nothing if they, with their band, would leave the crop.
std::optional<SpotGrid> LayBlocks(const SpotsRemovalSettings& settings, const Rect& box, Size crop) {
    constexpr int32_t kSmallCrop = 500;
    constexpr int32_t kLargeCrop = 1500;
    const int32_t reduction = crop.longerSide() < kSmallCrop ? 4 : crop.longerSide() < kLargeCrop ? 2 : 1;
    // Clearing the lowest bit keeps side and band even, to suit chroma of half resolution. A block
    // size of 32 in a crop 800 long is halved to 16.
    const int32_t side = (settings.Spots_Removal_Block_Size / reduction) & ~1;
    const int32_t band = SaturatingCast(settings.Spots_Removal_Block_Extension_Slope * static_cast<float>(side) +
                                        static_cast<float>(settings.Spots_Removal_Extension_Min_Size)) &
                         ~1;
    // A side of 0 must leave here, because wholeBlocks divides by it.
    if (side == 0 || band <= 0 || band > crop.shorterSide()) return std::nullopt;

    // Rounds up to a multiple of the side: with 16, a box of 20 by 10 becomes 32 by 16. The grid
    // grows right and down from the box's origin, so it still covers the box.
    const auto wholeBlocks = [side](int32_t length) { return (length + side - 1) / side * side; };
    const Rect spot = Rect::At(box.origin(), {wholeBlocks(box.width), wholeBlocks(box.height)});
    if (!Rect::Of({crop.width - 1, crop.height - 1}).Contains(spot.GrownBy(band, band))) return std::nullopt;
    return SpotGrid{spot, side, band};
}

// Gives the search an even ground to match its later blocks against.
void FillFromSurroundings(const ZelImage& crop, const SpotCandidates& candidates, const Rect& spot) {
    const YuvChannels from = ChannelsOf(candidates.surroundings());
    const YuvChannels to = ChannelsOf(crop);
    for (int32_t y = spot.y; y < spot.bottom(); ++y) {
        for (int32_t x = spot.x; x < spot.right(); ++x) {
            if (candidates.mask().At(x, y) == 0) continue;
            to.y.At(x, y) = from.y.At(x, y);
            // Four pixels share one chroma sample, so a single masked pixel among them is enough
            // to replace it.
            to.u.At(x / 2, y / 2) = from.u.At(x / 2, y / 2);
            to.v.At(x / 2, y / 2) = from.v.At(x / 2, y / 2);
        }
    }
}

// Clockwise and inwards. Each side of a ring is taken off the rest once it is done, so a block's final sides are
// those that face out of the rest, and the one that it was reached from.
void PatchInSpiral(PatchSearch& search, Size blocks) {
    struct Leg {
        Point direction;
        uint32_t cameFrom;
    };
    constexpr Leg kLegs[] = {{{1, 0}, kSideLeft}, {{0, 1}, kSideTop}, {{-1, 0}, kSideRight}, {{0, -1}, kSideBottom}};

    Rect rest = Rect::Of(blocks);
    // Starts outside the grid so that the first step enters (0, 0). On 3 by 3 blocks the path is
    // the top row, down the right column, back along the bottom, up to (0, 1), and then (1, 1).
    Point block{-1, 0};
    for (size_t turn = 0; !rest.empty(); ++turn) {
        const auto [direction, cameFrom] = kLegs[turn % std::size(kLegs)];
        while (rest.Contains(block + direction)) {
            block = block + direction;
            // The previous block stays in the rest until its leg ends, so the loop below would not
            // count the side towards it.
            uint32_t finalSides = cameFrom;
            for (const Leg& leg : kLegs) finalSides |= rest.Contains(block - leg.direction) ? 0 : leg.cameFrom;
            search.FindBestPatch(block, finalSides);
        }
        // Moves the rest a quarter turn clockwise from the leg's direction: after the leg to the
        // right it moves down by one, and the intersection loses the top row.
        rest = Intersection(rest, rest.MovedBy({-direction.y, direction.x}));
    }
}

ZelStatus RepairSpots(Allocator& allocator, const SpotsRemovalSettings& settings, const ZelImage& crop,
                      SpotCandidates& candidates, Plane<const uint8_t> skin) {
    ZelStatus status = ZEL_NO_CORRECTION;
    while (true) {
        const Result<CandidateRegion> region = candidates.NextRegion();
        // ZEL_NOT_FOUND is the normal end, and gives ZEL_OK once a spot has been patched. Another
        // error returns at once, with the earlier spots already patched.
        if (!region.ok()) return region.status() == ZEL_NOT_FOUND ? status : region.status();
        const Rect box = AlignToChroma(region->bounds, crop.format);
        // The shape test must come first: it rejects an empty box, which IsAllSkin would accept.
        if (!HasShapeOfSpot(settings, region->pixels, box.size(), SizeOf(crop)) || !IsAllSkin(skin.Crop(box))) continue;
        const std::optional<SpotGrid> grid = LayBlocks(settings, box, SizeOf(crop));
        if (!grid) continue;

        ZEL_TRY_ASSIGN(PatchSearch search,
                       PatchSearch::Create(allocator, crop, *grid, settings.Spots_Removal_Search_Radius,
                                           settings.Spots_Removal_Search_Step));
        FillFromSurroundings(crop, candidates, grid->spot);
        PatchInSpiral(search, grid->blocks());
        status = ZEL_OK;
    }
}

}  // namespace

ZelStatus RemoveSpots(Allocator& allocator, const SpotsRemovalTuning& tuning, const ZelImage& frame,
                      const CorrectionFace& face, uint8_t level) {
    const Rect window = CropAbout(face.rect, frame);
    if (window.empty() || !HasLandmarks(face.points)) return ZEL_NO_CORRECTION;
    ZEL_TRY_ASSIGN(const ZelImage crop, SetImageRoi(frame, window));
    const SpotsRemovalSettings settings = SettingsAt(tuning, level);

    const int32_t side = window.size().longerSide();
    const int32_t kernel =
        std::clamp(SaturatingCast(settings.Spots_Removal_Blur_Prc * static_cast<float>(side)), 0, side);
    ZEL_TRY_ASSIGN(SpotCandidates candidates,
                   SpotCandidates::Find(allocator, crop, kernel, settings.Spots_Removal_Segmentation_Threshold));
    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> skin, OwnedPlane<uint8_t>::Create(allocator, window.size()));
    DrawPlainSkin(RelativeTo(face.points, window), skin.view());
    return RepairSpots(allocator, settings, crop, candidates, skin.view());
}

}  // namespace zel::cpudraw
