/*
 * Pastes labelled faces into background frames at a known place, size and turn, and tells whether
 * a detection matches the result. CoverFrame brings pictures to the frame's size, and
 * RandomPlacement draws a place for the face. Stage then moves pixels and labels by one common
 * map, so that the window it stores is what IsFoundAs and FindAmong can measure detections
 * against.
 */
#include "corpus/staging.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

namespace corpus {
namespace {

constexpr float kLeastSide = 100;
constexpr float kMostSide = 300;
constexpr float kFadeWidth = 0.06f;  // Window sides.
constexpr float kFrontalYaw = 20;

// A complex factor turns and scales.
using Complex = std::complex<float>;

Complex ToComplex(PointF point) {
    return {point.x, point.y};
}

// The standard's distributions differ between libraries; its generator does not.
float Uniform(std::mt19937& random, float low, float high) {
    // The upper 24 of the generator's 32 bits fit a float exactly, and the factor makes them a
    // fraction from 0 to just below 1.
    return low + (high - low) * static_cast<float>(random() >> 8) * 0x1p-24f;
}

photo::Picture TurnQuarter(const photo::Picture& picture) {
    photo::Picture turned(picture.height, picture.width);
    for (int y = 0; y < turned.height; ++y) {
        // A clockwise turn: the bottom left pixel of the source comes to the top left.
        for (int x = 0; x < turned.width; ++x) turned.At(x, y) = picture.At(y, picture.height - 1 - x);
    }
    return turned;
}

uint8_t Blend(uint8_t under, uint8_t over, float opacity) {
    // The difference is taken as int and may be negative; the added half rounds to nearest, as the
    // result itself is not negative.
    return static_cast<uint8_t>(under + opacity * static_cast<float>(over - under) + 0.5f);
}

}  // namespace

std::vector<photo::Picture> LoadBackgrounds(const std::filesystem::path& folder, Split split) {
    std::vector<photo::Picture> backgrounds;
    for (const std::filesystem::path& file : ListBackgrounds(folder, split)) backgrounds.push_back(photo::Load(file));
    if (backgrounds.empty()) throw std::runtime_error("the corpus has no backgrounds");
    return backgrounds;
}

photo::Picture CoverFrame(const photo::Picture& picture) {
    // Cuts only the side that is too long for the frame's shape. For a frame of 640 by 480, say, a
    // picture of 1000 by 500 would keep 666 by 500. Multiplying before dividing keeps the ratio
    // from being truncated.
    const int width = std::min(picture.width, picture.height * kFrameWidth / kFrameHeight);
    const int height = std::min(picture.height, picture.width * kFrameHeight / kFrameWidth);
    const ZelRect middle{(picture.width - width) / 2, (picture.height - height) / 2, width, height};
    return photo::Resize(photo::Crop(picture, middle), kFrameWidth, kFrameHeight);
}

photo::Picture CoverFrame(const photo::Picture& picture, int orientation) {
    // The lowest bit mirrors and the rest counts quarter turns, so 0 to 7 give the eight
    // orientations; 5 mirrors, then turns twice. Cropping must come last, because a quarter turn
    // swaps width and height.
    photo::Picture oriented = orientation % 2 == 1 ? photo::Mirror(picture) : picture;
    for (int turn = 0; turn < orientation / 2; ++turn) oriented = TurnQuarter(oriented);
    return CoverFrame(oriented);
}

Placement RandomPlacement(std::mt19937& random) {
    const float side = Uniform(random, kLeastSide, kMostSide);
    // Half the diagonal of a square is 0.71 sides, so the window stays inside the frame at any
    // roll.
    const float margin = 0.75f * side;
    return {{Uniform(random, margin, kFrameWidth - margin), Uniform(random, margin, kFrameHeight - margin)}, side};
}

bool StagedFace::IsFoundAs(const ZelFace& face) const {
    const ZelRect& rect = face.rect;
    const Complex centre(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
    const float sizeRatio = static_cast<float>(std::max(rect.width, rect.height)) / window.side;
    // Turned heads get wider limits for the centre and the roll, but not for the size.
    const bool isFrontal = std::abs(yaw) < kFrontalYaw;
    // For a frontal window of side 200, the centre may be off by less than 50 pixels, and the
    // longer side must lie between 133 and 300. The remainder compares rolls around the circle:
    // 350 against 10 differs by 20 degrees, not 340.
    return std::abs(centre - ToComplex(window.centre)) < (isFrontal ? 0.25f : 0.45f) * window.side &&
           sizeRatio > 2.0f / 3 && sizeRatio < 1.5f &&
           std::abs(std::remainder(static_cast<float>(face.roll) - window.roll, 360.0f)) <= (isFrontal ? 30 : 60);
}

const ZelFace* StagedFace::FindAmong(std::span<const ZelFace> faces) const {
    // Takes the first match, not the nearest. The pointer leads into the caller's span and lives
    // no longer than its elements.
    const auto found = std::ranges::find_if(faces, [&](const ZelFace& face) { return IsFoundAs(face); });
    return found == faces.end() ? nullptr : &*found;
}

StagedFace Stage(const Face& face, const photo::Picture& photograph, const photo::Picture& background,
                 const Placement& placement) {
    const FaceWindow window = WindowOf(face);
    // Multiplying an offset from the window's centre by this scales it to the placed side and
    // turns it, clockwise for positive angles as y runs down.
    const Complex toFrame = std::polar(placement.side / window.side, placement.turn * std::numbers::pi_v<float> / 180);
    const Complex toPhotograph = 1.0f / toFrame;

    StagedFace staged{background, {placement.centre, placement.side, window.roll + placement.turn}, {}, face.yaw};
    const auto place = [&](PointF point) {
        const Complex placed = ToComplex(placement.centre) + toFrame * (ToComplex(point) - ToComplex(window.centre));
        return PointF{placed.real(), placed.imag()};
    };
    // The labels take the same map as the pixels, so they stay on the features they mark.
    std::ranges::transform(face.eyes, staged.eyes.begin(), place);
    std::ranges::transform(face.points, std::back_inserter(staged.points), place);

    const float fade = kFadeWidth * window.side;
    // Goes over the frame's pixels and looks up the source of each; pushing photograph pixels
    // forward would leave holes when enlarging.
    for (int y = 0; y < background.height; ++y) {
        const Complex rowStart =
            ToComplex(window.centre) + toPhotograph * (Complex(0, y) - ToComplex(placement.centre));
        for (int x = 0; x < background.width; ++x) {
            const Complex source = rowStart + toPhotograph * static_cast<float>(x);
            // The distance to the nearest edge of the photograph, in its own pixels. At 0 or
            // below, the background stays.
            const float depth = std::min({source.real(), source.imag(), photograph.width - 1 - source.real(),
                                          photograph.height - 1 - source.imag()});
            if (depth <= 0) continue;
            // Hides the photograph's border: with a window of side 200 there the fade is 12 pixels
            // wide, and a depth of 3 gives an opacity of 0.25.
            const float opacity = std::min(depth / fade, 1.0f);
            const photo::Color over = photo::Sample(photograph, source.real(), source.imag());
            photo::Color& pixel = staged.picture.At(x, y);
            pixel = {Blend(pixel.r, over.r, opacity), Blend(pixel.g, over.g, opacity), Blend(pixel.b, over.b, opacity)};
        }
    }
    return staged;
}

}  // namespace corpus
