#include "facedetect/tracking/tracking_pass.h"

#include <cstdlib>
#include <optional>
#include <span>

#include "common/trigonometry.h"
#include "facedetect/faces/add_face.h"
#include "facedetect/faces/face_crop.h"
#include "facedetect/faces/merge_faces.h"
#include "facedetect/image/resample.h"
#include "facedetect/tracking/track_search.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kCropSide = 74;
constexpr int32_t kWindowPerFace = 1722;  // Q10: the crop shows about 1.7 faces across.
constexpr int32_t kLeastOverhang = 51;    // Q10, of the face: from here on a border counts as cutting it.
constexpr int32_t kLeastRollStep = 5;

// How the crop lies in the working image.
class TrackCrop {
public:
    TrackCrop(const Rect& square, int32_t roll) : square_(square), roll_(roll) {
        const int32_t side = MulQ10(square.width, kWindowPerFace);
        const auto start = [&](int32_t edge) { return (square.width + 2 * edge - side) / 2 - 1; };
        window_ = Square({start(square.x), start(square.y)}, side + 1);
        scale_ = window_.width * kOneQ10 / kCropSide;
    }

    CropPlacement placement() const { return {roll_, window_.origin(), square_.centre(), scale_}; }

    // Where the face was, in crop pixels.
    Rect searchBox() const {
        const int32_t zoom = kCropSide * kOneQ10 / window_.width;
        const Point corner = square_.origin() - window_.origin();
        return Square({MulQ10(corner.x, zoom), MulQ10(corner.y, zoom)}, MulQ10(square_.width, zoom));
    }

    Detection ToImage(const Responses& responses, const TrackAttempt& attempt) const {
        const Rect& found = responses.best;
        const auto fromMiddle = [&](int32_t edge) {
            return (2 * edge + found.width) * scale_ / 2 - window_.width * 512;
        };
        const Point centre = CentreQ10(window_) + Turned({fromMiddle(found.x), fromMiddle(found.y)}, roll_);
        const Rect square = Square({}, MulQ10(found.width, scale_));
        return {
            .box = square.MovedBy(ToWholePixels(centre - CentreQ10(square))),
            .pose = {WrapDegrees(attempt.pose.roll + roll_), attempt.pose.yaw},
            .poseClass = attempt.poseClass,
            .score = responses.sum,
            .responses = responses.count,
            .fromTracking = true,
        };
    }

private:
    Rect square_;
    int32_t roll_;
    Rect window_;
    int32_t scale_;  // Working pixels per crop pixel, Q10.
};

// The half of the face that the image's border leaves in view, if there is a model for it.
PoseClass VisibleHalf(const Rect& square, int32_t roll, Size image) {
    using enum PoseClass;
    const std::pair<int32_t, PoseClass> overhangs[] = {
        {-square.x, kRightHalf},
        {square.right() - image.width, kLeftHalf},
        {square.bottom() - image.height, kTopHalf},
        {-square.y, kBottomHalf},
    };
    const auto [overhang, windowHalf] = std::ranges::max(overhangs, {}, &std::pair<int32_t, PoseClass>::first);
    if (overhang < std::max(MulQ10(square.width, kLeastOverhang), 1)) return kNone;
    const PoseClass half = HalfOfUprightFace(windowHalf, roll);
    return half == kBottomHalf ? kNone : half;
}

using TrackAttempts = StaticVector<TrackAttempt, 14>;

// The likeliest appearances first.
TrackAttempts PlanAttempts(const FdFace& face, PoseClass visibleHalf, int32_t step) {
    using enum PoseClass;
    TrackAttempts attempts;
    const auto tryClass = [&](PoseClass poseClass) { attempts.push_back({poseClass, {}, step}); };
    const auto tryYaw = [&](int32_t yaw) { attempts.push_back({face.poseClass, {.yaw = yaw}, step}); };

    if (visibleHalf != kNone) tryClass(visibleHalf);
    tryClass(kFrontal);
    if (face.yaw != 0) tryYaw(face.yaw);
    if (IsHalfFace(face.poseClass)) tryClass(face.poseClass);
    if (face.yaw != 0) tryYaw((face.yaw > 0 ? 135 : -135) - face.yaw);  // Half profile and profile swap.

    const bool leftFirst = face.yaw > 0;
    for (const PoseClass half : {kTopHalf, leftFirst ? kLeftHalf : kRightHalf, leftFirst ? kRightHalf : kLeftHalf}) {
        if (half != face.poseClass) tryClass(half);
    }
    const RingNeighbours rolls = *NeighbouringRolls(0);
    for (const int32_t roll : {rolls.previous, rolls.next}) {
        attempts.push_back({face.poseClass, {.roll = roll}, step == 1 ? 1 : std::max(2 * step, kLeastRollStep)});
    }
    if (face.yaw == 0) {
        for (const int32_t yaw : {45, -45, 90, -90}) tryYaw(yaw);
    }
    return attempts;
}

// Frames with the caller's faces are not measured, so such a face must tell how much contrast to expect.
void MeasureExternalFace(FrameSet& frame, FdFace& face) {
    FdFaceStatistics({frame.workImage.view()}, face.box, face.statistics);
    frame.frameStats.frameLumaMid = face.statistics.lumaMid;
    frame.frameStats.frameLumaHigh = face.statistics.lumaHigh;
    frame.frameStats.varianceShift = VarianceShiftFor(face.statistics.lumaHigh);
}

// What a search of one crop came to.
enum class CropSearch {
    kNotFound,
    kKept,      // `face` is still the record of the face.
    kReplaced,  // A new record has taken the place of `face`, which is then gone.
    kNoMemory,  // Nothing was searched: the face is not sought again in this frame.
};

// Searches a crop that `roll` turns upright, until an attempt finds the face. A crop turned away from the face's roll
// measures it, on the record that inherits the face's track.
[[nodiscard]] CropSearch SearchCrop(FdContext& context, FdFace& face, const Rect& square, int32_t roll,
                                    std::span<const TrackAttempt> attempts) {
    FrameSet& frame = context.images.current;
    const TrackCrop trackCrop(square, roll);
    const Result<FaceCrop> crop = FaceCrop::Create(context.heap, {kCropSide, kCropSide});
    if (!crop.ok()) return CropSearch::kNoMemory;
    FdRotateCrop(frame.workImage.view().luma, crop->pixels(), trackCrop.placement());
    WindowContext windows = context.NewWindowContext(frame.frameStats);
    windows.varianceShift = VarianceShiftFor(face.statistics.lumaHigh);
    crop->Integrate(ToneCurveFor(crop->MiddleLuma(), face.statistics.unevenLight, frame.frameStats.toneCurve), windows);

    const bool turned = roll != face.roll;
    const auto id = face.id;
    for (const TrackAttempt& attempt : attempts) {
        const std::optional<Responses> responses = FdTrackSearch(windows, trackCrop.searchBox(), attempt);
        if (!responses || FdAddFace(context, frame, trackCrop.ToImage(*responses, attempt)) != ZEL_OK) continue;
        face.poseClass = attempt.poseClass;
        FdFace* const survivor = FdMergeFace(context.faces, face, context.settings);
        if (!survivor || survivor == &face) return CropSearch::kKept;
        // Only a record that took over the track is the face at the crop's roll; a neighbour keeps its own.
        if (turned && survivor->id == id) survivor->roll = roll;
        return CropSearch::kReplaced;
    }
    return CropSearch::kNotFound;
}

// A turned head has models at right angles only, and its roll is not measured by eyes. Once it has tilted away from
// the roll at which it was found, only crops turned by the neighbouring rolls show it at a roll that it has a model
// for.
[[nodiscard]] CropSearch SearchTurnedHead(FdContext& context, FdFace& face, const Rect& square, int32_t step) {
    if (face.yaw == 0) return CropSearch::kNotFound;
    const TrackAttempt ownPose{face.poseClass, {.yaw = face.yaw}, step};
    const RingNeighbours rolls = *NeighbouringRolls(0);
    for (const int32_t turn : {rolls.previous, rolls.next}) {
        const int32_t roll = WrapDegrees(face.roll + turn);
        const CropSearch search = SearchCrop(context, face, square, roll, {&ownPose, 1});
        if (search != CropSearch::kNotFound) return search;
    }
    return CropSearch::kNotFound;
}

// True when a new record has taken the place of `face`, which is then gone.
bool Track(FdContext& context, FdFace& face) {
    FrameSet& frame = context.images.current;
    if (face.score == kExternalScore) MeasureExternalFace(frame, face);

    const Size workSize = context.geometry.workSize;
    const Rect square = RestoreCutSquare(face.box, context.takenRegion(), workSize);
    const int32_t step = context.call.steps.trackStep;
    const TrackAttempts attempts = PlanAttempts(face, VisibleHalf(square, face.roll, workSize), step);
    CropSearch search = SearchCrop(context, face, square, face.roll, attempts);
    if (search == CropSearch::kNotFound) search = SearchTurnedHead(context, face, square, step);
    return search == CropSearch::kReplaced;
}

}  // namespace

bool TrackHeldFaces(FdContext& context, FaceList& held) {
    const bool keepMissed = context.call.hasOptions || context.settings.Has(kFdModeKeepMissed);
    for (FdFace& face : held) {
        if (!Track(context, face) && !keepMissed) held.Erase(face);
        if (context.call.ReportProgress()) return true;
    }
    return false;
}

}  // namespace zel::facedetect
