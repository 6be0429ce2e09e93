#include "cpudraw/effects/spots/spot_candidates.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/fixed_point.h"
#include "cpudraw/imaging/box_blur.h"

namespace zel::cpudraw {
namespace {

constexpr uint8_t kUnclaimed = 127;
constexpr uint8_t kClaimed = 255;

Result<OwnedImage> Blurred(Allocator& allocator, const ZelImage& image, int32_t kernel) {
    ZEL_TRY_ASSIGN(OwnedImage blurred, OwnedImage::Create(allocator, image.format, SizeOf(image)));
    const YuvChannels from = ChannelsOf(image);
    const YuvChannels to = ChannelsOf(blurred.view());
    ZEL_TRY(BoxBlurStrided(allocator, from.y, kernel | 1, to.y));
    ZEL_TRY(BoxBlurStrided(allocator, from.u, kernel / 2 | 1, to.u));
    ZEL_TRY(BoxBlurStrided(allocator, from.v, kernel / 2 | 1, to.v));
    return blurred;
}

void MarkCandidates(const ZelImage& detail, const ZelImage& surroundings, int32_t threshold, Plane<uint8_t> mask) {
    for (int32_t y = 0; y < mask.height; ++y) {
        const uint8_t* luma = PlaneBytes(detail, 0).Row(y);
        const uint8_t* chroma = PlaneBytes(detail, 1).Row(y / 2);
        const uint8_t* lumaAbout = PlaneBytes(surroundings, 0).Row(y);
        const uint8_t* chromaAbout = PlaneBytes(surroundings, 1).Row(y / 2);
        uint8_t* __restrict marks = mask.Row(y);
        for (int32_t x = 0; x < mask.width; x += 2) {
            const int32_t tint =
                std::max(chroma[x] - chromaAbout[x], 0) + std::max(chroma[x + 1] - chromaAbout[x + 1], 0);
            marks[x] = std::max(lumaAbout[x] - luma[x], 0) + tint >= threshold ? kUnclaimed : 0;
            marks[x + 1] = std::max(lumaAbout[x + 1] - luma[x + 1], 0) + tint >= threshold ? kUnclaimed : 0;
        }
    }
}

}  // namespace

Result<SpotCandidates> SpotCandidates::Find(Allocator& allocator, const ZelImage& image, int32_t kernel,
                                            float threshold) {
    SpotCandidates candidates(allocator);
    ZEL_TRY_ASSIGN(candidates.surroundings_, Blurred(allocator, image, kernel));
    ZEL_TRY_ASSIGN(const OwnedImage detail, Blurred(allocator, image, kernel / 4));
    ZEL_TRY_ASSIGN(candidates.mask_, OwnedPlane<uint8_t>::Create(allocator, SizeOf(image)));
    MarkCandidates(detail.view(), candidates.surroundings(), SaturatingCast(std::ceil(threshold)),
                   candidates.mask_.view());
    return candidates;
}

Result<CandidateRegion> SpotCandidates::NextRegion() {
    const std::span<uint8_t> marks = mask_.samples();
    const auto* seed =
        static_cast<const uint8_t*>(std::memchr(marks.data() + scanned_, kUnclaimed, marks.size() - scanned_));
    if (!seed) return ZEL_NOT_FOUND;
    scanned_ = seed - marks.data();
    const size_t width = mask_.size().width;
    return GrowRegion({static_cast<int32_t>(scanned_ % width), static_cast<int32_t>(scanned_ / width)});
}

ZelStatus SpotCandidates::Claim(Point pixel) {
    constexpr size_t kSmallestFrontier = 1024;
    if (frontierSize_ == frontier_.size()) {
        ZEL_TRY_ASSIGN(Buffer<Point> larger,
                       Buffer<Point>::Create(*allocator_, std::max(2 * frontierSize_, kSmallestFrontier)));
        std::ranges::copy(frontier_, larger.begin());
        frontier_ = std::move(larger);
    }
    mask_.view().At(pixel.x, pixel.y) = kClaimed;
    frontier_[frontierSize_++] = pixel;
    return ZEL_OK;
}

// Takes a whole run of a row at a time, and leaves one pixel of each run that touches it on the frontier.
Result<CandidateRegion> SpotCandidates::GrowRegion(Point seed) {
    const Plane<uint8_t> marks = mask_.view();
    CandidateRegion region{0, Rect::At(seed, {1, 1})};
    ZEL_TRY(Claim(seed));
    while (frontierSize_ > 0) {
        const Point pixel = frontier_[--frontierSize_];
        uint8_t* row = marks.Row(pixel.y);
        int32_t first = pixel.x;
        int32_t end = pixel.x + 1;
        while (first > 0 && row[first - 1] == kUnclaimed) row[--first] = kClaimed;
        while (end < marks.width && row[end] == kUnclaimed) row[end++] = kClaimed;
        const Rect run{first, pixel.y, end - first, 1};
        region = {region.pixels + run.width, Union(region.bounds, run)};

        const Rect about = Intersection(run.GrownBy(1, 1), marks.bounds());
        for (int32_t y = about.y; y < about.bottom(); ++y) {
            bool inRun = false;
            for (int32_t x = about.x; x < about.right(); ++x) {
                const bool unclaimed = marks.At(x, y) == kUnclaimed;
                if (unclaimed && !inRun) ZEL_TRY(Claim({x, y}));
                inRun = unclaimed;
            }
        }
    }
    return region;
}

}  // namespace zel::cpudraw
