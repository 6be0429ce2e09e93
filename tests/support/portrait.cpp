/*
 * Turns, scales and shifts a photographed face about the tip of its nose, with places held as
 * complex numbers. Draw takes each output pixel back to the photograph, while Map takes a
 * photograph's place forward by the inverse of that step, so the mapped landmarks fall on the
 * drawn features. AnalysedFace maps the landmark table and derives the rectangles from it, and
 * Face repeats its result in the public structure.
 */
#include "support/portrait.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "common/trigonometry.h"
#include "support/photographs.h"

namespace zel::test {
namespace {

using Place = std::complex<double>;

// clang-format off
constexpr Place kLandmarks[kFacePointCount] = {
    {212.7, 92.0},  {205.7, 90.4},  {197.4, 89.1},  {190.1, 90.4},  {197.4, 87.2},  {206.1, 88.6},
    {238.1, 93.3},  {246.5, 91.2},  {255.4, 91.2},  {262.7, 95.9},  {255.2, 93.3},  {246.5, 93.1},
    {211.5, 102.9}, {206.3, 104.1}, {198.9, 103.4}, {193.2, 100.1}, {198.9, 97.7},  {206.3, 98.3},
    {236.6, 104.6}, {242.3, 100.8}, {250.7, 100.4}, {257.5, 103.9}, {251.0, 106.0}, {242.8, 106.0},
    {224.2, 101.8}, {223.8, 113.6}, {223.0, 127.2}, {234.3, 130.9}, {230.5, 130.9}, {222.6, 134.0},
    {215.9, 130.4}, {212.3, 129.0}, {202.3, 138.7}, {209.4, 138.7}, {217.8, 139.0}, {222.6, 139.8},
    {227.4, 139.5}, {236.6, 139.9}, {244.4, 140.5}, {236.6, 149.7}, {229.2, 154.4}, {221.9, 155.4},
    {215.1, 153.6}, {208.3, 147.6}, {209.6, 141.0}, {222.1, 149.3}, {236.4, 142.4}, {270.2, 106.9},
    {269.3, 119.9}, {267.4, 132.5}, {265.0, 145.5}, {259.0, 157.5}, {249.6, 168.0}, {237.6, 175.0},
    {223.0, 177.7}, {208.9, 174.3}, {197.4, 166.9}, {188.3, 156.5}, {183.1, 143.4}, {181.5, 129.8},
    {181.2, 116.3}, {181.4, 102.7}, {215.1, 118.3}, {213.4, 122.0}, {211.0, 126.2}, {232.4, 119.4},
    {234.3, 123.1}, {236.4, 127.8}, {222.5, 143.2}, {236.0, 146.0}, {209.4, 145.0},
};
// clang-format on

constexpr int kOwnRoll = 3;

// Multiplying by this factor scales and turns at once. As y points down, a positive angle is
// clockwise: scale 4 and roll 90 take the offset (1, 0) to (0, 4).
Place Turn(const Portrait& portrait) {
    return std::polar(portrait.scale, portrait.roll * std::numbers::pi / 180);
}

Place NoseTip(const Portrait& portrait) {
    const Point tip = Rect::Of(portrait.size).centre() + portrait.shift;
    return {1.0 * tip.x, 1.0 * tip.y};
}

ZelRect ToZelRect(const Rect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace

photo::Picture Portrait::Draw() const {
    // Going backwards gives each output pixel a sample, so enlarging leaves no holes. At scale 4
    // without roll, four pixels to the right are one in the photograph.
    const Place back = 1.0 / Turn(*this);
    const Place tip = NoseTip(*this);
    photo::Picture picture(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const Place source = (Place(x, y) - tip) * back + kLandmarks[kNoseTip];
            picture.At(x, y) = photo::Sample(Astronaut(), source.real(), source.imag());
        }
    }
    return picture;
}

Point Portrait::Map(double x, double y) const {
    // Has to stay the exact inverse of the step in Draw, or the landmarks drift off the picture.
    // Rounding moves a place by at most half a pixel on each axis.
    const Place place = (Place(x, y) - kLandmarks[kNoseTip]) * Turn(*this) + NoseTip(*this);
    return {static_cast<int32_t>(std::lround(place.real())), static_cast<int32_t>(std::lround(place.imag()))};
}

CorrectionFace Portrait::AnalysedFace(uint32_t id) const {
    // Her head is already tilted in the photograph, so a portrait with roll 30 reports 33.
    CorrectionFace face = {.id = id, .roll = WrapDegrees(roll + kOwnRoll), .category = ZEL_CATEGORY_WOMAN};
    for (int i = 0; i < kFacePointCount; ++i) face.points[i] = Map(kLandmarks[i].real(), kLandmarks[i].imag());
    // The boxes are taken from the mapped points, so they stay upright under any roll and must
    // follow the loop.
    face.rect = BoundingBox(face.points);
    face.eyes = {BoundingBox(kLeftEye.In(face.points)), BoundingBox(kRightEye.In(face.points))};
    return face;
}

ZelFace Portrait::Face(int32_t id) const {
    const CorrectionFace analysed = AnalysedFace();
    ZelFace face = {.id = id,
                    .rect = ToZelRect(analysed.rect),
                    .eyes = {ToZelRect(analysed.eyes[0]), ToZelRect(analysed.eyes[1])},
                    .roll = analysed.roll,
                    .category = analysed.category};
    for (int i = 0; i < kFacePointCount; ++i) face.points[i] = {analysed.points[i].x, analysed.points[i].y};
    return face;
}

}  // namespace zel::test
