#include "facedetect/tracking/box_smoothing.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "facedetect/boxes.h"
#include "facedetect/eyes/eye_geometry.h"
#include "facedetect/tracking/track_search.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kLeastBoxesToAverage = 3;
constexpr int32_t kLeastPredictedMotion = 51;  // Q10, of the box in a frame.

// Q10 fractions of a box's side: 30, 15 and 3 percent, and less in images below 320 pixels.
struct Tolerances {
    explicit Tolerances(Size image) {
        const int32_t base = std::min(image.longerSide(), 320) * 307;
        smallChange = base / 320;
        slowMotion = base / 640;
        atRest = base / 3200;
    }

    int32_t smallChange;
    int32_t slowMotion;
    int32_t atRest;
};

Rect MeanOf(const auto& boxes) {
    Rect sum;
    for (const Rect& box : boxes) sum = {sum.x + box.x, sum.y + box.y, sum.width + box.width, sum.height + box.height};
    const int32_t weight = kOneQ10 / static_cast<int32_t>(boxes.size());
    return {MulQ10(sum.x, weight), MulQ10(sum.y, weight), MulQ10(sum.width, weight), MulQ10(sum.height, weight)};
}

// Returns the mean of the recent boxes once there are enough of them.
std::optional<Rect> AverageSmallChange(FdFace& face, const Tolerances& tolerances) {
    face.boxRing.Push(face.box);
    if (face.boxRing.size() < kLeastBoxesToAverage) return std::nullopt;
    const Rect meanBox = MeanOf(face.boxRing);
    if (!IsWithin(face.outRect, meanBox, tolerances.atRest)) face.outRect = MeanOf(std::array{face.outRect, meanBox});
    return meanBox;
}

// The Q10 part of a jump that is made at once.
int32_t FollowingRate(int32_t rectSmoothing) {
    if (rectSmoothing == 0) return kOneQ10;
    return std::array{819, 717, 614, 512}[std::min(rectSmoothing / 10, 3)];
}

void FollowLargeChange(FdFace& face, Size image, int32_t rectSmoothing) {
    face.boxRing.Clear();
    const Rect ahead = face.box.MovedBy(face.motion.perFrame);
    const Rect target = Rect{0, 0, image.width - 1, image.height - 1}.Contains(ahead) ? ahead : face.box;
    const auto towards = [&](int32_t from, int32_t to) {
        return from + MulQ10(to - from, FollowingRate(rectSmoothing));
    };
    const Rect& old = face.outRect;
    face.outRect = Rect::FromEdges(towards(old.x, target.x), towards(old.y, target.y),
                                   towards(old.right(), target.right()), towards(old.bottom(), target.bottom()));
}

// Pushed in at the left and top; where it passes a far border it is cut just before it.
Rect BroughtInside(const Rect& box, Size image) {
    Rect inside = Rect::At({std::max(box.x, 0), std::max(box.y, 0)}, box.size());
    if (inside.right() > image.width) inside.width = std::max(image.width - inside.x - 1, 0);
    if (inside.bottom() > image.height) inside.height = std::max(image.height - inside.y - 1, 0);
    return inside;
}

void PredictMotion(FdFace& face, const Rect& previous, bool nearMean, Size image) {
    FaceMotion& motion = face.motion;
    const Rect& box = face.box;
    motion.predBox = {};
    if (face.age < 2 || !face.active() || box.empty()) {
        motion.perFrame = {};
        return;
    }
    const auto smoothed = [](int32_t earlier, int32_t now) { return earlier != 0 ? (earlier + now) / 2 : now; };
    const Point moved = box.centre() - previous.centre();
    const Point step{smoothed(motion.perFrame.x, moved.x), smoothed(motion.perFrame.y, moved.y)};
    motion.perFrame = step;
    motion.relative = {std::abs(step.x) * kOneQ10 / box.width, std::abs(step.y) * kOneQ10 / box.height};
    if (std::max(motion.relative.x, motion.relative.y) < kLeastPredictedMotion) return;

    const Point ahead = nearMean ? Point{step.x >> 1, step.y >> 1} : step;
    if (const Rect predicted = BroughtInside(box.MovedBy(ahead), image); !predicted.empty()) motion.predBox = predicted;
}

// Eyes that would resize the box beyond the sizes that the next frame's search tries were misplaced, or the head is
// turned away; the box keeps its size then.
bool AgreesInSize(const Rect& eyeBox, const Rect& box) {
    const auto squared = [](int64_t factor) { return factor * factor; };
    const int64_t eyeArea = eyeBox.area() * squared(kOneQ10);
    return eyeArea >= box.area() * squared(kSmallerFace) && eyeArea <= box.area() * squared(kLargerFace);
}

}  // namespace

void StabiliseFace(FdFace& face, Size image, int32_t rectSmoothing) {
    const Rect previous = std::exchange(face.prevBox, face.box);
    face.missedAtOutput = face.misses != 0;
    if (face.hasBothEyes() && face.eyeDistance != 0) {
        if (const Rect eyeBox = FdTransformRect(face, face.box, image); AgreesInSize(eyeBox, face.box)) {
            face.eyeBox = face.box = eyeBox;
        }
        if (face.age == 0) face.PlaceAt(face.box);
    }

    const Tolerances tolerances(image);
    std::optional<Rect> meanBox;
    if (IsWithin(face.outRect, face.box, tolerances.smallChange)) {
        meanBox = AverageSmallChange(face, tolerances);
    } else {
        FollowLargeChange(face, image, rectSmoothing);
    }
    face.rect = face.outRect = BroughtInside(face.outRect, image);
    PredictMotion(face, previous, meanBox && IsWithin(face.box, *meanBox, tolerances.slowMotion), image);
}

}  // namespace zel::facedetect
