/*
 * Makes harder pictures out of a photograph, each function returning a new picture and leaving its
 * source as it was. BlurAlong averages samples along a line, DimWithNoise darkens and adds random
 * noise, and Foreshorten resizes a picture together with the labels of its face.
 */
#include "harder_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace report {
namespace {

constexpr float kDimming = 0.25f;
constexpr float kNoiseDeviation = 5;  // Levels of 255, on each component of the dimmed picture.
constexpr float kSampleSpacing = 1;   // Pixels between the samples of a blur.

uint8_t ToByte(float value) {
    // Adding a half before the cut rounds to the nearest level, and clamping comes first because
    // converting a float outside the byte's range is undefined.
    return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

}  // namespace

photo::Picture BlurAlong(const photo::Picture& picture, corpus::Vector path) {
    // Whole-pixel steps along the path: the blur of a few pixels hides their rounding.
    const int samples = std::max(1, static_cast<int>(std::ceil(path.Length() / kSampleSpacing)) + 1);
    // A path of length 0 gives one sample. Returning here also avoids the division by samples - 1
    // = 0 below.
    if (samples == 1) return picture;
    std::vector<std::array<int, 2>> steps;
    for (int i = 0; i < samples; ++i) {
        const float along = static_cast<float>(i) / static_cast<float>(samples - 1) - 0.5f;
        // A path of (4, 0) has 5 samples, at -2, -1, 0, 1 and 2. On a slanting path two samples
        // can round to the same pixel, which then counts twice.
        steps.push_back({static_cast<int>(std::lround(along * path.x)), static_cast<int>(std::lround(along * path.y))});
    }
    photo::Picture blurred(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            int r = 0, g = 0, b = 0;
            for (const auto [stepX, stepY] : steps) {
                // Beyond the border the edge pixel is repeated, so each sum has the same number of
                // samples.
                const photo::Color& colour = picture.At(std::clamp(x + stepX, 0, picture.width - 1),
                                                        std::clamp(y + stepY, 0, picture.height - 1));
                r += colour.r;
                g += colour.g;
                b += colour.b;
            }
            // Adding half the divisor rounds to the nearest: a sum of 13 over 5 samples gives 15 /
            // 5 = 3.
            const auto mean = [&](int sum) { return static_cast<uint8_t>((sum + samples / 2) / samples); };
            blurred.At(x, y) = {mean(r), mean(g), mean(b)};
        }
    }
    return blurred;
}

photo::Picture DimWithNoise(const photo::Picture& picture, corpus::Random& random) {
    photo::Picture dim = picture;
    for (photo::Color& pixel : dim.pixels) {
        const auto darken = [&](uint8_t level) { return ToByte(kDimming * level + random.Normal(kNoiseDeviation)); };
        // Each component draws its own noise, and the braces fix the order as red, green, blue, so
        // the same random sequence gives the same picture.
        pixel = {darken(pixel.r), darken(pixel.g), darken(pixel.b)};
    }
    return dim;
}

Foreshortened Foreshorten(const corpus::Face& face, const photo::Picture& photograph, float across, float down) {
    const int width = std::max(1, static_cast<int>(std::lround(photograph.width * across)));
    const int height = std::max(1, static_cast<int>(std::lround(photograph.height * down)));
    // The scale comes from the rounded size, so that the labels fit the actual picture: a width of
    // 101 halved becomes 51, a scale of 0.505 and not 0.5.
    const float scaleX = static_cast<float>(width) / static_cast<float>(photograph.width);
    const float scaleY = static_cast<float>(height) / static_cast<float>(photograph.height);
    // Pixel centres lie at whole coordinates: the picture's edges at -0.5 keep their place.
    const auto squeeze = [&](corpus::PointF point) {
        return corpus::PointF{(point.x + 0.5f) * scaleX - 0.5f, (point.y + 0.5f) * scaleY - 0.5f};
    };
    Foreshortened squeezed{face, photo::Resize(photograph, width, height)};
    // The copied face already holds as many points as the source, so they are overwritten in
    // place. Its other fields stay as they were.
    std::ranges::transform(face.eyes, squeezed.face.eyes.begin(), squeeze);
    std::ranges::transform(face.points, squeezed.face.points.begin(), squeeze);
    return squeezed;
}

}  // namespace report
