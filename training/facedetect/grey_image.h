// Luma pictures, and their pyramids for sampling at any size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/plane.h"
#include "corpus/affine.h"

namespace facetrain {

using corpus::Affine;
using corpus::Vector;

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GreyImage() = default;
    GreyImage(int columns, int rows) : width(columns), height(rows), pixels(static_cast<size_t>(columns) * rows) {}
    explicit GreyImage(zel::Plane<const uint8_t> source) : GreyImage(source.width, source.height) {
        zel::CopyPlane(source, view());
    }

    zel::Plane<uint8_t> view() { return {pixels.data(), width, height, width}; }
    zel::Plane<const uint8_t> view() const { return {pixels.data(), width, height, width}; }
};

// Level n is the picture averaged over blocks of 2^n pixels.
class Pyramid {
public:
    Pyramid() = default;
    explicit Pyramid(GreyImage picture);

    bool empty() const { return levels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Bilinear samples of a level at `start`, `start + step` and so on, in pixels of the whole picture. Beyond its
    // borders the picture is reflected.
    void SampleLine(int level, Vector start, Vector step, std::span<float> values) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<GreyImage> levels_;
};

}  // namespace facetrain
