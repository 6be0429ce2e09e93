/*
 * Builds pyramids of grey pictures and samples lines from them with vector instructions. The
 * constructor halves the picture level by level and then pads each level, because sampling reads
 * four bytes at a time. Sampling converts a line from whole-picture pixels to those of a level,
 * folds it back at the borders and blends four pixels for each value.
 */
#include "facedetect/grey_image.h"

#include <hwy/highway.h>

#include <algorithm>

namespace facetrain {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr hn::ScalableTag<float> kFloats;
constexpr hn::RebindToSigned<decltype(kFloats)> kWords;
using Floats = hn::Vec<decltype(kFloats)>;

constexpr int kLeastLevelSide = 16;
constexpr size_t kReadAhead = 4;  // Pixels are fetched a word at a time.

// An odd last column or row is dropped: a width of 5 gives 2. The 2 that is added makes the
// division round to the nearest.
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

// Folds positions into [0, last].
Floats Reflect(Floats positions, float last) {
    // A triangle wave with a period of twice `last`. For a `last` of 100, position 130 is 0.65
    // turns, 0.35 from the nearest whole one, and so lands on 70; -10 lands on 10.
    const Floats turns = positions * hn::Set(kFloats, 0.5f / last);
    return hn::Abs(turns - hn::Round(turns)) * hn::Set(kFloats, 2 * last);
}

// Blends the pixel at each offset with its right neighbour.
Floats BlendPairs(const uint8_t* pixels, hn::Vec<decltype(kWords)> offsets, Floats fractions) {
    // The offsets count bytes. On a little-endian machine the lowest byte of each word is the
    // pixel itself and the next one its right neighbour.
    const auto words = hn::GatherOffset(kWords, reinterpret_cast<const int32_t*>(pixels), offsets);
    const Floats first = hn::ConvertTo(kFloats, words & hn::Set(kWords, 0xff));
    const Floats second = hn::ConvertTo(kFloats, hn::ShiftRight<8>(words) & hn::Set(kWords, 0xff));
    return first + fractions * (second - first);
}

}  // namespace

Pyramid::Pyramid(GreyImage picture) : width_(picture.width), height_(picture.height) {
    levels_.push_back(std::move(picture));
    // A level is halved only if its shorter side keeps at least 16 pixels: 32 gives one more
    // level, 31 none.
    while (std::min(levels_.back().width, levels_.back().height) >= 2 * kLeastLevelSide) {
        levels_.push_back(Halve(levels_.back()));
    }
    // The lower row's last pair begins one pixel before the end of the data, so its four-byte read
    // runs two bytes past it.
    for (GreyImage& level : levels_) level.pixels.resize(level.pixels.size() + kReadAhead);
}

// The pyramid must not be empty; a level out of range is clamped to the nearest one.
void Pyramid::SampleLine(int level, Vector start, Vector step, std::span<float> values) const {
    level = std::clamp(level, 0, static_cast<int>(levels_.size()) - 1);
    const GreyImage& image = levels_[level];
    const float reduction = 1.0f / static_cast<float>(1 << level);
    // Keeps pixel centres aligned between levels: on level 1, position 3 becomes 3.5 / 2 - 0.5 =
    // 1.25.
    start = reduction * (start + Vector{0.5f, 0.5f}) - Vector{0.5f, 0.5f};
    step = reduction * step;

    const auto lanes = hn::Lanes(kFloats);
    for (size_t i = 0; i < values.size(); i += lanes) {
        const Floats steps = hn::Iota(kFloats, static_cast<float>(i));
        // Stopping 1.01 short of the size keeps a neighbour to the right and below: in a width of
        // 100, x is at most 98.99, which blends columns 98 and 99.
        const Floats x = Reflect(hn::Set(kFloats, start.x) + steps * hn::Set(kFloats, step.x), image.width - 1.01f);
        const Floats y = Reflect(hn::Set(kFloats, start.y) + steps * hn::Set(kFloats, step.y), image.height - 1.01f);
        const auto offsets = hn::ConvertTo(kWords, y) * hn::Set(kWords, image.width) + hn::ConvertTo(kWords, x);
        const Floats upper = BlendPairs(image.pixels.data(), offsets, x - hn::Floor(x));
        const Floats lower = BlendPairs(image.pixels.data() + image.width, offsets, x - hn::Floor(x));
        const Floats blend = upper + (y - hn::Floor(y)) * (lower - upper);
        // The mask keeps the last store inside `values` when its size is not a multiple of the
        // lane count.
        hn::BlendedStore(blend, hn::FirstN(kFloats, values.size() - i), kFloats, &values[i]);
    }
}

}  // namespace facetrain
