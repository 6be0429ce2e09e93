// The cascade of one pose class: from its mean shape in the coarse crop, a global step and three joint steps.
#pragma once

#include <span>

#include "common/static_vector.h"
#include "landmarks/descriptors.h"
#include "landmarks/model.h"
#include "landmarks/region_pass.h"

namespace zel::landmarks {

using ClassPoints = StaticVector<Point, kRegressedCount>;

class PoseCascade {
public:
    PoseCascade(const CoarseModel& model, PoseClass pose);

    // What the crop is aligned to, in Q16.
    ClassPoints AlignmentSet() const;
    Shape StartShape() const;

    // The points that this class regresses, in the order of its tables.
    ClassPoints Gather(const Shape& points) const;
    std::span<const int16_t> Describe(GreyView crop, const Shape& points, DescriptorBuffer& buffer) const;

    // A step that would take a point out of the safe area changes nothing and gives false.
    bool MoveGlobally(Shape& points, std::span<const int16_t> descriptors) const;
    bool MoveJointly(int step, Shape& points, std::span<const int16_t> descriptors) const;

    int globalShift() const { return pose_ == PoseClass::kFrontal || pose_ == PoseClass::kReduced ? 22 : 21; }
    int stepShift(int step) const { return pose_ == PoseClass::kFrontal && step == 0 ? 21 : globalShift(); }

private:
    int IndexOf(size_t position) const;
    bool Accept(Shape& points, const Shape& moved) const;

    const CoarseModel& model_;
    PoseClass pose_;
    size_t pointCount_;
    std::span<const int16_t> globalStep_;
    std::array<std::span<const int16_t>, kCascadeSteps> steps_;
};

// Gives the points of a face that was fitted as a mirror image their own numbers.
inline constexpr int32_t kRelabelOffset = 2 * kPixel;  // In x, of the points that have a partner.
void RelabelMirrored(Shape& points);

// The outline 5 % smaller and lifted by a tenth of its height in the crop: the cure for one caught on the neck.
Shape WithLiftedOutline(const Shape& points);
// A tracked frontal face's outline is in doubt from this contour score, where the face is turned by no more than
// `kMaxLiftYaw` degrees or tilted by more than `kMinLiftPitch`.
inline constexpr int32_t kDoubtfulContourScore = 1151;
inline constexpr int32_t kMaxLiftYaw = 9, kMinLiftPitch = 20;

// Whether the lifted outline, by its contour score, takes the place of a doubtful one: it may score half as much
// again.
inline constexpr bool LiftedOutlineScoresWell(int64_t score, int64_t liftedScore) {
    return liftedScore <= score * 15 / 10;
}

// A tracked face that is turned skips the first joint step after a fit with no higher second score.
inline constexpr int32_t kWellTrackedScore = 1500;

// Sets the points of a fit. Returns whether the last step succeeded.
bool RunCascade(const CoarseFit& fit);

}  // namespace zel::landmarks
