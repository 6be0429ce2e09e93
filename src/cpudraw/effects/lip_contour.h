// The four edges of the lips, as splines through their landmarks.
#pragma once

#include <array>
#include <span>

#include "common/face_points.h"
#include "cpudraw/effects/cubic_spline.h"

namespace zel::cpudraw {

// Each runs from the left corner of the mouth to the right.
inline constexpr std::array kOuterUpperLip = {kMouthLeft,         kUpperLipLeft,  kUpperLipLeftPeak, kUpperLipCentre,
                                              kUpperLipRightPeak, kUpperLipRight, kMouthRight};
inline constexpr std::array kOuterLowerLip = {
    kMouthLeft, kLowerLipLeft, kLowerLipCentreLeft, kLowerLipCentre, kLowerLipCentreRight, kLowerLipRight, kMouthRight};
inline constexpr std::array kInnerUpperLip = {kMouthLeft, kInnerUpperLipLeft, kInnerUpperLipCentre, kInnerUpperLipRight,
                                              kMouthRight};
inline constexpr std::array kInnerLowerLip = {kMouthLeft, kInnerLowerLipLeft, kInnerLowerLipCentre, kInnerLowerLipRight,
                                              kMouthRight};

// `points` are in coordinates in which the mouth runs along x, in either direction.
CubicSpline FitLipContour(const FacePoints& points, std::span<const LandmarkIndex> contour);

}  // namespace zel::cpudraw
