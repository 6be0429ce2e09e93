#include "cpudraw/effects/spotlight/spotlight_mesh.h"

#include <algorithm>

#include "common/fixed_point.h"
#include "common/trigonometry.h"

namespace zel::cpudraw {

OuterFacePoints ComputeOuterFacePoints(const FacePoints& face) {
    const int64_t near = IntSqrt(SquaredDistance(face[kLeftEyeOuter], face[kLeftEyeInner])) * int64_t{3} / 2;
    const int64_t far = near * 3 / 2;
    const auto beyond = [&](LandmarkIndex landmark, int64_t distance) {
        const int32_t inwards = PointDistanceAngle(face[landmark], face[kNoseTip]).angle;
        return face[landmark] + Point{static_cast<int32_t>(RoundShiftAway(-distance * CosQ16(inwards), 16)),
                                      static_cast<int32_t>(RoundShiftAway(-distance * SinQ16(inwards), 16))};
    };
    return {beyond(kLeftTemple, near),   beyond(kLeftCheek, near),  beyond(kLeftJawLower, far),
            beyond(kRightJawLower, far), beyond(kRightCheek, near), beyond(kRightTemple, near),
            beyond(kNoseRoot, far),      beyond(kChin, far)};
}

SpotlightMeshPoints SpotlightMeshOver(const FacePoints& face) {
    SpotlightMeshPoints points;
    const auto landmarkOf = [&](const ReferencePoint& reference) { return face[reference.landmark]; };
    std::ranges::copy(ComputeOuterFacePoints(face),
                      std::ranges::transform(kReferencePoints, points.begin(), landmarkOf).out);
    return points;
}

}  // namespace zel::cpudraw
