/*
 * Runs one video frame through tracking, scanning, merging and refinement in a fixed order.
 * FdProcessFrame builds a FrameJob, whose steps share the context, the image buffers and a few
 * flags. The faces of the last frame wait in held_ until tracking finds them again, and those left
 * over go back to the context's list after the scan. Cancelling or reaching the face limit
 * switches the search off, but the closing steps still run, because they finish the faces at hand
 * and bring the cycle and the buffers into order for the next frame.
 */
#include "facedetect/tracking/video_frame.h"

#include <utility>

#include "facedetect/boxes.h"
#include "facedetect/eyes/eye_refinement.h"
#include "facedetect/eyes/verification.h"
#include "facedetect/faces/face_coordinates.h"
#include "facedetect/faces/merge_faces.h"
#include "facedetect/search/ladder_scan.h"
#include "facedetect/tracking/face_output.h"
#include "facedetect/tracking/missed_faces.h"
#include "facedetect/tracking/track_search.h"
#include "facedetect/tracking/tracking_pass.h"

namespace zel::facedetect {
namespace {

// Room for the face to grow a little and to move by a quarter of its size.
Rect NeighbourhoodOf(const Rect& box, const Rect& image) {
    const Rect square = FdSquareRoi(image, box);
    const int32_t side = MulQ10(square.width, kLargerFace);
    // A face 100 pixels wide gives a side of 118, a reach of 89 and a square of 177. Near the left
    // or top border the square is shifted inwards at full size; at the far borders it is cut.
    const int32_t reach = 1 + side / 2 + side / 4;
    const Point corner{std::max(square.centre().x - reach, 0), std::max(square.centre().y - reach, 0)};
    return CutBeforeFarBorders(Square(corner, side + side / 4 * 2 + 1), image.size());
}

// Serves a single Run: the flags start out false and are not reset afterwards.
class FrameJob {
public:
    explicit FrameJob(FdContext& context)
        : context_(context), cycle_(context.cycle), images_(context.images), held_(context.heap) {}

    ZelStatus Run() {
        const Pose pose = BeginFrame();
        TrackKnownFaces();
        MeasureLightAndSkin();
        PrepareSlice();
        if (searching()) {
            ScanForNewFaces(pose);
            MergeNewFaces();
        }
        // Brings back the faces that were not found again, which is also what preserves them all
        // when the call was cancelled before tracking. ChooseTone and KeepMissedFaces below need
        // the complete list.
        context_.faces.AdoptAll(held_);
        FdRemoveDuplicates(context_.faces);
        ChooseTone();
        cancelled_ = KeepMissedFaces(context_, cancelled_);
        RefineFaces();
        FinishFaces(context_);
        EndFrame();
        return cancelled_ ? ZEL_CANCELLED : ZEL_OK;
    }

private:
    bool searching() const { return !cancelled_ && !limited_; }

    Pose BeginFrame() {
        CallState& call = context_.call;
        const std::span<const Pose> schedule = context_.rollSchedule.span();
        cancelled_ = call.ReportProgress(kFdProgressStart, -1);
        // Sees the faces of the last frame, as tracking has not emptied the list yet. Both cycle
        // calls may refine call.steps, so tracking and scanning have to come later.
        cycle_.BeginFrame(context_.settings, context_.faces, schedule.size(), !context_.started, call.steps);
        return cycle_.ChoosePose(context_.settings, context_.faces, schedule, call.imageAngle, call.steps);
    }

    void TrackKnownFaces() {
        // Empties the context's list, so that it collects just the faces found again. If the call
        // is already cancelled, all of them simply stay held.
        held_.AdoptAll(context_.faces);
        cancelled_ = cancelled_ || TrackHeldFaces(context_, held_);
        context_.faceCount = static_cast<uint32_t>(context_.faces.Count());
        limited_ = context_.call.hasOptions || context_.faceLimitReached();
    }

    // At the start of a cycle for the scan, and whenever a missed face must be followed by its colour.
    void MeasureLightAndSkin() {
        const CallState& call = context_.call;
        const bool scanFollows = cycle_.scanFrame == 0 && !call.useFaceRoi;
        const bool faceMissed = context_.settings.Has(kFdModeKeepMissed) && !held_.empty();
        if (!cancelled_ && !call.hasOptions && (scanFollows || faceMissed)) {
            if (!call.useFaceRoi) MeasureFrame(context_);
            // In the middle of a cycle only the colour near the faces is needed, so the face
            // region is enough. With no face found again and no region from the caller, the whole
            // image is mapped.
            const bool aroundFaces = !scanFollows && (call.useFaceRoi || !context_.faces.empty());
            MapSkin(context_, aroundFaces ? context_.faceRoi : images_.current.workImage.bounds());
        } else {
            images_.kept.searchRectB = {};
        }
        cancelled_ |= call.ReportProgress();
    }

    void PrepareSlice() {
        // A scanSpread of 200 makes frames 0, 1 and 2 of the cycle build slices; later frames
        // leave the integral images as they are.
        if (!cycle_.isSliceFrame()) return;
        if (searching() && !context_.call.useFaceRoi) {
            const Rect image = images_.current.workImage.bounds();
            Rect region = CentralPart(image, cycle_.searchPercent.width, cycle_.searchPercent.height);
            // A tracked face may lie outside the central part, so its surroundings are added to
            // the region.
            for (const FdFace& face : context_.faces) region = Union(region, NeighbourhoodOf(face.box, image));
            sliceDone_ = FdPrepareSlice(context_, region);
        } else {
            // This slice will be absent from the integral images, so the cycle is given up and the
            // next frame starts a new one.
            images_.sliceRect = {};
            endsCycle_ = true;
        }
        cancelled_ |= context_.call.ReportProgress();
    }

    void ScanForNewFaces(Pose pose) {
        const SearchArea area = PreparedSearchArea(context_);
        if (area.windows.searchRect.empty()) return;
        context_.faceAdded = false;
        if (context_.settings.Has(kFdModeTrackedRollsOnly)) {
            pose.roll = cycle_.rollProbe.NextRoll(context_.faces).value_or(pose.roll);
        }
        // A scan that runs out of memory only finds fewer faces.
        cancelled_ = FdScheduleScales(context_, area, pose) == ZEL_CANCELLED;
    }

    // The scan may have found a face twice, or one that tracking has just lost.
    void MergeNewFaces() {
        FaceList& faces = context_.faces;
        for (FdFace& face : faces) {
            // Faces are only marked here, since the loop is still walking the same list. The held
            // faces follow after the erasing, so that they meet only the survivors.
            FdMergeFace(faces, face, context_.settings, {.onlyMark = true, .ignoreSlightOverlap = true});
        }
        EraseMarkedFaces(faces);
        for (FdFace& face : held_) FdMergeFace(faces, face, context_.settings, {.ignoreSlightOverlap = true});
    }

    void ChooseTone() {
        ToneChoice& choice = context_.toneChoice;
        FdFrameStats& stats = images_.current.frameStats;
        // EndFrame has not advanced scanFrame yet, so 0 still means the first frame of a cycle.
        // Known faces let the votes decide the tone; without faces another tone is tried in each
        // cycle, unless the caller passed options.
        if (cycle_.scanFrame == 0 && context_.started) {
            const bool mayStep = !context_.call.hasOptions;
            if (!context_.faces.empty()) {
                choice.FollowVotes(stats);
                if (mayStep) choice.RestartAlternatives();
            } else if (mayStep) {
                if (cycle_.scheduleIndex == 0) choice.BeginTurn(context_.rollSchedule.span().size());
                choice.TryNextAlternative(stats);
            }
        }
        choice.ClearVotes();
    }

    void RefineFaces() {
        // Has to precede the verification, which reads the finest luma whenever the shift is not
        // 0.
        FdRescaleFaces(context_.faces, context_.geometry.shift);
        FdRefineByEyes(context_);
        // Once a scan has run, the frame that it searched is verified; that one is kept only at working resolution.
        const FrameSet& frame = sliceDone_ ? context_.searchedFrame() : images_.current;
        FdVerifyFaces(context_, context_.geometry.shift == 0 ? frame.workImage.view().luma : images_.finestLuma(),
                      frame.frameStats);
    }

    void EndFrame() {
        // Must be worked out before scanFrame changes, because isSliceFrame depends on it.
        const bool keepsFrame = cycle_.isSliceFrame() && searching();
        cycle_.scanFrame = endsCycle_ ? cycle_.framesPerScan : cycle_.scanFrame + 1;
        if (keepsFrame) {
            // Later frames of the cycle still read this image, so borrowed pixels are copied while
            // the call lasts. A finished cycle saves the copy.
            if (!cycle_.isOver()) images_.current.workImage.CopyBorrowedPixels();
            std::swap(images_.current, images_.kept);
            // After the swap this frame sits in `kept`, and its statistics are copied back so that
            // the next frame starts from them.
            images_.current.frameStats = images_.kept.frameStats;
        }
        cancelled_ |= context_.call.ReportProgress(kFdProgressEnd, 0);
    }

    FdContext& context_;
    ScanCycle& cycle_;
    ImageBuffers& images_;
    FaceList held_;  // The faces of the last frame that have not been found again.
    bool cancelled_ = false;
    bool limited_ = false;    // No new faces are wanted.
    bool sliceDone_ = false;  // This frame completed the integral images.
    bool endsCycle_ = false;
};

}  // namespace

ZelStatus FdProcessFrame(FdContext& context) {
    return FrameJob(context).Run();
}

}  // namespace zel::facedetect
