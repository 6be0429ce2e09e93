// Drawn things that photographs of rooms and objects are short of: lettering, and patterns of plain shapes.
#pragma once

#include "facedetect/canvas.h"

namespace facetrain {

// Covers much of the canvas with marks whose sizes lie about `size` pixels.
void DrawPatterns(Canvas& canvas, float size, Random& random);

}  // namespace facetrain
