/*
 * Fits the landmarks of one face in one image. Run picks a view, then either fits a still from
 * scratch or follows a tracked face from its last points, and finally estimates the pose. A still
 * goes from the start shape through the coarse stage, a possible second try in another view, and
 * the finer stages; video stops at the coarse stage. What lasts between calls lives in the record,
 * whose work state tells whether the face is new.
 */
#include "landmarks/fit.h"

#include <cstdlib>

#include "landmarks/head_pose.h"
#include "landmarks/refine.h"
#include "landmarks/stabilise.h"
#include "landmarks/start_shape.h"
#include "landmarks/tracking.h"

namespace zel::landmarks {
namespace {

class FaceFit {
public:
    FaceFit(Allocator& allocator, const Model& model, const FitSettings& settings, GreyView image,
            FfdFaceRecord& record)
        : allocator_(allocator), model_(model), settings_(settings), image_(image), record_(record) {}

    ZelStatus Run() {
        if (!settings_.reduced) view_ = FfdChoosePoseClass(record_, settings_.tracking);
        const bool isNew = !record_.work;
        if (isNew) {
            ZEL_TRY_ASSIGN(record_.work, New<FfdWorkState>(allocator_));
        }
        if (settings_.tracking) {
            ZEL_TRY(isNew ? BeginTracking(false) : FollowFace());
        } else {
            ZEL_TRY(FitStill());
        }
        FfdEstimatePose(work(), image_.size());
        return ZEL_OK;
    }

private:
    FfdWorkState& work() const { return *record_.work; }
    bool Has(Stage stage) const { return settings_.levels >= static_cast<int>(stage); }

    // A face that is too small for a stage keeps its points.
    ZelStatus Refine(Stage stage) {
        if (!Has(stage)) return ZEL_OK;
        const ZelStatus status = FfdRefine(allocator_, image_, record_, model_, stage, settings_.tracking);
        return status == ZEL_NOT_SUPPORTED ? ZEL_OK : status;
    }

    // The start shape of the view and the coarse stage. The turned shapes belong to that stage's level.
    ZelStatus FitAfresh(bool isRestart = false) {
        // Without the coarse stage even a turned face gets the frontal start shape. Its notice is
        // passed on only then, because the start shape is the final result.
        if (view_ == View::kFrontal || !Has(Stage::kCoarse)) {
            const ZelStatus notice = FfdInitShape(record_, model_.start, settings_.reduced);
            if (!Has(Stage::kCoarse)) return notice;
        } else if (view_ == View::kSemiProfile) {
            FfdInitShapeSemiProfile(record_, model_.coarse, isRestart);
        } else {
            FfdInitShapeProfile(record_, model_.coarse);
        }
        return Refine(Stage::kCoarse);
    }

    // ---- Stills ----

    ZelStatus FitStill() {
        constexpr int32_t kMaxRefinedYaw = 39;
        ZEL_TRY(FitAfresh());
        if (!Has(Stage::kCoarse)) return ZEL_OK;
        ZEL_TRY(FitAgainByYaw());
        // At a yaw of 39 a semi-profile face still gets the medium stage, at 40 it keeps its
        // coarse points; the fine stage is for the frontal view alone.
        if (view_ == View::kProfile || std::abs(work().yaw) > kMaxRefinedYaw || !Has(Stage::kMedium)) return ZEL_OK;
        work().pose = PoseClass::kFrontal;
        ZEL_TRY(Refine(Stage::kMedium));
        return view_ == View::kFrontal ? Refine(Stage::kFine) : ZEL_OK;
    }

    // The first fit knows better than the caller how the face is turned, and where its eyes are.
    ZelStatus FitAgainByYaw() {
        constexpr int32_t kMaxFrontalTurn = 24, kMinRefittedTurn = 27, kMinSemiProfileTurn = 31, kMinProfileTurn = 60;
        constexpr int32_t kPitchOverestimate = 10;
        constexpr int32_t kMinProfileScore = 1250, kRefittedFirstScore = 2500;
        // Each branch refits at most once, as none comes back here. A semi-profile fit is redone
        // as frontal up to 24 degrees, kept at 25 and 26, and repeated from 27; a frontal one
        // turns semi-profile from 31.
        const int32_t turn = std::abs(work().yaw);
        switch (view_) {
            case View::kProfile:
                return turn >= kMinProfileTurn && work().scores.second >= kMinProfileScore ? ZEL_OK
                                                                                           : FitAsSemiProfile();
            case View::kSemiProfile:
                if (turn > kMaxFrontalTurn) return turn >= kMinRefittedTurn ? FitAsSemiProfile() : ZEL_OK;
                record_.input.yaw = work().yaw;
                // A fitted pitch of 15 goes on as 5.
                record_.input.pitch = work().pitch - kPitchOverestimate;
                return FitFromOwnEyes();
            case View::kFrontal:
                if (turn < kMinSemiProfileTurn) {
                    return work().scores.first < kRefittedFirstScore ? FitFromOwnEyes() : ZEL_OK;
                }
                // The angle that the fit goes by has to change before the semi-profile start,
                // since the given one led to the frontal view.
                record_.yaw = work().yaw;
                return FitAsSemiProfile();
        }
        return ZEL_OK;
    }

    ZelStatus FitAsSemiProfile() {
        // FitAfresh picks the start shape by `view_`, which also decides later on the finer
        // stages.
        view_ = View::kSemiProfile;
        return FitAfresh();
    }

    ZelStatus FitFromOwnEyes() {
        view_ = View::kFrontal;
        FfdReinitFromFit(record_, model_.start);
        return Refine(Stage::kCoarse);
    }

    // ---- Video ----

    ZelStatus BeginTracking(bool isRestart) {
        // A restart reuses the work state, so motions from before it must go.
        for (FfdMotionHistory& history : work().histories) history = {};
        work().lagging = false;
        const ZelStatus status = FitAfresh(isRestart);
        // NoteFit raises this to 1, so the order matters.
        record_.framesSinceStart = 0;
        NoteFit();
        return status;
    }

    ZelStatus FollowFace() {
        const Point thresholds = MotionThresholds(record_, view_, image_.size(), settings_.smoothingPercent);
        // Returning before NoteFit leaves `previousInput` at the last fit.
        if (CanKeepPoints(record_, view_, thresholds)) return ZEL_OK;
        if (HasLostFace(record_, view_, image_.width)) {
            view_ = ChoosePoseForRestart(record_, view_);
            if (settings_.reduced) view_ = View::kFrontal;
            return BeginTracking(true);
        }
        // Copied before Refine overwrites the points, for Stabilise to smooth against.
        const Shape previous = work().points;
        ZEL_TRY(Refine(Stage::kCoarse));
        NoteFit();
        if (previous[0].x >= 1) Stabilise(work(), previous, thresholds, settings_.smoothingPercent);
        return ZEL_OK;
    }

    // Motion is measured from the last fit, not from the last frame, so that a slow drift adds up.
    void NoteFit() {
        ++record_.framesSinceStart;
        record_.previousInput = record_.input;
        record_.lastPose = work().pose;
    }

    Allocator& allocator_;
    const Model& model_;
    const FitSettings& settings_;
    const GreyView image_;
    FfdFaceRecord& record_;
    // The reduced set stays with this view: Run chooses none for it, and FollowFace sets it again
    // after a restart's choice.
    View view_ = View::kFrontal;
};

}  // namespace

ZelStatus FfdFitFace(Allocator& allocator, const Model& model, const FitSettings& settings, GreyView image,
                     FfdFaceRecord& record) {
    return FaceFit(allocator, model, settings, image, record).Run();
}

}  // namespace zel::landmarks
