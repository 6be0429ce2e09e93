// What the analysis and the drawing both read from a face's rectangle and eye boxes.
#pragma once

#include <algorithm>

#include "common/correction_params.h"
#include "common/trigonometry.h"

namespace zel {

constexpr bool HasBothEyes(const CorrectionFace& face) {
    return !face.eyes[0].empty() && !face.eyes[1].empty();
}

// Whether the face's rectangle lies in the image, and so does each eye box that was found, touching the rectangle.
constexpr bool IsRectInside(const CorrectionFace& face, Size imageSize) {
    const Rect image = Rect::Of(imageSize);
    const Rect& rect = face.rect;
    const auto isUsable = [&](const Rect& eye) {
        if (eye.width == 0 || eye.height == 0) return true;
        return image.Contains(eye) && eye.x <= rect.right() && rect.x <= eye.right() && eye.y <= rect.bottom() &&
               rect.y <= eye.bottom();
    };
    return image.Contains(rect.origin()) && image.Contains(rect) && std::ranges::all_of(face.eyes, isUsable);
}

// The direction from the first eye to the second, -180 to 180; the face's roll where the eyes give none.
inline int32_t EyeLineAngle(const CorrectionFace& face) {
    const auto& [first, second] = face.eyes;
    if (first.width == 0 || second.width == 0 || first.centre() == second.centre()) return WrapDegrees(face.roll);
    return PointDistanceAngle(first.centre(), second.centre()).angle;
}

}  // namespace zel
