// Fits a box to the patch of a face's colour, and judges whether that can still be the face.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Colour tests for one face, confined to the part of the image that holds this frame.
struct ColourMatcher {
    ColourView frame;
    FaceStatistics face;
    Rect limit;

    bool Matches(const Rect& rect, int32_t fraction) const {
        return limit.Contains(rect) && FdColourMatch(frame, face, rect, fraction);
    }
};

// Moves each edge outwards, within `bounds`, while the next line has the face's colour, or else inwards until it does.
Rect FitBoxToColour(const ColourMatcher& matcher, const Rect& start, const Rect& bounds);

// Whether `box` is of a size, shape and colour that `face` could have now.
bool FdCheckFace(const WorkingGeometry& geometry, const ColourMatcher& matcher, const FdFace& face, const Rect& box);

}  // namespace zel::facedetect
