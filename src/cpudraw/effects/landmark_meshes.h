// What several effects draw from a face's landmarks.
#pragma once

#include <algorithm>

#include "common/face_points.h"
#include "cpudraw/effects/triangle_mesh.h"

namespace zel::cpudraw {

// Whether anything can be drawn from them at all.
constexpr bool HasEnoughLandmarks(const FacePoints& points) {
    constexpr int kFewestLandmarks = 4;
    return std::ranges::count_if(points, IsPresent) >= kFewestLandmarks;
}

// Between the lids.
inline constexpr Triangle kLeftEyeOpening[] = {{kLeftEyeOuter, kLeftEyeUpperOuter, kLeftEyeLowerOuter},
                                               {kLeftEyeUpperInner, kLeftEyeUpperOuter, kLeftEyeLowerOuter},
                                               {kLeftEyeUpperInner, kLeftEyeLowerInner, kLeftEyeLowerOuter},
                                               {kLeftEyeUpperInner, kLeftEyeLowerInner, kLeftEyeInner}};
inline constexpr Triangle kRightEyeOpening[] = {{kRightEyeInner, kRightEyeUpperInner, kRightEyeLowerInner},
                                                {kRightEyeUpperOuter, kRightEyeUpperInner, kRightEyeLowerInner},
                                                {kRightEyeUpperOuter, kRightEyeLowerOuter, kRightEyeLowerInner},
                                                {kRightEyeUpperOuter, kRightEyeLowerOuter, kRightEyeOuter}};

}  // namespace zel::cpudraw
