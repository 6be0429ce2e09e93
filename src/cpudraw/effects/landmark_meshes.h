// What several effects draw from a face's landmarks.
#pragma once

#include <algorithm>

#include "common/correction_params.h"
#include "common/face_geometry.h"
#include "common/face_points.h"
#include "cpudraw/effects/triangle_mesh.h"

namespace zel::cpudraw {

// Whether anything can be drawn from them at all.
constexpr bool HasEnoughLandmarks(const FacePoints& points) {
    constexpr int kFewestLandmarks = 4;
    return std::ranges::count_if(points, IsPresent) >= kFewestLandmarks;
}

// IsRectInside for what the frame shows of the rectangles: a face that the border cuts may still have its mouth or
// its cheeks inside, and its eye boxes still have to belong to it. A face wholly outside is not.
constexpr bool IsVisiblePartInside(CorrectionFace face, Size frame) {
    for (Rect* rect : {&face.rect, &face.eyes[0], &face.eyes[1]}) *rect = Intersection(*rect, Rect::Of(frame));
    return !face.rect.empty() && IsRectInside(face, frame);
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
