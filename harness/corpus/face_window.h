// The square that the detector's models see of a labelled face.
#pragma once

#include "corpus/corpus.h"

namespace corpus {

// For a frontal face the side is twice the eye distance, and the eyes lie a quarter of it from the top and the sides.
// The more a head is turned, the more the line from the eyes to the mouth gives the size and the roll.
struct FaceWindow {
    PointF centre;  // A quarter of the side below the middle of the eyes.
    float side = 0;
    float roll = 0;  // Degrees, clockwise.
};

FaceWindow WindowOf(const Face& face);

}  // namespace corpus
