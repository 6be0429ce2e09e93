// The skin on which a dark or red patch is a blemish and no feature.
#pragma once

#include "common/face_points.h"
#include "common/plane.h"

namespace zel::cpudraw {

// Writes 255 over the face and its forehead, but 0 over eyes, brows, mouth and nostrils and everywhere else.
// The points are in the mask's pixels.
void DrawPlainSkin(const FacePoints& landmarks, Plane<uint8_t> mask);

}  // namespace zel::cpudraw
