/*
 * Pushes lattice nodes away from a face's centre line, computing in doubles. FitFaceContour turns
 * both eyes upright, derives from their distance how far the moved area goes to each side and
 * downwards, and builds one Side for either half. A node inside the frame's quad is then turned
 * upright, shifted by the side's curve times the tent's, and turned back into the image. Nodes
 * change in place, so the next pass or the next face starts from where this one left them.
 */
#include "cpuengine/slimming/face_contour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zel::cpuengine {
namespace {

constexpr double kTentPeak = 2.0 / 3.0;

constexpr std::array kFaceProfile = {0.0, 0.15, 0.35, 0.5,  0.65, 0.78, 0.86, 0.95,
                                     1.0, 0.92, 0.85, 0.74, 0.47, 0.35, 0.25};
constexpr std::array kNoseProfile = {0.0, 0.25, 0.5, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.75, 0.5};
constexpr std::array kTentWeight = {0.0,  0.06, 0.14, 0.18, 0.24, 0.35, 0.48, 0.63,
                                    0.75, 0.82, 0.87, 0.92, 0.96, 0.98, 0.99, 1.0};
constexpr std::array kChinLift = {0.0, 0.0, 0.0, 0.03, 0.04, 0.05, 0.09, 0.07, 0.05, 0.03, 0.0};

// The curve at `step` of `steps` equal steps along it; `step` is below `steps`.
double SampleControlCurve(std::span<const double> curve, int32_t step, int32_t steps) {
    // As `step` is below `steps`, `segment` stops at the last but one point and the read of the
    // next point stays inside the curve. On kTentWeight, step 128 of 256 gives position 7.5,
    // halfway from 0.63 to 0.75: 0.69.
    const double position = step * (static_cast<double>(curve.size() - 1) / steps);
    const auto segment = static_cast<size_t>(position);
    return curve[segment] + (position - static_cast<double>(segment)) * (curve[segment + 1] - curve[segment]);
}

// The shifts on one side of the centre line, by distance from it. Everything is in pixels.
struct Side {
    // A side that the image cuts short moves less, in proportion to the other.
    Side(SlimmingPass pass, double strength, int32_t ownLength, int32_t otherLength)
        : profile(pass == SlimmingPass::kFace ? kFaceProfile : kNoseProfile),
          length(ownLength),
          // Any steeper than a third, and the nodes would overtake each other.
          peak(std::min(length / 3.0, strength) * std::min(static_cast<double>(length) / otherLength, 1.0)) {}

    // `distance` must be below `length`, which FitFaceContour checks first. Its fraction of a
    // pixel is dropped before the lookup.
    double Shift(double distance) const {
        return peak * SampleControlCurve(profile, static_cast<int32_t>(distance), length);
    }

    // Views one of the constant arrays above, which outlive every Side.
    std::span<const double> profile;
    int32_t length;
    // With a length of 60 against 120 and a strength of 30, the limit is 60 / 3 = 20, and the
    // half-length side gets 10.
    double peak;
};

// The nodes on the mouth stay, so that the lips keep their shape.
class SparedMouth {
public:
    SparedMouth(const SlimmingTuning& tuning, const SlimmingFrame& frame, uint8_t level)
        : exists_(!frame.mouth.empty()), centre_(PointF64::Of(frame.mouth.centre())) {
        const double shrink = Shrink(tuning, frame.yaw, level);
        const double longShare = 0.9 + (0.6 - 0.9) * shrink;
        const double shortShare = 0.8 + (0.5 - 0.8) * shrink;
        const bool isHeadUp = std::abs(frame.angle) < 90;
        // Measured from the centre, as shares of the full size: with no shrinking and the head up,
        // a mouth 100 wide is spared for 90 pixels to either side.
        reach_ = {frame.mouth.width * (isHeadUp ? longShare : shortShare),
                  frame.mouth.height * (isHeadUp ? shortShare : longShare)};
    }

    bool Contains(PointF64 point) const {
        return exists_ && std::abs(std::trunc(point.x - centre_.x)) <= reach_.x &&
               std::abs(std::trunc(point.y - centre_.y)) <= reach_.y;
    }

private:
    // On a turned head the mouth lies near the outline, so strong slimming spares less around it: 0 none, 1 fully.
    static double Shrink(const SlimmingTuning& tuning, int32_t yaw, int32_t level) {
        constexpr int32_t kFirstLevel = 80;
        constexpr int32_t kFullLevel = 170;
        // Leaving here on a Max_Level of 0 also keeps the division below from dividing by it.
        if (yaw <= tuning.Slimming_Yaw_Angle_Abs_Threshold || tuning.Max_Level == 0) return 0;
        const int32_t relativeLevel = level * 255 / tuning.Max_Level;
        if (relativeLevel <= kFirstLevel) return 0;
        return relativeLevel >= kFullLevel ? 1 : (level - kFirstLevel) / double{kFullLevel - kFirstLevel};
    }

    bool exists_;
    PointF64 centre_;
    PointF64 reach_;
};

// 0 to 255.
int32_t TentStep(double belowEyes, double tentHeight) {
    // With a height of 200, a node 100 below the eyes has depth 0.5, tent 0.75 and step 191. Below
    // the tent's foot the value turns negative and is clamped to 0. The peak gives 255, still
    // under the 256 steps that the curves are sampled with.
    const double depth = belowEyes / tentHeight;
    const double tent = depth < kTentPeak ? depth / kTentPeak : (1 - depth) / (1 - kTentPeak);
    return static_cast<int32_t>(std::clamp(tent, 0.0, 1.0) * 255);
}

// On a whole pixel.
PointF64 TurnEye(const RotationF64& rotation, Point eye) {
    const PointF64 offset = rotation.Offset(PointF64::Of(eye));
    return {rotation.centre.x + std::trunc(offset.x + 0.5), rotation.centre.y + std::trunc(offset.y + 0.5)};
}

}  // namespace

void FitFaceContour(const SlimmingTuning& tuning, const SlimmingFrame& frame, SlimmingPass pass, uint8_t level,
                    std::span<PointF64> nodes) {
    const RotationF64 toUpright(frame.centre, -frame.angle);
    const RotationF64 toImage(frame.centre, frame.angle);
    const PointF64 firstEye = TurnEye(toUpright, frame.eyes[0]);
    const PointF64 secondEye = TurnEye(toUpright, frame.eyes[1]);
    const PointF64 eyeLine{secondEye.x - firstEye.x, secondEye.y - firstEye.y};
    const double eyeDistance = std::sqrt(eyeLine.x * eyeLine.x + eyeLine.y * eyeLine.y);
    const double centreLine = (firstEye.x + secondEye.x) / 2;

    // The floor decides the nose pass: at an eye distance of 100 the face pass reaches 140, while
    // the nose's own reach of 20 is raised to 75.
    const double reach = std::max<double>(3 * eyeDistance / 4, frame.Reach(pass));
    const auto lengthOf = [](double width) { return static_cast<int32_t>(std::round(width + 1)); };
    // With the centre line at 100 and a reach of 140, the left side stops at x = 2 and is 99 long
    // instead of 141.
    const int32_t leftLength = lengthOf(centreLine - std::max<double>(centreLine - reach, kLeftmostEdge));
    const int32_t rightLength = lengthOf(std::max<double>(centreLine + reach, kLeftmostEdge) - centreLine);
    const double tentHeight = pass == SlimmingPass::kFace ? 5 * eyeDistance / 2 : 9 * eyeDistance / 10;
    const auto [shorter, longer] = std::minmax(leftLength, rightLength);
    // Past this point both lengths and the tent's height are divisors, so none may be 0. Eyes that
    // coincide end here.
    if (shorter < 1 || longer > frame.longestProfile() || tentHeight <= 0) return;

    // In pixels: an eye distance of 128, level 255 and a Max_Level of 128 give 10.
    const double faceStrength = eyeDistance * (5.0 / 32) * level * tuning.Max_Level / (255 * 256);
    const double strength = pass == SlimmingPass::kFace ? faceStrength : faceStrength / 2;
    const Side left(pass, strength, leftLength, rightLength);
    const Side right(pass, strength, rightLength, leftLength);
    const SparedMouth mouth(tuning, frame, level);

    for (PointF64& node : nodes) {
        if (!frame.Covers(node.x, node.y)) continue;
        PointF64 upright = toUpright.Apply(node);
        if (upright.y <= firstEye.y || mouth.Contains(upright)) continue;

        const double offset = upright.x - centreLine;
        const double distance = std::abs(offset);
        const Side& side = offset < 0 ? left : right;
        // Sampling the profile at or past its length would read beyond its last point.
        if (distance >= side.length) continue;

        const int32_t tentStep = TentStep(upright.y - firstEye.y, tentHeight);
        upright.x += std::copysign(side.Shift(distance) * SampleControlCurve(kTentWeight, tentStep, 256), offset);
        // A node reads the picture from where it stands, so moving it down near the centre line
        // raises the chin. The lift uses the plain strength, without the limits of a Side, and
        // fades out again towards the tent's peak.
        if (pass == SlimmingPass::kFace && distance < eyeDistance / 2) {
            upright.y += strength * SampleControlCurve(kChinLift, tentStep, 256);
        }
        node = toImage.Apply(upright);
    }
}

}  // namespace zel::cpuengine
