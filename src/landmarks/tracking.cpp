#include "landmarks/tracking.h"

#include <algorithm>
#include <cstdlib>

#include "landmarks/angles.h"
#include "landmarks/start_shape.h"

namespace zel::landmarks {
namespace {

constexpr int32_t kMaxFrontalYaw = 27;
constexpr int32_t kMaxTrackedFrontalYaw = 19;
constexpr uint32_t kMinFramesInPose = 3;

constexpr int32_t kTrustedFirstScore = 2600;
constexpr int32_t kHopelessFirstScore = 3901;
constexpr int32_t kKeptSecondScore = 2000;
constexpr int32_t kTrustedProfileScore = 1249;

// A class that has only just been chosen is held, so that a face near a border does not flicker between two.
View HoldPose(FfdFaceRecord& record, int32_t maxFrontalYaw) {
    switch (record.lastPose) {
        case PoseClass::kSemiProfileLeft:
            record.yaw = maxFrontalYaw + 1;
            return View::kSemiProfile;
        case PoseClass::kSemiProfileRight:
            record.yaw = -maxFrontalYaw + 1;
            return View::kSemiProfile;
        case PoseClass::kProfileLeft:
            record.yaw = kMinProfileYaw;
            return View::kProfile;
        case PoseClass::kProfileRight:
            return View::kProfile;
        default:
            return View::kFrontal;
    }
}

View TrackedView(FfdFaceRecord& record) {
    const int32_t turn = std::abs(record.yaw);
    if (turn <= kMaxTrackedFrontalYaw) return View::kFrontal;
    if (turn >= kMinProfileYaw) return record.eyes().complete() ? View::kSemiProfile : View::kProfile;
    if (record.work && record.work->scores.first <= kTrustedFirstScore) return View::kSemiProfile;
    if (std::abs(record.input.yaw) <= kMaxTrackedFrontalYaw) return View::kFrontal;
    record.yaw = record.input.yaw;
    return View::kSemiProfile;
}

View StillView(FfdFaceRecord& record) {
    if (std::abs(record.input.yaw) <= kMaxFrontalYaw) return View::kFrontal;
    const View view = std::abs(record.yaw) < kMinProfileYaw ? View::kSemiProfile : View::kProfile;
    record.yaw = record.input.yaw;
    return view;
}

PoseClass PoseClassOf(View view, int32_t yaw) {
    if (view == View::kFrontal) return PoseClass::kFrontal;
    return view == View::kSemiProfile ? SemiProfileClass(yaw) : ProfileClass(yaw);
}

Point Deviation(Point a, Point b) {
    return {std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

bool StaysWithin(Point now, Point before, Point limits) {
    const Point moved = Deviation(now, before);
    return moved.x <= limits.x && moved.y <= limits.y;
}

// What the two tests of a lost face go by. A large face may stray further, as a share of its own size.
struct Tolerance {
    int64_t widthPercent;  // Of the face in the image.
    bool trustsFit;
};

bool EyesDisagree(const EyePair& given, const EyePair& fitted, View view, Tolerance tolerance) {
    const Point span = Deviation(fitted.right, fitted.left);
    const auto relativeMean = [&](int32_t first, int32_t second) {
        return int64_t{(first + second) / 2} * 1024 / std::max({span.x, span.y, 1});
    };
    const Point left = Deviation(given.left, fitted.left), right = Deviation(given.right, fitted.right);
    constexpr int64_t kLimitPerPercent = 7;  // In Q10 of the distance between the eyes.
    const int64_t limit = kLimitPerPercent * tolerance.widthPercent;
    switch (view) {
        case View::kFrontal:
            return std::max(relativeMean(left.x, right.x), relativeMean(left.y, right.y)) >
                   (tolerance.trustsFit ? 2 * limit : limit);
        case View::kSemiProfile:
            return std::min(relativeMean(left.x, left.y), relativeMean(right.x, right.y)) > 2 * limit;
        default:
            return false;
    }
}

bool BoxesDisagree(const FfdFaceRecord& record, View view, Tolerance tolerance) {
    // The least overlap, in Q10 of the area covered, for each percent of the face's width.
    constexpr int64_t kOfTurnedFace = 10, kOfTrustedFace = 12, kOfDoubtedFace = 14;
    constexpr int32_t kMaxLevelPitch = 19;
    const Rect bounds = BoundingBox(std::span(record.work->points).first(FittedCount(record.work->pose)));
    const Point corner = {std::max(bounds.x >> kPixelBits, 0), std::max(bounds.y >> kPixelBits, 0)};
    const int32_t side =
        std::max({(bounds.right() >> kPixelBits) - corner.x, (bounds.bottom() >> kPixelBits) - corner.y, 0});
    const Rect fitted = Rect::At(corner, {side, side});

    const int64_t overlap = Intersection(fitted, record.input.rect).area();
    const int64_t covered = fitted.area() + record.input.rect.area() - overlap;
    if (overlap == covered) return false;
    const int64_t share = covered == 0 ? 0 : overlap * 1024 / covered;
    const auto isBelow = [&](int64_t perPercent) { return share < perPercent * tolerance.widthPercent; };
    if (view != View::kFrontal) return !tolerance.trustsFit && isBelow(kOfTurnedFace);
    return tolerance.trustsFit ? std::abs(record.pitch) <= kMaxLevelPitch && isBelow(kOfTrustedFace)
                               : isBelow(kOfDoubtedFace);
}

}  // namespace

View FfdChoosePoseClass(FfdFaceRecord& record, bool tracking) {
    const bool fitted = record.framesSinceStart > 0;
    if (!fitted) record.yaw = record.input.yaw;
    if (!tracking) return StillView(record);

    const bool held = fitted && record.framesInPose < kMinFramesInPose;
    const View view = held ? HoldPose(record, kMaxTrackedFrontalYaw) : TrackedView(record);
    const PoseClass pose = PoseClassOf(view, record.yaw);
    if (record.work) SetPoseClass(*record.work, pose);
    if (fitted && pose != record.lastPose) record.framesInPose = 0;
    ++record.framesInPose;
    record.lastPose = pose;
    return view;
}

Point MotionThresholds(const FfdFaceRecord& record, View view, Size imageSize, int32_t smoothingPercent) {
    constexpr int32_t kFrontalDivisor = 24000, kTurnedDivisor = 18000;  // Of an image's side times the smoothing.
    constexpr int32_t kMaxLargeFacesAcross = 5;
    const int32_t divisor = view == View::kFrontal ? kFrontalDivisor : kTurnedDivisor;
    const bool smallFace = imageSize.longerSide() / std::max(record.input.rect.width, 1) > kMaxLargeFacesAcross;
    const auto thresholdOf = [&](int32_t side) { return side * smoothingPercent / divisor >> smallFace; };
    if (smoothingPercent < 50) return {thresholdOf(imageSize.width), thresholdOf(imageSize.height)};
    return {thresholdOf(imageSize.shorterSide()), thresholdOf(imageSize.shorterSide())};
}

bool CanKeepPoints(const FfdFaceRecord& record, View view, Point thresholds) {
    const FfdWorkState& work = *record.work;
    if (work.pose != record.lastPose || work.scores.second >= kKeptSecondScore || work.lagging) return false;
    const FfdFaceInput &now = record.input, &before = record.previousInput;
    const bool rectStays = StaysWithin(now.rect.origin(), before.rect.origin(), {thresholds.x / 2, thresholds.y / 2});
    const bool eyesCameOrWent = (now.eye1.x != 0) != (before.eye1.x != 0) || (now.eye2.x != 0) != (before.eye2.x != 0);
    if (eyesCameOrWent && view == View::kSemiProfile && rectStays) return true;
    if (now.eye1.x == 0 && now.eye2.x == 0) return rectStays && now.rect.size() == before.rect.size();
    return StaysWithin(now.eye1, before.eye1, thresholds) && StaysWithin(now.eye2, before.eye2, thresholds);
}

bool HasLostFace(FfdFaceRecord& record, View view, int32_t imageWidth) {
    FfdWorkState& work = *record.work;
    const bool profile = view == View::kProfile;
    if (!profile && work.scores.first >= kHopelessFirstScore) return true;

    const EyePair fitted = EyeCentres(work.points, work.pose);
    if (!profile && fitted.left.y != 0 && fitted.right.y != 0) work.roll = DirectionOf(fitted.right - fitted.left);
    const Tolerance tolerance = {
        int64_t{record.input.rect.width} * 100 / imageWidth,
        !profile && work.pose != PoseClass::kReduced && work.scores.first < kTrustedFirstScore};
    return record.eyes().complete() ? EyesDisagree(record.eyes(), fitted, view, tolerance)
                                    : BoxesDisagree(record, view, tolerance);
}

View ChoosePoseForRestart(FfdFaceRecord& record, View view) {
    const FfdWorkState& work = *record.work;
    const bool trustsProfile = view == View::kProfile && work.scores.second <= kTrustedProfileScore;
    const bool trustsFace =
        work.scores.first < kTrustedFirstScore && (view == View::kSemiProfile || work.pose == PoseClass::kFrontal);
    if (trustsProfile || trustsFace) record.input.yaw = work.yaw;
    record.framesSinceStart = 0;
    return FfdChoosePoseClass(record, true);
}

}  // namespace zel::landmarks
