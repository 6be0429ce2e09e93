/*
 * Takes the search through the rungs of the scale ladder, either completely or by one frame's
 * share. RungRegion decides where a rung is worth searching; for shares, FdScanRegion also applies
 * the size range and shifts the grid from cycle to cycle. Windows are counted before scanning, to
 * weigh progress or to divide the work, and FdScanScale then does the scanning. The face limit
 * ends either way early without an error, while a failure or a cancellation is returned to the
 * caller.
 */
#include "facedetect/search/ladder_scan.h"

#include "facedetect/boxes.h"
#include "facedetect/search/rung_scan.h"
#include "facedetect/search/scan_grid.h"

namespace zel::facedetect {
namespace {

// In a frame that is nearly black, windows up to this side see only noise.
constexpr int32_t kNearlyBlackLuma = 10;
constexpr int32_t kNoiseWindowSide = 30;
// Faces up to this side are searched only in the middle of the image until some face is known.
constexpr int32_t kCentredWindowSide = 40;

int32_t WindowSide(Rung rung) {
    return MulQ10(kFaceWindowSize, rung.scaleA);
}

// An empty result drops the rung: its grid has no windows, so it costs nothing and its scan ends
// at once.
Rect RungRegion(const FdContext& context, const FdFrameStats& stats, const Rect& searchRect, Rung rung) {
    const int32_t side = WindowSide(rung);
    if (stats.usesDarkCurve() && stats.frameLumaMid < kNearlyBlackLuma && side <= kNoiseWindowSide) return {};
    const bool largeImage = context.geometry.workSize.longerSide() >= kSmallImageSide;
    if (side > kCentredWindowSide || !largeImage || !context.faces.empty()) return searchRect;
    const int32_t percent = context.call.steps.centreCropPct;
    return CentralPart(searchRect, percent, percent);
}

// The rung's region in video. Where the grid is coarser than suits the window, each cycle starts it elsewhere.
Rect FdScanRegion(const FdContext& context, const SearchArea& area, Rung rung) {
    const int32_t side = WindowSide(rung);
    const std::optional<SizeRange>& sizes = context.cycle.sizeRange;
    if (sizes && (side < sizes->min || side > sizes->max)) return {};

    const Rect region = RungRegion(context, area.frame.frameStats, area.windows.searchRect, rung);
    const ScanSteps& steps = context.call.steps;
    const int32_t naturalStep = NaturalStep(side);
    if (naturalStep >= steps.scanStep) return region;
    // The phase counts through a square of starting points, columns first. With both scan steps 8
    // and a natural step of 3 there are 3 phases each way, and phase 5 moves the grid by 2 * 8 / 3
    // = 5 across and 1 * 8 / 3 = 2 down.
    const int32_t phases = (steps.scanStepBase + naturalStep - 1) / naturalStep;
    const int32_t phase = context.cycle.scanPhase;
    const Point offset{phase % phases * steps.scanStep / phases, phase / phases * steps.scanStep / phases};
    // The moved region would stick out at the right and bottom, so it is cut back to the original.
    return Intersection(region.MovedBy(offset), region);
}

// Counts all positions of the coarse grid, whether they show skin or not, so that the count can be
// known before the scan.
int32_t FdScanCost(const FdContext& context, const FdFrameStats& stats, Rung rung, const Rect& region) {
    return ScanGrid(region, WindowSide(rung), context.call.steps.Coarse(stats.skinGuided())).windowCount();
}

ZelStatus ScanShare(FdContext& context, const SearchArea& area, Pose pose) {
    const ScaleLadder& ladder = context.geometry.scaleLadder;
    RungCosts costs;
    int32_t total = 0;
    for (const Rung rung : ladder) {
        total += costs.push_back(FdScanCost(context, area.frame.frameStats, rung, FdScanRegion(context, area, rung)));
    }

    // The rungs are treated as one row of windows. With costs of 100, 60 and 40, a skip of 120 and
    // a budget of 50, the first rung is passed over, the second is scanned from window 20 and uses
    // up 40, and the third gets the remaining 10.
    auto [skip, budget] = ShareOfFrame(total, context.cycle);
    for (size_t index = 0; index < ladder.size() && budget > 0 && !context.faceLimitReached(); ++index) {
        if (skip > 0 && skip >= costs[index]) {
            skip -= costs[index];
            continue;
        }
        const Rung rung = ladder[index];
        ZEL_TRY(FdScanScale(context, area, rung, FdScanRegion(context, area, rung), {&pose, 1}, {skip, budget}));
        // This takes off all that was left of the rung, even beyond the budget; a result of zero
        // or less ends the loop.
        budget -= costs[index] - skip;
        skip = 0;
    }
    return ZEL_OK;
}

}  // namespace

RungCosts RelativeRungCosts(const FdContext& context, const Rect& searchRect) {
    const FdFrameStats& stats = context.images.current.frameStats;
    RungCosts costs;
    for (const Rung rung : context.geometry.scaleLadder) {
        costs.push_back(FdScanCost(context, stats, rung, RungRegion(context, stats, searchRect, rung)));
    }
    // Raising the first count to at least 1 prevents a division by zero. The unit is a copy, so
    // dividing the first entry does not change it. Counts of 200, 500 and 90 become 1, 2 and 0.
    // The ladder must not be empty.
    const int32_t unit = costs[0] = std::max(costs[0], 1);
    for (int32_t& cost : costs) cost /= unit;
    return costs;
}

ZelStatus FdSetupAngleScan(FdContext& context, const SearchArea& area, std::span<const Pose> poses,
                           const RungCosts& costs) {
    const ScaleLadder& ladder = context.geometry.scaleLadder;
    for (size_t index = 0; index < ladder.size() && !context.faceLimitReached(); ++index) {
        // Worked out afresh for each rung, since small windows get the whole area once a face is
        // known.
        const Rect region = RungRegion(context, area.frame.frameStats, area.windows.searchRect, ladder[index]);
        ZEL_TRY(FdScanScale(context, area, ladder[index], region, poses));
        if (context.call.ReportProgress(kFdProgressWork, costs[index])) return ZEL_CANCELLED;
    }
    return ZEL_OK;
}

FrameShare ShareOfFrame(int32_t windows, const ScanCycle& cycle) {
    if (cycle.framesPerScan <= 1) return {0, windows};
    // The frame that completes the integral images scans what is left when the later ones have taken equal shares.
    const int32_t scanTime = cycle.framesPerScan * 100 - cycle.scanSpread;
    // With 4 frames per scan, a spread of 50 and 700 windows, the scan time is 350: three later
    // frames take 200 each and the first takes the remaining 100. Their skips are 0, 100, 300 and
    // 500, so no window is missed or repeated.
    const int32_t laterFrames = scanTime / 100;
    const auto share = static_cast<int32_t>(laterFrames > 0 ? int64_t{windows} * 100 / scanTime : 0);
    const int32_t rest = windows - share * laterFrames;
    const int32_t framesSinceFirst = cycle.scanFrame - cycle.scanSpread / 100;
    // The integral images are not complete yet, so this frame gets no windows.
    if (framesSinceFirst < 0) return {};
    return framesSinceFirst == 0 ? FrameShare{0, rest} : FrameShare{rest + (framesSinceFirst - 1) * share, share};
}

ZelStatus FdScheduleScales(FdContext& context, const SearchArea& area, Pose pose) {
    const ZelStatus status = ScanShare(context, area, pose);
    // Progress is reported even after a failed scan, and a cancellation then replaces the scan's
    // own status.
    return context.call.ReportProgress() ? ZEL_CANCELLED : status;
}

}  // namespace zel::facedetect
