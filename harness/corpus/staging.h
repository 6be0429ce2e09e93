// Test pictures with a known face: a face of the corpus, set into one of its backgrounds.
#pragma once

#include <array>
#include <random>
#include <span>
#include <vector>

#include "corpus/face_window.h"
#include "photo/picture.h"

namespace corpus {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;

// The split's photographs without faces, as they are. Throws if there are none.
std::vector<photo::Picture> LoadBackgrounds(const std::filesystem::path& folder, Split split);

// The picture, enlarged until it covers the frame and cut to it.
photo::Picture CoverFrame(const photo::Picture& picture);

// The same after each of the eight mirrorings and quarter turns.
inline constexpr int kOrientationCount = 8;
photo::Picture CoverFrame(const photo::Picture& picture, int orientation);

// Where the face window goes in the frame.
struct Placement {
    PointF centre;
    float side = 0;
    float turn = 0;  // Degrees added to the face's own roll.
};

// A window of 100 to 300 pixels, inside the frame at any roll.
Placement RandomPlacement(std::mt19937& random);

struct StagedFace {
    photo::Picture picture;
    FaceWindow window;
    std::array<PointF, 2> eyes;
    float yaw = 0;
    std::vector<PointF> points;  // Of a face that has them.

    // Whether `face` has about this face's place and size, and, unless the head is turned, its roll.
    bool IsFoundAs(const ZelFace& face) const;
    const ZelFace* FindAmong(std::span<const ZelFace> faces) const;
};

// The photograph fades into the background along its border.
StagedFace Stage(const Face& face, const photo::Picture& photograph, const photo::Picture& background,
                 const Placement& placement);

}  // namespace corpus
