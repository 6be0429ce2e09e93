/*
 * Makes the timed frames by cropping and enlarging one photograph, then adding what enlargement
 * can't give: grain, and for stills also blemishes. Stills are cached for the life of the program,
 * while a clip is built anew on each call. Nothing depends on chance or time, so every run of the
 * program times the same pixels.
 */
#include "bench/scenes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

namespace bench {
namespace {

constexpr char kPhotograph[] = "/usr/lib/python3/dist-packages/imageio/resources/images/astronaut.png";

// In pixels of the photograph, in which the eyes are 43 apart.
constexpr ZelRect kSelfieWindow{53, 0, 344, 258};
// In pixels of the whole photograph, not of the window; AddBlemish subtracts the window's corner.
constexpr zel::Point kBlemishes[] = {{200, 120}, {206, 126}, {196, 114}, {244, 122}, {250, 128}, {252, 117},
                                     {212, 80},  {226, 76},  {238, 82},  {224, 86},  {218, 163}, {230, 164}};
constexpr double kBlemishRadius = 1.2;
constexpr double kPanRadius = 8;

constexpr double kBlemishDepth = 45;  // Levels of luma, at the centre.
constexpr int kGrain = 3;

// Darkens a round spot, deepest at its centre. In a frame 4000 wide the scale is 11.63, so the
// place (200, 120) lands on (1709, 1395) with a radius of 13.
void AddBlemish(photo::Frame& frame, zel::Point place) {
    const double scale = static_cast<double>(frame.width()) / kSelfieWindow.width;
    const int centreX = static_cast<int>((place.x - kSelfieWindow.x) * scale);
    const int centreY = static_cast<int>((place.y - kSelfieWindow.y) * scale);
    const int radius = static_cast<int>(kBlemishRadius * scale);
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            // Falls from 45 at the centre to 0 at the radius. The corners of the square would go
            // below 0, and the maximum leaves them unchanged.
            const double depth =
                kBlemishDepth * std::max(0.0, 1 - static_cast<double>(x * x + y * y) / radius / radius);
            uint8_t& luma = frame.Y(centreX + x, centreY + y);
            luma = static_cast<uint8_t>(std::max(0.0, luma - depth));
        }
    }
}

void AddGrain(photo::Frame& frame) {
    // Seeded alike on each call, so all frames of a clip carry the same grain at the same pixels.
    std::minstd_rand random;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // The remainder is 0 to 6, so the grain is -3 to 3.
            const int grain = static_cast<int>(random() % (2 * kGrain + 1)) - kGrain;
            frame.Y(x, y) = static_cast<uint8_t>(std::clamp(frame.Y(x, y) + grain, 0, 255));
        }
    }
}

photo::Frame MakeSelfie(zel::Size size) {
    photo::Frame frame(photo::Resize(photo::Crop(photo::Load(kPhotograph), kSelfieWindow), size.width, size.height));
    for (const zel::Point place : kBlemishes) AddBlemish(frame, place);
    AddGrain(frame);
    return frame;
}

}  // namespace

const photo::Frame& Selfie(zel::Size size) {
    // Keyed by width alone, so sizes in use must differ in width. A map never moves its elements,
    // which keeps the returned references valid as others are added.
    static std::map<int32_t, photo::Frame> byWidth;
    if (!byWidth.contains(size.width)) byWidth.emplace(size.width, MakeSelfie(size));
    return byWidth.at(size.width);
}

std::vector<photo::Frame> Clip(zel::Size size, int frameCount) {
    const photo::Picture photograph = photo::Load(kPhotograph);
    const double radius = kPanRadius * size.width / photograph.width;
    // The margin is the widest offset, 2 * radius, so each crop stays inside as long as the frame
    // is no taller than wide.
    const int side = size.width + static_cast<int>(2 * radius);
    const photo::Picture enlarged = photo::Resize(photograph, side, side);

    std::vector<photo::Frame> frames;
    for (int index = 0; index < frameCount; ++index) {
        // The last frame stops one step short of the first, so a loop repeats no position: 12
        // frames are 30 degrees apart.
        const double angle = 2 * std::numbers::pi * index / frameCount;
        const int left = static_cast<int>(radius * (1 + std::cos(angle)));
        const int top = static_cast<int>(radius * (1 + std::sin(angle)));
        // Grain comes after the crop, so it stays fixed to the frame while the picture moves
        // beneath it.
        AddGrain(frames.emplace_back(photo::Crop(enlarged, {left, top, size.width, size.height})));
    }
    return frames;
}

}  // namespace bench
