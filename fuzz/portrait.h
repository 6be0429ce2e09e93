// A real photograph as a camera frame, and the faces that the engine finds in it, for the fuzzers that draw.
#pragma once

#include <vector>

#include "photo/frame.h"
#include "zel/zel.h"

namespace zel::fuzz {

// The astronaut photograph scaled into an NV21 frame of this size.
photo::Frame PortraitFrame(int width, int height);

// Found once, by a still engine with the shipped tuning document; throws if there is none.
const std::vector<ZelFace>& PortraitFaces(const photo::Frame& frame);

// Every effect, at levels that show.
ZelConfiguration FullConfiguration(const FaceEffectConfig& face);

}  // namespace zel::fuzz
