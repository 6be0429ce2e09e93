/*
 * Searches a still picture from start to finish in one call. It estimates the work for the
 * progress reports, prepares the statistics, skin map and integral images, and scans all sizes and
 * poses. If that finds nothing, a second scan with a brighter tone curve may follow. The finds are
 * then clustered and fitted to the eyes. The steps share the current frame's statistics, so a
 * change to the tone curve or skin test has to come before the step that reads it.
 */
#include "facedetect/search/still_pass.h"

#include <numeric>

#include "facedetect/boxes.h"
#include "facedetect/eyes/eye_geometry.h"
#include "facedetect/eyes/eye_refinement.h"
#include "facedetect/eyes/verification.h"
#include "facedetect/faces/face_coordinates.h"
#include "facedetect/search/clustering.h"
#include "facedetect/search/ladder_scan.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kPreparationPercent = 25;  // Of the scan's work.
// Q10 shares of the picture: with much skin the test is strict, and with next to none its colours cannot be trusted.
constexpr int32_t kMuchSkin = 512;
constexpr int32_t kLittleSkin = 11;

// Work is added up in 64 bits and capped here, so a huge picture reports the largest int32_t
// instead of wrapping round.
int32_t ProgressValue(int64_t work) {
    return static_cast<int32_t>(std::min<int64_t>(work, std::numeric_limits<int32_t>::max()));
}

void ChooseSkinTest(FdFrameStats& stats) {
    if (!stats.colourCheck) return;
    // Much skin is looked for first. A skinRatio2 of 600 gives the strict test whatever skinRatio1
    // is; with 300, a skinRatio1 of 5 gives no test and one of 50 the moderate one.
    stats.skinSelector = stats.skinRatio2 > kMuchSkin     ? SkinTest::kStrict
                         : stats.skinRatio1 < kLittleSkin ? SkinTest::kNone
                                                          : SkinTest::kModerate;
}

ZelStatus Scan(FdContext& context, const RungCosts& costs) {
    ZEL_TRY_ASSIGN(const Buffer<Pose> poses, Buffer<Pose>::Create(context.heap, context.rollSchedule.size()));
    // Turns the schedule's rolls to suit the image's angle and keeps their order and yaw. The
    // search area is prepared afresh for each scan, which is how a changed skin test or rebuilt
    // integrals take effect.
    std::ranges::transform(context.rollSchedule, poses.begin(), [&](Pose pose) {
        return Pose{FdSnapRoll(pose.roll, context.call.imageAngle), pose.yaw};
    });
    return FdSetupAngleScan(context, PreparedSearchArea(context), poses.span(), costs);
}

bool PassesSkinTest(const FdContext& context, const Rect& box, SkinTest test) {
    const Plane<const uint32_t> sums = context.images.halfIntegral.view();
    // Clamped because a face's box may reach beyond the skin integral.
    const auto sumAt = [&](int32_t x, int32_t y) {
        return sums.At(std::clamp(x, 0, sums.width - 1), std::clamp(y, 0, sums.height - 1));
    };
    const Rect blocks{box.x / 2, box.y / 2, box.width / 2, box.height / 2};
    const uint32_t skin = sumAt(blocks.right(), blocks.bottom()) - sumAt(blocks.x, blocks.bottom()) -
                          sumAt(blocks.right(), blocks.y) + sumAt(blocks.x, blocks.y);
    // Compares in blocks of 2 x 2 pixels: a box of 40 x 40 has 400 of them, and a Q16 fraction of
    // 16384 asks for a sum of 100.
    return skin >= ((box.area() >> 2) * context.images.current.frameStats.SkinFraction(test)) >> 16;
}

// Applies the strictest test that some face passes.
void KeepFacesWithMostSkin(FdContext& context) {
    if (!context.images.current.frameStats.colourCheck) return;
    for (const SkinTest test : {SkinTest::kStrict, SkinTest::kModerate}) {
        const auto fails = [&](const FdFace& face) { return !PassesSkinTest(context, face.box, test); };
        // One face that passes the strict test removes all that fail it, even those that would
        // pass the moderate one. If no face passes either test, all of them stay.
        for (const FdFace& face : context.faces) {
            if (!fails(face)) return context.faces.EraseIf(fails);
        }
    }
}

// For faces that are washed out, unevenly lit or of a colour that the skin test does not know.
ZelStatus ScanAgainBrighter(FdContext& context, const Rect& region, const RungCosts& costs) {
    FdFrameStats& stats = context.images.current.frameStats;
    stats.toneCurve = kBrightCurve;
    stats.skinSelector = SkinTest::kNone;
    // The tone curve is worked into the integral images, so they must be rebuilt after it changes
    // and before the scan.
    FdPrepareSlice(context, region);
    ZEL_TRY(Scan(context, costs));
    // The scan ran without a skin test, so skin is judged only now, on the faces it found.
    KeepFacesWithMostSkin(context);
    return ZEL_OK;
}

ZelStatus FindFaces(FdContext& context, const Rect& region, const RungCosts& costs) {
    FdFrameStats& stats = context.images.current.frameStats;
    ChooseSkinTest(stats);
    ZEL_TRY(Scan(context, costs));
    // Dark pictures get no second scan, even when the mode asks for one.
    const bool tryAgain =
        context.faces.empty() && context.settings.Has(kFdModeSecondPass) && stats.frameLumaMid >= kDarkLuma;
    return tryAgain ? ScanAgainBrighter(context, region, costs) : ZEL_OK;
}

void FitFacesToEyes(FdContext& context) {
    const WorkingGeometry& geometry = context.geometry;
    const Plane<const uint8_t> luma = context.images.finestLuma();
    // Must come first: the faces are found in working pixels, while the steps below use the finest
    // luma plane.
    FdRescaleFaces(context.faces, geometry.shift);
    FdRefineByEyes(context);
    FdVerifyFaces(context, luma, context.images.current.frameStats);
    for (FdFace& face : context.faces) {
        // From here on all three rectangles of a face are the same.
        face.rect = face.outRect = face.box = FdTransformRect(face, face.box, luma.size());
    }
    FdRescaleTrackRoi(context.faces, geometry.shift, geometry.workSize);
}

}  // namespace

ZelStatus SearchStillPicture(FdContext& context) {
    const CallState& call = context.call;
    const Rect image = context.images.current.workImage.bounds();
    const Rect region = CentralPart(image, context.cycle.searchPercent.width, context.cycle.searchPercent.height);

    const RungCosts costs = RelativeRungCosts(context, region);
    const int64_t scanWork = std::accumulate(costs.begin(), costs.end(), int64_t{0}) * std::ssize(context.rollSchedule);
    // With costs that add up to 400 and 3 poses, the scan counts 1200 and the preparation 300; a
    // possible second pass doubles the announced total to 3000.
    const int64_t preparationWork = scanWork * kPreparationPercent / 100;
    const int32_t passes = context.settings.Has(kFdModeSecondPass) ? 2 : 1;
    if (call.ReportProgress(kFdProgressStart, ProgressValue((scanWork + preparationWork) * passes))) {
        return ZEL_CANCELLED;
    }

    MeasureFrame(context);
    // Skin is mapped over the whole image, although only the central region is scanned.
    MapSkin(context, image);
    FdPrepareSlice(context, region);
    if (call.ReportProgress(kFdProgressWork, ProgressValue(preparationWork))) return ZEL_CANCELLED;

    const ZelStatus status = FindFaces(context, region, costs);
    // Clustering also runs after a scan that failed, on whatever was found until then; fitting to
    // the eyes needs ZEL_OK.
    FdClusterDetections(context);
    if (status == ZEL_OK) FitFacesToEyes(context);
    call.ReportProgress(kFdProgressEnd, 0);
    return status;
}

}  // namespace zel::facedetect
