#include "facedetect/search/scan_hits.h"

#include <cstdlib>

#include "common/trigonometry.h"
#include "facedetect/boxes.h"
#include "facedetect/faces/add_face.h"

namespace zel::facedetect {
namespace {

// Windows below the model's own size are let off a part of the threshold, the more the smaller they are.
constexpr int32_t kFullReliefSide = 12;
constexpr int32_t kNoReliefSide = 66;
constexpr int32_t kVideoRelief = 512;  // Q10.
constexpr int32_t kStillRelief = 205;

constexpr int32_t kSmallFaceSide = 41;

// Q10.
int32_t AngleWeight(int32_t tilt, int32_t side) {
    if (side <= kSmallFaceSide && tilt != 0 && tilt != 30 && tilt != 45) return 1536;
    if (tilt <= 30) return 1024;
    if (tilt <= 45) return 1126;
    return tilt <= 120 ? 1229 : 1434;
}

// A still's scan finds each face many times over, and only clustering merges the finds. A face must count once, or a
// few people would use up the limit for a whole group.
bool IsAnotherFace(const FaceList& faces, const Rect& box) {
    for (const FdFace& face : faces) {
        if (OverlapExceedsEither(face.box, box, kSameFaceOverlap)) return false;
    }
    return true;
}

}  // namespace

int32_t WeighForImageSize(int32_t sum, Size workSize) {
    const int32_t side = workSize.longerSide();
    return side < kSmallImageSide ? MulQ10(sum, kOneQ10 + side * kOneQ10 / kSmallImageSide) : sum;
}

int32_t AcceptanceThreshold(const FdContext& context, int32_t side, int32_t roll) {
    const bool video = context.settings.video();
    int32_t threshold = kDetectionThreshold;
    if (side < kFaceWindowSize) {
        const int32_t smallness =
            (kNoReliefSide - std::max(side, kFullReliefSide)) * kOneQ10 / (kNoReliefSide - kFullReliefSide);
        threshold = MulQ10(threshold, kOneQ10 - MulQ10(video ? kVideoRelief : kStillRelief, smallness));
    }
    if (video) return threshold;
    const int32_t tilt = std::abs(WrapDegrees(roll - FdSnapRoll(context.call.imageAngle)));
    return (AngleWeight(tilt, side) * threshold) >> 10;
}

ZelStatus AddScanHit(FdContext& context, const FrameSet& frame, const Responses& responses, Pose pose,
                     PoseClass poseClass) {
    const bool counts = context.settings.video() || IsAnotherFace(context.faces, responses.best);
    ZEL_TRY(FdAddFace(context, frame, {responses.best, pose, poseClass, responses.sum, responses.count}));
    if (counts) ++context.faceCount;
    return ZEL_OK;
}

}  // namespace zel::facedetect
