/*
 * Does the node shifting in integers: nodes arrive in Q8, are taken to whole pixels, and are
 * weighted by curves in Q10. FitFaceContourFixed measures the upright eyes, prepares a Side for
 * each half with its profile already scaled to the peak shift, and then handles the nodes one by
 * one. TentWeight supplies the vertical share and Side::Shift joins it with the horizontal one.
 * Each product of two Q10 values is shifted down by 10 to stay in Q10.
 */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "cpuengine/slimming/face_contour.h"

namespace zel::cpuengine {
namespace {

constexpr int64_t kOne = 1 << 10;  // Everything here that is no whole pixel is in Q10.
// Two thirds of kOne, cut to a whole number.
constexpr int64_t kTentPeak = 682;

constexpr int kSegments = 16;
using ControlCurve = std::array<int64_t, kSegments + 1>;

constexpr ControlCurve kFaceProfile = {0,    102, 154, 358, 512, 666, 799, 881, 973,
                                       1024, 942, 870, 758, 481, 358, 256, 0};
constexpr ControlCurve kNoseProfile = {0,    256,  512,  1024, 1024, 1024, 1024, 1024, 1024,
                                       1024, 1024, 1024, 1024, 768,  512,  256,  0};
constexpr ControlCurve kTentWeight = {0,   61,  143, 123, 184, 246,  358,  492, 645,
                                      768, 840, 891, 942, 983, 1004, 1014, 1024};

// `position` counts segments and lies before the last point.
int64_t SampleControlCurveFixed(const ControlCurve& curve, int64_t position) {
    // The upper bits pick the segment and the lower ten are the fraction within it. On
    // kFaceProfile, position 2560 is 2.5 segments: 154 + (358 - 154) / 2 = 256.
    const auto segment = static_cast<size_t>(position >> 10);
    return curve[segment] + ((curve[segment + 1] - curve[segment]) * (position & (kOne - 1)) >> 10);
}

// The shifts on one side of the centre line, by distance from it.
class Side {
public:
    // Lengths are in pixels. A side that the image cuts short moves less, in proportion to the other.
    Side(SlimmingPass pass, int64_t strength, int32_t length, int32_t otherLength)
        : profile_(pass == SlimmingPass::kFace ? kFaceProfile : kNoseProfile),
          length_(length),
          scale_(std::min(kOne * length / otherLength, kOne)) {
        // Any steeper, and the nodes would overtake each other.
        const int64_t peak = std::min(length * kOne / 3, strength);
        // Turns the curve from shares into pixels in Q10, which is why each Side holds its own
        // copy. With a length of 60 the peak is at most 20480, that is 20 pixels.
        for (int64_t& point : profile_) point = point * peak >> 10;
    }

    // In whole pixels.
    int32_t Shift(int32_t distance, int64_t weight) const {
        if (distance >= length_) return 0;
        // The division rounds down, so that even the last distance, length_ - 1, stays below 16
        // segments. For a length of 100 a pixel is 163 steps, and distance 50 lands at 8150, just
        // short of segment 8.
        const int64_t shift = SampleControlCurveFixed(profile_, distance * (kSegments * kOne / length_));
        return static_cast<int32_t>(RoundShift((shift * scale_ >> 10) * weight >> 10, 10));
    }

private:
    ControlCurve profile_;
    int32_t length_;
    int64_t scale_;
};

int64_t TentWeight(int32_t belowEyes, int32_t tentHeight) {
    // With a height of 200, a node 100 below the eyes has depth 512, tent 768, step 191 and a
    // weight of 938, about 0.92. The largest step, 255, lies in the last segment, so the read of
    // the next point stays inside the curve.
    const int64_t depth = belowEyes * kOne / tentHeight;
    const int64_t tent = depth < kTentPeak ? depth * kOne / kTentPeak : (kOne - depth) * kOne / (kOne - kTentPeak);
    const int64_t step = RoundShift(std::clamp<int64_t>(tent, 0, kOne) * 255, 10);
    return SampleControlCurveFixed(kTentWeight, step * (kSegments * kOne / 256));
}

}  // namespace

void FitFaceContourFixed(const SlimmingTuning& tuning, const SlimmingFrame& frame, SlimmingPass pass, uint8_t level,
                         std::span<PointQ8> nodes) {
    const Rotation toUpright(frame.centre, -frame.angle);
    const Rotation toImage(frame.centre, frame.angle);
    const Point firstEye = toUpright.Apply(frame.eyes[0]);
    const Point secondEye = toUpright.Apply(frame.eyes[1]);
    const auto eyeDistance = static_cast<int32_t>(IntSqrt(SquaredDistance(firstEye, secondEye)));
    const int32_t centreLine = (firstEye.x + secondEye.x) / 2;

    const int32_t reach = std::max(3 * eyeDistance / 4, frame.Reach(pass));
    const int32_t leftLength = centreLine - std::max(centreLine - reach, kLeftmostEdge) + 1;
    const int32_t rightLength = std::max(centreLine + reach, kLeftmostEdge) - centreLine + 1;
    const int32_t tentHeight = pass == SlimmingPass::kFace ? 5 * eyeDistance / 2 : 9 * eyeDistance / 10;
    const auto [shorter, longer] = std::minmax(leftLength, rightLength);
    // Keeps zero out of the divisors: the lengths in Side and the height in TentWeight.
    if (shorter < 1 || longer > frame.longestProfile() || tentHeight <= 0) return;

    // At the highest levels, 5/32 of the eye distance.
    const int64_t faceStrength = int64_t{level} * tuning.Max_Level * eyeDistance * 160 / (255 * 256);
    // In Q10 pixels, as 160 is 5/32 of 1024: an eye distance of 128, level 255 and a Max_Level of
    // 128 give 10240, or 10 pixels, and the nose pass gets 5.
    const int64_t strength = pass == SlimmingPass::kFace ? faceStrength : faceStrength / 2;
    const Side left(pass, strength, leftLength, rightLength);
    const Side right(pass, strength, rightLength, leftLength);

    for (PointQ8& node : nodes) {
        const Point pixel{static_cast<int32_t>(RoundShift(node.x, 8)), static_cast<int32_t>(RoundShift(node.y, 8))};
        if (!frame.Covers(pixel.x, pixel.y)) continue;
        Point upright = toUpright.Apply(pixel);
        // Nodes skipped here or above keep their fraction of a pixel. All later ones are
        // rewritten, even when their shift is 0.
        if (upright.y <= firstEye.y) continue;

        const int64_t weight = TentWeight(upright.y - firstEye.y, tentHeight);
        const int32_t offset = upright.x - centreLine;
        // Shift takes a distance, so the left side negates the offset on the way in and the result
        // on the way out.
        upright.x += offset < 0 ? -left.Shift(-offset, weight) : right.Shift(offset, weight);
        const Point moved = toImage.Apply(upright);
        node = {int64_t{moved.x} * 256, int64_t{moved.y} * 256};
    }
}

}  // namespace zel::cpuengine
