// Synthetic scenes: photographs composed at random, and then seen through a random camera.
#pragma once

#include <vector>

#include "corpus/random.h"
#include "facedetect/gallery.h"

namespace facetrain {

using corpus::Random;

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), light_(static_cast<size_t>(width) * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    std::span<float> Row(int y) { return {&light_[static_cast<size_t>(y) * width_], static_cast<size_t>(width_)}; }

    // Fills the canvas with some part of some background, enlarged by about `zoom`.
    void DrawBackground(const Gallery& gallery, float zoom, Random& random);

    // Blends a portrait in, with a border of random place and softness, under uneven light.
    void DrawPortrait(const Portrait& portrait, const Affine& faceToCanvas, Random& random);

    // Hides what lies beyond a line, `distance` from `centre` in some direction, as a hand or a fringe would.
    void DrawOccluder(const Gallery& gallery, Vector centre, float distance, Random& random);

    // The scene with random blur, exposure and noise, through the tone curve that the detector might choose for it.
    GreyImage Photograph(Random& random);

private:
    void Shake(Random& random);

    int width_;
    int height_;
    std::vector<float> light_;  // 0 to 255.
};

}  // namespace facetrain
