// Makes the spotlight's eleven light templates by shading two face reliefs from five directions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "cpudraw/effects/spotlight/light_template.h"
#include "face_relief.h"
#include "lzw/lzw_encoder.h"
#include "photo/picture.h"

namespace zel::cpudraw {
namespace {

using Template = std::vector<uint8_t>;

constexpr FaceRelief kRoundFace{
    .depth = 36, .squareness = 2.2, .nose = 6, .brows = 1, .cheekbones = 5, .hollows = 0, .chin = 1};
constexpr FaceRelief kOvalFace{
    .depth = 38, .squareness = 2.8, .nose = 11, .brows = 2, .cheekbones = 6, .hollows = 4, .chin = 3};

// Degrees. A portrait's key light stands a little above the eyes.
constexpr double kAzimuths[] = {-50, -25, 0, 25, 50};
constexpr double kElevation = 15;

constexpr double kLift = 36;          // Grey levels for skin that faces the camera.
constexpr double kModelling = 110;    // For each unit by which it faces the light more than that.
constexpr double kSheen = 22;         // For skin that mirrors the light into the camera.
constexpr double kShadowShare = 0.7;  // A reflector fills the shadows in.
constexpr double kNoseHighlight = 111;

struct Direction {
    double x, y, z;  // Right, down, and towards the camera.

    // Needs a nonzero length. The dot products in Shade are cosines only between unit vectors.
    Direction Unit() const {
        const double length = std::hypot(x, y, z);
        return {x / length, y / length, z / length};
    }
    double Dot(const Direction& other) const { return x * other.x + y * other.y + z * other.z; }
};

Direction LightFrom(double azimuthDegrees) {
    const double azimuth = azimuthDegrees * std::numbers::pi / 180;
    // The sine and cosine alone have length 1, so the tangent sets the elevation exactly. It is
    // negative because y points down. For 50 degrees the result is about (0.74, -0.26, 0.62).
    return Direction{std::sin(azimuth), -std::tan(kElevation * std::numbers::pi / 180), std::cos(azimuth)}.Unit();
}

// Grey levels above neutral.
double Shade(const FaceRelief& relief, const Direction& light, double x, double y) {
    // Differences over one pixel give the slope. Where the height falls to the right, the first
    // term is positive and the normal leans right.
    const Direction normal = Direction{relief.HeightAt(x - 0.5, y) - relief.HeightAt(x + 0.5, y),
                                       relief.HeightAt(x, y - 0.5) - relief.HeightAt(x, y + 0.5), 1}
                                 .Unit();
    // Adding 1 to z adds the direction to the camera, (0, 0, 1), which gives the direction midway
    // between the light and the camera.
    const Direction halfway = Direction{light.x, light.y, light.z + 1}.Unit();
    // The power is even, so without the lower bound of 0 skin facing away would shine as well.
    const double sheen = std::pow(std::max(normal.Dot(halfway), 0.0), 16);
    // Subtracting light.z cancels the modelling for skin that faces the camera, whatever the
    // light's direction. Under the frontal light such skin gets 36 + 0 + 22 * 0.87, about 55
    // levels.
    const double shade = kLift + kModelling * (normal.Dot(light) - light.z) + kSheen * sheen;
    // Only darkening is softened: -50 becomes -35. Where the coverage is 0, the template stays
    // neutral.
    return FaceCoverageAt(x, y) * (shade < 0 ? kShadowShare * shade : shade);
}

template <typename ShadeAt>
Template Render(ShadeAt shadeAt) {
    Template pixels;
    for (int y = 0; y < kLightTemplateSize.height; ++y) {
        for (int x = 0; x < kLightTemplateSize.width; ++x) {
            // Pixels are appended row by row. Clamping comes before the cast, which would
            // otherwise wrap values outside 0 to 255.
            pixels.push_back(static_cast<uint8_t>(std::clamp(std::lround(kNeutralLight + shadeAt(x, y)), 0L, 255L)));
        }
    }
    return pixels;
}

// The order is the order in the file: the round face lit from -50 to 50 degrees, the oval face
// likewise, then the nose highlight. WriteBlob stores no name or index, so changing the order
// changes what each position holds.
std::vector<Template> RenderTemplates() {
    std::vector<Template> templates;
    for (const FaceRelief& relief : {kRoundFace, kOvalFace}) {
        for (const double azimuth : kAzimuths) {
            templates.push_back(Render([&](int x, int y) { return Shade(relief, LightFrom(azimuth), x, y); }));
        }
    }
    // The power makes the highlight narrower than the nose.
    templates.push_back(Render([](int x, int y) { return kNoseHighlight * std::pow(NoseRidgeAt(x, y), 1.5); }));
    return templates;
}

void WriteBlob(std::ofstream& file, const Template& pixels) {
    const LightTemplate head{kLightTemplateSize.width, kLightTemplateSize.height, false, true};
    // The header and the pixels are compressed as one record, so the header can be read only after
    // decoding.
    std::vector<uint8_t> record(sizeof head + pixels.size());
    std::memcpy(record.data(), &head, sizeof head);
    std::ranges::copy(pixels, record.begin() + sizeof head);

    const std::vector<uint8_t> stream = EncodeLzw(record);
    // Counts the compressed bytes alone, without this blob header. It lets a reader step from one
    // template to the next.
    const LightTemplateBlob blob{.length = static_cast<uint32_t>(stream.size())};
    file.write(reinterpret_cast<const char*>(&blob), sizeof blob);
    file.write(reinterpret_cast<const char*>(stream.data()), std::ssize(stream));
}

photo::Picture ContactSheet(const std::vector<Template>& templates) {
    std::vector<photo::Picture> pictures;
    for (const Template& pixels : templates) {
        // The reference is used only within this pass, since the next emplace_back may move the
        // pictures.
        photo::Picture& picture = pictures.emplace_back(kLightTemplateSize.width, kLightTemplateSize.height);
        std::ranges::transform(pixels, picture.pixels.begin(), [](uint8_t grey) {
            return photo::Color{grey, grey, grey};
        });
    }
    return photo::Tile(pictures, std::size(kAzimuths));
}

}  // namespace
}  // namespace zel::cpudraw

int main(int argc, char** argv) try {
    using namespace zel::cpudraw;
    if (argc != 2 && argc != 3) {
        throw std::runtime_error(
            "usage: light_templates src/cpudraw/effects/spotlight/light_templates.bin [sheet.png]");
    }
    // Rendering comes before the file is opened, because opening it empties it; an exception while
    // rendering leaves the old templates in place.
    const std::vector<Template> templates = RenderTemplates();
    std::ofstream file(argv[1], std::ios::binary);
    for (const Template& pixels : templates) WriteBlob(file, pixels);
    // Stream errors persist, so this one check covers a failed opening, any failed write and the
    // final flush. The optional sheet is saved only after it passes.
    if (!file.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    if (argc == 3) photo::Save(ContactSheet(templates), argv[2]);
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "light_templates: %s\n", error.what());
    return 1;
}
