#include "facedetect/grey_image.h"

#include <algorithm>
#include <cstring>

namespace facetrain {
namespace {

constexpr int kLeastLevelSide = 16;
constexpr size_t kReadAhead = 4;  // Pixels are fetched a word at a time, which vectorises.

GreyImage Halve(const GreyImage& source) {
    GreyImage half(source.width / 2, source.height / 2);
    for (int y = 0; y < half.height; ++y) {
        const uint8_t* upper = source.view().Row(2 * y);
        const uint8_t* lower = source.view().Row(2 * y + 1);
        uint8_t* row = half.view().Row(y);
        for (int x = 0; x < half.width; ++x) {
            row[x] = static_cast<uint8_t>((upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1] + 2) / 4);
        }
    }
    return half;
}

// Folds a position into [0, last].
inline float Reflect(float position, float last) {
    const float turns = position * (0.5f / last);
    return std::abs(turns - std::nearbyint(turns)) * (2 * last);
}

inline float BlendPair(const uint8_t* pixels, int index, float fraction) {
    int32_t word;
    std::memcpy(&word, pixels + index, sizeof(word));
    const auto first = static_cast<float>(word & 0xff);
    return first + fraction * (static_cast<float>((word >> 8) & 0xff) - first);
}

}  // namespace

Pyramid::Pyramid(GreyImage picture) : width_(picture.width), height_(picture.height) {
    levels_.push_back(std::move(picture));
    while (std::min(levels_.back().width, levels_.back().height) >= 2 * kLeastLevelSide) {
        levels_.push_back(Halve(levels_.back()));
    }
    for (GreyImage& level : levels_) level.pixels.resize(level.pixels.size() + kReadAhead);
}

void Pyramid::SampleLine(int level, Vector start, Vector step, std::span<float> values) const {
    level = std::clamp(level, 0, static_cast<int>(levels_.size()) - 1);
    const GreyImage& image = levels_[level];
    const float reduction = 1.0f / static_cast<float>(1 << level);
    start = reduction * (start + Vector{0.5f, 0.5f}) - Vector{0.5f, 0.5f};
    step = reduction * step;

    const uint8_t* __restrict pixels = image.pixels.data();
    float* __restrict out = values.data();
    const int stride = image.width;
    const float lastX = static_cast<float>(image.width) - 1.01f;
    const float lastY = static_cast<float>(image.height) - 1.01f;
    const int count = static_cast<int>(values.size());
    for (int i = 0; i < count; ++i) {
        const float x = Reflect(start.x + static_cast<float>(i) * step.x, lastX);
        const float y = Reflect(start.y + static_cast<float>(i) * step.y, lastY);
        const int column = static_cast<int>(x);
        const int row = static_cast<int>(y);
        const float upper = BlendPair(pixels, row * stride + column, x - static_cast<float>(column));
        const float lower = BlendPair(pixels, (row + 1) * stride + column, x - static_cast<float>(column));
        out[i] = upper + (y - static_cast<float>(row)) * (lower - upper);
    }
}

}  // namespace facetrain
