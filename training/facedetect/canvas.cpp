/*
 * Composes a scene as floating-point light and turns it into a grey picture with the faults of a
 * camera. DrawBackground overwrites the whole canvas, so it comes first; DrawPortrait and
 * DrawOccluder blend into what is there. Photograph goes last, and applies response, noise,
 * rounding to bytes and tone curve in that order. Light may exceed 255 on the way, as under a
 * bright side light, because the clamping is left to Photograph.
 */
#include "facedetect/canvas.h"

#include <algorithm>

#include "facedetect/image/tone_curves.h"

namespace facetrain {
namespace {

constexpr uint32_t kDarkToneCurve = 2;
constexpr uint32_t kBrightToneCurve = 4;

float Ramp(float value) {
    return std::min(std::max(value, 0.0f), 1.0f);
}

Vector RandomDirection(Random& random) {
    return Affine::Turn(random.Within(180)).xAxis;
}

// From the canvas to a background. Photographs are mostly held level, so quarter turns are favoured.
Affine RandomView(const Pyramid& background, Vector canvasCentre, float zoom, Random& random) {
    const Vector target{random.Uniform(0.1f, 0.9f) * background.width(),
                        random.Uniform(0.1f, 0.9f) * background.height()};
    const float turn = random.Chance(0.5f) ? random.Within(180) : 90.0f * random.Between(0, 3) + random.Normal(3);
    const float stretch = std::exp(random.Normal(0.15f));
    const float step = 1 / (zoom * random.LogUniform(0.6f, 2.5f));
    // Read from right to left: the canvas centre moves to the origin, the view turns and scales,
    // and lands on `target`. `step` counts background pixels for each canvas pixel, so a zoom of 2
    // and a draw of 1 give 0.5. `stretch` changes the proportions but not the area.
    return Affine::Shift(target) * Affine::Scale(step * stretch, step / stretch) * Affine::Turn(turn) *
           Affine::Shift(-1 * canvasCentre);
}

// The engine reduces a frame without filtering, so a face may have far more detail than its pixels can hold, or less.
int RandomLevel(const Portrait& portrait, Random& random) {
    const float pixelsAcrossFace = random.LogUniform(42, 300);
    // A side of 256 pixels with 64 drawn gives log2(4), so level 2; each halving of the draw adds
    // a level.
    return static_cast<int>(std::lround(std::log2(portrait.side / pixelsAcrossFace)));
}

// A light from one side: the gain changes across a soft edge, given in face coordinates.
struct SideLight {
    Vector gradient;
    float offset = 0;
    float darkGain = 1;
    float brightGain = 1;

    explicit SideLight(Random& random) {
        // Without a side light both gains stay 1, so GainAt returns 1 everywhere.
        if (!random.Chance(0.45f)) return;
        const Vector direction = random.Chance(0.5f) ? Vector{1, random.Normal(0.3f)} : RandomDirection(random);
        gradient = (random.Chance(0.5f) ? 1 : -1) * random.LogUniform(0.7f, 4) * direction;
        // This is the ramp's value at the origin of the face coordinates, so the origin lies
        // within the soft edge and not wholly on one side.
        offset = random.Uniform(0.2f, 0.8f);
        darkGain = random.Uniform(0.5f, 1);
        brightGain = random.Uniform(1, 1.25f);
    }

    float GainAt(Vector point) const {
        return darkGain + (brightGain - darkGain) * Ramp(Dot(gradient, point) + offset);
    }
};

// Takes each level of light to a grey level, before noise.
std::array<float, 256> RandomResponse(bool dark, Random& random) {
    const float gamma = std::exp(random.Normal(0.22f));
    const float gain = dark ? random.Uniform(0.2f, 0.4f) : random.Uniform(0.65f, 1.25f);
    const float haze = !dark && random.Chance(0.3f) ? random.Uniform(-20, 50) : 0;
    std::array<float, 256> response;
    // The power is worked out at every fifth level only, with straight lines between. The step
    // must divide 255, or the last entries of `response` would stay unset. A haze of 50 with a
    // gain of 1 runs from 50 to 255.
    constexpr int kKnotStep = 5;
    float previous = haze;
    for (int knot = kKnotStep; knot <= 255; knot += kKnotStep) {
        const float next = haze + gain * (255 - haze) * std::pow(knot / 255.0f, gamma);
        for (int i = 0; i <= kKnotStep; ++i)
            response[knot - kKnotStep + i] = previous + (next - previous) * i / kKnotStep;
        previous = next;
    }
    return response;
}

// A stretch of unit noise from a random place in one long recording.
const float* RandomNoise(size_t length, Random& random) {
    // Built once, by the first caller, and only read after that, so threads can share it. `length`
    // must stay below the 131072 values held, or the subtraction at the end reaches zero or wraps.
    static const std::vector<float> recording = [] {
        std::vector<float> noise(1 << 17);
        Random source(0);
        for (float& value : noise) value = source.Normal(1);
        return noise;
    }();
    return &recording[random.Below(recording.size() - length)];
}

}  // namespace

void Canvas::DrawBackground(const Gallery& gallery, float zoom, Random& random) {
    const Pyramid& background = gallery.backgrounds[random.Below(gallery.backgrounds.size())];
    const Affine view = RandomView(background, {width_ / 2.0f, height_ / 2.0f}, zoom, random);
    const int level = random.Chance(0.15f) ? 1 : 0;
    for (int y = 0; y < height_; ++y) background.SampleLine(level, view({0, 1.0f * y}), view.xAxis, Row(y));
    if (random.Chance(0.15f)) {
        for (float& value : light_) value = 255 - value;
    }
}

void Canvas::DrawPortrait(const Portrait& portrait, const Affine& faceToCanvas, Random& random) {
    const Affine toFace = faceToCanvas.Inverse();
    const Affine toPicture = portrait.faceToPicture * toFace;
    const int level = RandomLevel(portrait, random);
    const SideLight sideLight(random);
    const bool replacesBackdrop = !portrait.sitter.empty() && random.Chance(0.7f);

    // The portrait fades out over `softness` pixels, and ends `overhang` pixels beyond its border.
    const float softness = random.Uniform(0.02f, 0.2f) * portrait.side;
    // With a softness of 10 and an overhang of 5, opacity is 0.5 at the picture's border and
    // reaches 1 five pixels inside it.
    const float overhang = random.Uniform(0.3f, 1) * softness + random.Uniform(0, 0.1f) * portrait.side;
    const Vector centre{(portrait.picture.width() - 1) / 2.0f, (portrait.picture.height() - 1) / 2.0f};
    const Vector reach = centre + Vector{overhang, overhang};

    const Affine toCanvas = toPicture.Inverse();
    const Vector middle = toCanvas(centre);
    // Half the size of the upright box around the turned portrait. Each axis adds its share as an
    // absolute value, so a quarter turn swaps width and height.
    const Vector extent{std::abs(toCanvas.xAxis.x) * reach.x + std::abs(toCanvas.yAxis.x) * reach.y,
                        std::abs(toCanvas.xAxis.y) * reach.x + std::abs(toCanvas.yAxis.y) * reach.y};
    const zel::Rect area = zel::Intersection(
        zel::Rect::FromEdges(static_cast<int>(middle.x - extent.x), static_cast<int>(middle.y - extent.y),
                             static_cast<int>(middle.x + extent.x) + 1, static_cast<int>(middle.y + extent.y) + 1),
        {0, 0, width_, height_});

    std::vector<float> values(area.width);
    // 255 means fully opaque, and stands unless the sitter's mask is sampled over it. Where the
    // mask is 0, the canvas shows through.
    std::vector<float> sitter(area.width, 255);
    for (int y = area.y; y < area.bottom(); ++y) {
        const Vector start{1.0f * area.x, 1.0f * y};
        portrait.picture.SampleLine(level, toPicture(start), toPicture.xAxis, values);
        if (replacesBackdrop) portrait.sitter.SampleLine(level, toPicture(start), toPicture.xAxis, sitter);
        float* row = &Row(y)[area.x];
        for (int x = 0; x < area.width; ++x) {
            const Vector point = start + Vector{1.0f * x, 0};
            const Vector offset = toPicture(point) - centre;
            const float depth = std::min(reach.x - std::abs(offset.x), reach.y - std::abs(offset.y));
            const float opacity = Ramp(depth / softness) * sitter[x] * (1.0f / 255);
            row[x] += opacity * (values[x] * sideLight.GainAt(toFace(point)) - row[x]);
        }
    }
}

void Canvas::DrawOccluder(const Gallery& gallery, Vector centre, float distance, Random& random) {
    Canvas cover(width_, height_);
    cover.DrawBackground(gallery, 2, random);
    const Vector direction = RandomDirection(random);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The edge is two pixels wide: with a distance of 10, a pixel 11 out along `direction`
            // is half covered.
            const float opacity = Ramp((Dot(direction, Vector{1.0f * x, 1.0f * y} - centre) - distance) / 2);
            Row(y)[x] += opacity * (cover.Row(y)[x] - Row(y)[x]);
        }
    }
}

// Smears the scene by about three pixels along one axis.
void Canvas::Shake(Random& random) {
    const size_t step = random.Chance(0.6f) ? 1 : width_;
    // Reading from a copy keeps smeared values from feeding into their neighbours.
    const std::vector<float> sharp = light_;
    for (size_t i = step; i + step < sharp.size(); ++i) light_[i] = (sharp[i - step] + sharp[i] + sharp[i + step]) / 3;
}

GreyImage Canvas::Photograph(Random& random) {
    // This alters the canvas itself, so a second photograph would start from the smeared scene.
    if (random.Chance(0.1f)) Shake(random);
    const bool dark = random.Chance(0.06f);
    const std::array<float, 256> response = RandomResponse(dark, random);
    const float deviation = random.LogUniform(0.4f, dark ? 3 : 6);

    GreyImage picture(width_, height_);
    const int width = width_;
    for (int y = 0; y < height_; ++y) {
        const float* __restrict row = Row(y).data();
        const float* __restrict noise = RandomNoise(width, random);
        uint8_t* __restrict pixels = picture.view().Row(y);
        for (int x = 0; x < width; ++x) {
            const float grey = response[std::clamp(static_cast<int>(row[x] + 0.5f), 0, 255)] + deviation * noise[x];
            pixels[x] = static_cast<uint8_t>(std::clamp(static_cast<int>(grey + 0.5f), 0, 255));
        }
    }

    // The curve works on finished bytes, noise included, and a null curve leaves them as they are.
    const uint32_t toneCurve = dark ? kDarkToneCurve : random.Chance(0.2f) ? kBrightToneCurve : 0;
    if (const zel::Curve* curve = zel::facedetect::FdToneCurves(toneCurve)) {
        for (uint8_t& pixel : picture.pixels) pixel = (*curve)[pixel];
    }
    return picture;
}

}  // namespace facetrain
