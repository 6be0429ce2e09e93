/*
 * Builds a face record from one detection in a private list and moves it to the context's list
 * only once its statistics are taken and, where it applies, the second look has passed. Any
 * earlier return leaves the context's faces, `faceAdded` and the tone choice as they were. Tracked
 * detections take a shorter path: they are measured by luma alone and skip the second look.
 */
#include "facedetect/faces/add_face.h"

#include <cstdlib>

#include "facedetect/boxes.h"
#include "facedetect/faces/recheck.h"

namespace zel::facedetect {
namespace {

ColourView ColoursOf(const Settings& settings, const FrameSet& frame) {
    const FdFrameStats& stats = frame.frameStats;
    // Without the colour check the skin map stays empty, and the colour tests then let every
    // sample pass.
    return {
        .image = frame.workImage.view(),
        .skinMap = stats.colourCheck ? frame.halfImage.view() : Plane<uint8_t>{},
        .skinSelector = stats.skinSelector,
        .chromaUsable = settings.Has(kFdModeColour) && stats.frameLumaMid >= kDarkLuma,
    };
}

// There are no rejection models for profiles and halves.
bool NeedsRecheck(const FdFace& face) {
    return !face.fromTracking && !IsHalfFace(face.poseClass) && std::abs(face.yaw) <= 45;
}

}  // namespace

ZelStatus FdAddFace(FdContext& context, const FrameSet& frame, const Detection& detection) {
    const Size workSize = context.geometry.workSize;
    const bool classGiven = detection.poseClass != PoseClass::kNone;
    const Rect box = classGiven ? ClipToLastPixels(detection.box, workSize) : detection.box;
    if (box.empty() || !Rect::Of(workSize).Contains(box)) return ZEL_INVALID_ARG;

    FaceList candidate(context.heap);
    ZEL_TRY_ASSIGN(FdFace* const face, candidate.Append());
    face->PlaceAt(box);
    face->roll = detection.pose.roll;
    face->angle = FdSnapRoll(detection.pose.roll);
    face->yaw = detection.pose.yaw;
    face->poseClass = classGiven ? detection.poseClass : PoseClassOfYaw(detection.pose.yaw);
    face->score = detection.score;
    face->responses = detection.responses;
    face->fromTracking = detection.fromTracking;
    face->hits = 1;

    // Tracking comes before the frame's colours are known.
    const ColourView colours =
        detection.fromTracking ? ColourView{frame.workImage.view()} : ColoursOf(context.settings, frame);
    // For a tracked face the view has neither a skin map nor usable chroma, so `colourValid` comes
    // out false.
    FdFaceStatistics(colours, box, face->statistics);
    if (NeedsRecheck(*face)) {
        ZEL_TRY(RecheckFace(context.heap, colours.image.luma, frame.frameStats.toneCurve,
                            context.NewWindowContext(frame.frameStats), *face));
    }

    // The vote below still reads `face`, so the record has to survive its move between the lists.
    context.faces.Adopt(*face);
    context.faceAdded = true;
    context.toneChoice.Vote(face->statistics, !colours.skinMap.empty());
    if (!detection.fromTracking) context.toneChoice.Hold(frame.frameStats);
    return ZEL_OK;
}

}  // namespace zel::facedetect
