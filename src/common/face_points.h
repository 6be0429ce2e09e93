// The numbering of a face's landmarks (docs/landmarks.md has the picture). Left and right are the image's, for an
// upright face. A point at (0, 0) is absent.
#pragma once

#include <array>
#include <span>

#include "common/geometry.h"
#include "zel/zel.h"

namespace zel {

inline constexpr int kFacePointCount = ZEL_FACE_POINTS;

using FacePoints = std::array<Point, kFacePointCount>;

enum LandmarkIndex : int {
    // Brows and eyes run clockwise from their inner ends.
    kLeftBrowInner = 0,
    kLeftBrowLowerInner,
    kLeftBrowLowerOuter,
    kLeftBrowOuter,
    kLeftBrowUpperOuter,
    kLeftBrowUpperInner,
    kRightBrowInner = 6,
    kRightBrowUpperInner,
    kRightBrowUpperOuter,
    kRightBrowOuter,
    kRightBrowLowerOuter,
    kRightBrowLowerInner,
    kLeftEyeInner = 12,
    kLeftEyeLowerInner,
    kLeftEyeLowerOuter,
    kLeftEyeOuter,
    kLeftEyeUpperOuter,
    kLeftEyeUpperInner,
    kRightEyeInner = 18,
    kRightEyeUpperInner,
    kRightEyeUpperOuter,
    kRightEyeOuter,
    kRightEyeLowerOuter,
    kRightEyeLowerInner,

    kNoseRoot = 24,
    kNoseBridge,
    kNoseTip,
    kNoseBaseRight = 27,
    kRightNostril,
    kNoseBase,
    kLeftNostril,
    kNoseBaseLeft,

    // The outer lips run clockwise from the left corner.
    kMouthLeft = 32,
    kUpperLipLeft,
    kUpperLipLeftPeak,
    kUpperLipCentre,
    kUpperLipRightPeak,
    kUpperLipRight,
    kMouthRight = 38,
    kLowerLipRight,
    kLowerLipCentreRight,
    kLowerLipCentre,
    kLowerLipCentreLeft,
    kLowerLipLeft,
    kInnerUpperLipLeft = 44,
    kInnerLowerLipCentre,
    kInnerUpperLipRight,

    // The outline runs in equal steps from eye level on the right through the chin to eye level on the left.
    kRightTemple = 47,
    kRightEar,
    kRightCheek,
    kRightJawUpper,
    kRightJawMiddle,
    kRightJawLower,
    kChinRight,
    kChin = 54,
    kChinLeft,
    kLeftJawLower,
    kLeftJawMiddle,
    kLeftJawUpper,
    kLeftCheek,
    kLeftEar,
    kLeftTemple = 61,

    kLeftNoseSideUpper = 62,
    kLeftNoseSideMiddle,
    kLeftNoseWing,
    kRightNoseSideUpper = 65,
    kRightNoseSideMiddle,
    kRightNoseWing,

    kInnerUpperLipCentre = 68,
    kInnerLowerLipRight,
    kInnerLowerLipLeft,
};

// Consecutive landmarks that make up one feature.
struct LandmarkRun {
    int first = 0;
    int count = 0;

    constexpr std::span<const Point> In(std::span<const Point> points) const { return points.subspan(first, count); }
};

inline constexpr LandmarkRun kWholeFace{0, kFacePointCount};
inline constexpr LandmarkRun kLeftBrow{kLeftBrowInner, 6};
inline constexpr LandmarkRun kRightBrow{kRightBrowInner, 6};
inline constexpr LandmarkRun kLeftEye{kLeftEyeInner, 6};
inline constexpr LandmarkRun kRightEye{kRightEyeInner, 6};
inline constexpr LandmarkRun kOuterLips{kMouthLeft, 12};
inline constexpr LandmarkRun kOutline{kRightTemple, 15};

constexpr bool IsPresent(Point point) {
    return point != Point{};
}

// Whether a run was fitted at all: three consecutive points are present, not counting its last one.
constexpr bool HasLandmarks(std::span<const Point> run) {
    for (size_t i = 0; i + 3 < run.size(); ++i) {
        if (IsPresent(run[i]) && IsPresent(run[i + 1]) && IsPresent(run[i + 2])) return true;
    }
    return false;
}

// The bounding box of a run; all zero if the run was not fitted.
constexpr Rect LandmarkBox(std::span<const Point> run) {
    return HasLandmarks(run) ? BoundingBox(run) : Rect{};
}

}  // namespace zel
