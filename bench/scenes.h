// The NV21 frames that are timed. All are made from one photograph of a Debian package, and show one face.
#pragma once

#include <vector>

#include "common/geometry.h"
#include "photo/frame.h"

namespace bench {

inline constexpr zel::Size kVga{640, 480};
inline constexpr zel::Size kFullHd{1920, 1080};
inline constexpr zel::Size k3Mp{2000, 1500};
inline constexpr zel::Size k12Mp{4000, 3000};
inline constexpr zel::Size k48Mp{8000, 6000};

// A picture taken at arm's length: the eyes are a sixth of the height apart. The photograph is small, so the grain of
// a sensor and some blemishes are added. Made once for each size.
const photo::Frame& Selfie(zel::Size size);

// The upper body before a busy background, with the eyes a twelfth of the width apart. Over the frames the camera
// moves once round a circle, so they can be played in a loop.
std::vector<photo::Frame> Clip(zel::Size size, int frameCount);

}  // namespace bench
