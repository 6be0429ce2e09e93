// The yardstick for video: a still search of the same frame, in an engine of its own. What it finds, video should
// report too.
#pragma once

#include <span>
#include <vector>

#include "photo/engine.h"

namespace report {

class StillReference {
public:
    StillReference(int width, int height);

    std::vector<ZelFace> Search(const photo::Frame& frame) { return engine_.Detect(frame); }

private:
    photo::Engine engine_;
};

// Whether video's `reported` face stands for the still's `seen` one: its centre lies within half the side of `seen`
// from the centre of `seen`, and neither side is more than twice the other. Rolled faces are matched by their
// rectangles alone.
bool Covers(const ZelFace& reported, const ZelFace& seen);

// The still's faces that no face of video covers.
std::vector<ZelFace> Unreported(std::span<const ZelFace> seen, std::span<const ZelFace> reported);

}  // namespace report
