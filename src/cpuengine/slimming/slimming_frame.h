// What slimming needs to know of one face.
#pragma once

#include <array>

#include "common/correction_params.h"
#include "cpuengine/convergence.h"

namespace zel::cpuengine {

enum class SlimmingPass { kFace, kNose };

struct SlimmingFrame {
    Size imageSize;
    Point centre;               // Of the face's rectangle: the face is turned upright about it.
    int32_t angle = 0;          // Of the eye line.
    std::array<Point, 2> eyes;  // Their centres.
    int32_t faceReach = 0;      // How far from the centre line the face pass moves nodes.
    std::array<Point, 4> quad;  // The face with room around it, clockwise from its top left. Nothing moves outside.
    Rect mouth;                 // On the upright face. Empty in video, and without landmarks.
    int32_t yaw = 0;            // Its magnitude in degrees, estimated from the landmarks; 0 in video.

    int32_t Reach(SlimmingPass pass) const { return pass == SlimmingPass::kFace ? faceReach : faceReach / 7; }

    // A face that needs a longer side profile, in pixels, is too close for slimming.
    int32_t longestProfile() const { return static_cast<int32_t>(int64_t{imageSize.shorterSide()} * 7 / 5); }

    // Whether a node at this position, in pixels, is in the image and strictly inside the quad.
    bool Covers(double x, double y) const;
};

// The face has both eyes.
SlimmingFrame ComputeSlimmingFrame(const CorrectionFace& face, Size imageSize, Mode mode);

}  // namespace zel::cpuengine
