/*
 * Places an under-eye region and a circle for each usable eye and passes them through the trackers
 * that carry them from frame to frame. Both functions offer candidates with See, then let EndFrame
 * adjust the weights and hand back the items for `params`. The follow callbacks decide which
 * fields a known eye takes from its new candidate.
 */
#include "cpuengine/eyes/eye_items.h"

#include "common/face_geometry.h"
#include "common/image.h"
#include "cpuengine/eyes/under_eye_region.h"

namespace zel::cpuengine {
namespace {

EyeKey KeyOf(const CorrectionFace& face, size_t index, int eye, Mode mode) {
    return {mode == Mode::kVideo ? face.id : static_cast<uint32_t>(index), eye};
}

}  // namespace

void UpdateEyeRegions(const ZelImage& image, const EyeCirclesTuning& tuning, Mode mode, EyeRegionTracker& tracker,
                      CorrectionParams& params) {
    const auto startsInImage = [](const Rect& eye) { return eye.x >= 0 && eye.y >= 0; };
    // Video is drawn from the corners alone.
    const auto follow = [](EyeRegionItem& region, const EyeRegionItem& candidate) {
        // Bounds, centre and face id keep the values of the frame in which the eye was first seen.
        region.meanLuma = candidate.meanLuma;
        region.level = candidate.level;
        region.corners = candidate.corners;
    };

    const Channel<const uint8_t> luma = ChannelsOf(image).y;
    for (size_t i = 0; i < params.faces.size(); ++i) {
        const CorrectionFace& face = params.faces[i];
        // The eyes of a face passed over here are not seen, so in video they lose weight like
        // those of a face that has gone.
        if (!HasBothEyes(face) || !std::ranges::all_of(face.eyes, startsInImage)) continue;
        for (int eye = 0; eye < 2; ++eye) {
            const EyeRegionItem region = ComputeUnderEyeRegion(luma, face, eye, params.levels[i].ecirc, mode);
            tracker.See(KeyOf(face, i, eye, mode), region, follow);
        }
    }
    // Runs without faces as well, or the regions of faces that left would not fade.
    params.regions = tracker.EndFrame(mode, tuning.Video_Convergence_Eye_Weight);
}

void UpdateEyeCircles(Size imageSize, const EyeEnlargementTuning& tuning, Mode mode, EyeCircleTracker& tracker,
                      CorrectionParams& params) {
    const auto liesInImage = [&](const Rect& eye) { return Rect::Of(imageSize).Contains(eye); };
    const auto converge = [&](int32_t previous, int32_t current) {
        return static_cast<int32_t>(Converge(previous, current, tuning.Video_Convergence_Eye_Alpha));
    };
    const auto follow = [&](EyeCircleItem& circle, const EyeCircleItem& candidate) {
        circle.centre = {converge(circle.centre.x, candidate.centre.x), converge(circle.centre.y, candidate.centre.y)};
        circle.radius = converge(circle.radius, candidate.radius);
        circle.level = candidate.level;
    };

    for (size_t i = 0; i < params.faces.size(); ++i) {
        const CorrectionFace& face = params.faces[i];
        if (!HasBothEyes(face) || !std::ranges::all_of(face.eyes, liesInImage)) continue;
        for (int eye = 0; eye < 2; ++eye) {
            const Rect& box = face.eyes[eye];
            // A box of 60 by 30 gives a radius of 30. The weight is not set here, as EndFrame adds
            // the first step to it.
            const EyeCircleItem circle{
                .centre = box.centre(), .radius = box.size().longerSide() / 2, .level = params.levels[i].eenl};
            tracker.See(KeyOf(face, i, eye, mode), circle, follow);
        }
    }
    params.circles = tracker.EndFrame(mode, tuning.Video_Convergence_Eye_Weight);
}

}  // namespace zel::cpuengine
