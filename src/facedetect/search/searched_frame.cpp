/*
 * Turns a working image into what the window scan reads. The statistics come first, because they
 * decide whether skin is mapped at all and which tone curve goes into the integral images.
 * FdPrepareSlice then fills the integrals, in video possibly over several calls, and
 * PreparedSearchArea bundles views of them once they are complete. The stages pass their results
 * on through the frame's statistics and the context's image buffers.
 */
#include "facedetect/search/searched_frame.h"

#include "facedetect/boxes.h"
#include "facedetect/image/integral_image.h"
#include "facedetect/image/skin_map.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kDarkMissTolerance = 70;

// The rows of `region` that fall to one frame. Consecutive slices share a row.
Rect SliceOf(const Rect& region, int32_t scanFrame, int32_t scanSpread) {
    // Works in pixels, with scanSpread as a percentage of one frame. For 100 x 80 pixels and a
    // spread of 200, rowAt gives 0, 39 and 79, so the slices are rows 0 to 39 and 39 to 79.
    const int64_t lastPixel = region.area() - 1;
    const auto rowAt = [&](int32_t frame) {
        return region.y +
               static_cast<int32_t>(std::min(lastPixel * frame * 100 / scanSpread, lastPixel) / region.width);
    };
    return Rect::FromEdges(region.x, rowAt(scanFrame), region.right(), rowAt(scanFrame + 1) + 1);
}

}  // namespace

void MeasureFrame(FdContext& context) {
    FrameSet& frame = context.images.current;
    FdFrameStatistics(frame.workImage.view(), context.settings.Has(kFdModeColour), !context.faces.empty(),
                      frame.frameStats);
    // Set anew from the settings for each measured frame, so the tolerance of a dark frame does
    // not outlast it.
    context.missTolerance = frame.frameStats.usesDarkCurve() ? kDarkMissTolerance : context.settings.missTolerance;
}

void MapSkin(FdContext& context, const Rect& region) {
    FrameSet& frame = context.images.current;
    // Stored even when colours are not checked, because FdPrepareSlice reads it for every frame.
    frame.searchRectB = Intersection(region, frame.workImage.bounds());
    if (!frame.frameStats.colourCheck) return;
    FdSkinMap(frame.workImage.view(), frame.searchRectB, frame.frameStats.skinOffset, frame.halfImage.view());
}

bool FdPrepareSlice(FdContext& context, const Rect& region) {
    ImageBuffers& images = context.images;
    FrameSet& frame = context.searchedFrame();
    if (region.empty() || !frame.workImage.bounds().Contains(region)) return false;

    const ScanCycle& cycle = context.cycle;
    const Rect slice = context.settings.video() ? SliceOf(region, cycle.scanFrame, cycle.scanSpread) : region;
    FdFrameStats& stats = frame.frameStats;
    FdBuildIntegralImages(
        frame.workImage.view().luma, slice,
        {.toneCurve = stats.toneCurve, .areaShift = context.geometry.areaShift, .continuesBand = slice.y > region.y},
        {images.integral.view(), images.integralSq.view()});
    // Holds the whole region, not the slice: PreparedSearchArea clips the search to it.
    images.sliceRect = region;

    if (frame.searchRectB.empty()) stats.colourCheck = false;
    // The skin integral is not built in slices; it waits for the slice that reaches the region's
    // bottom row.
    const bool complete = slice.bottom() == region.bottom();
    if (stats.colourCheck && complete) {
        IntegrateSkinMap(frame.halfImage.view(), frame.searchRectB, images.halfIntegral.view(), stats);
    }
    return complete;
}

SearchArea PreparedSearchArea(FdContext& context) {
    const ImageBuffers& images = context.images;
    const FrameSet& frame = context.searchedFrame();
    const Size percent = context.cycle.searchPercent;

    WindowContext windows = context.NewWindowContext(frame.frameStats);
    windows.integral = images.integral.view();
    windows.integralSq = images.integralSq.view();
    windows.searchRect =
        Intersection(CentralPart(frame.workImage.bounds(), percent.width, percent.height), images.sliceRect);
    windows.areaShift = context.geometry.areaShift;
    windows.colourCheck = frame.frameStats.colourCheck;
    windows.halfIntegral = images.halfIntegral.view();
    windows.skinFraction = frame.frameStats.skinFraction();
    return {frame, windows};
}

}  // namespace zel::facedetect
