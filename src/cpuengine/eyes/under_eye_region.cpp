/*
 * Places a box below one eye, turns it with the angle of the eye line and averages the luma inside
 * it. The box comes from the eyelid landmarks or from the eye box, each with its own centre to
 * turn about. ComputeUnderEyeRegion returns the box unturned together with its four turned
 * corners; MeanLuma walks the upright box around the turned one and maps each sample back to test
 * whether it belongs.
 */
#include "cpuengine/eyes/under_eye_region.h"

#include <algorithm>
#include <cstdlib>

#include "common/face_geometry.h"
#include "cpuengine/rotation.h"

namespace zel::cpuengine {
namespace {

constexpr uint32_t kAssumedLuma = 80;  // Of a region too thin to hold a sample.
constexpr int32_t kSampleStep = 2;

struct Placement {
    Rect bounds;
    Point centre;
};

Placement PlaceByEyeBox(const Rect& box) {
    const int32_t margin = box.width >> 2;
    // An eye box at (100, 50) of 80 by 40 gives a margin of 20 and a region at (80, 70) of 120 by
    // 90. At the left border the region is shifted, not narrowed.
    const int32_t width = box.width + 2 * margin;
    return {{std::max(0, box.x - margin), box.centre().y, width, 3 * width / 4}, box.centre()};
}

// `outline` is the eye's six points: a corner, two on one lid, the other corner and two on the other lid.
Placement PlaceByLandmarks(std::span<const Point> outline, int eye) {
    const std::array lidPoints = {outline[1], outline[2], outline[4], outline[5]};
    Rect lids;
    if (std::ranges::all_of(lidPoints, IsPresent)) {
        lids = BoundingBox(lidPoints);
        ++lids.width;
        ++lids.height;
    }
    const int32_t opening = (lids.width + lids.height) / 2;
    const Point cornerToCorner = outline[3] - outline[0];
    const int32_t eyeLength = std::max(std::abs(cornerToCorner.x), std::abs(cornerToCorner.y));

    // Both regions lean outwards, away from the nose.
    const float shiftRight = (eye == 0 ? 0.0f : 0.13f) * static_cast<float>(eyeLength);
    // Lids at (100, 50) of 40 by 20 and an eye length of 60 give an opening of 30 and a region at
    // (60, 75) of 112 by 67; for the second eye it starts at 67.
    const auto left = static_cast<int32_t>(shiftRight + static_cast<float>(lids.x - 2 * eyeLength / 3));
    const auto top = static_cast<int32_t>(0.85f * static_cast<float>(opening) + static_cast<float>(lids.y));
    const auto width = static_cast<int32_t>(1.75 * opening + eyeLength);
    return {{left, top, width, 3 * width / 5}, lids.origin() + Point{opening / 2, opening / 2}};
}

// The upright box, of even size, around `bounds` turned by `rotation`.
Rect EnclosingBox(const Rect& bounds, const Rotation& rotation) {
    const int64_t cosine = std::abs(rotation.cosine);
    const int64_t sine = std::abs(rotation.sine);
    const auto width = static_cast<int32_t>(RoundShift(cosine * bounds.width + sine * bounds.height, 16));
    const auto height = static_cast<int32_t>(RoundShift(sine * bounds.width + cosine * bounds.height, 16));
    return Rect::At(rotation.Apply(bounds.centre()) - Point{width / 2, height / 2}, {width & ~1, height & ~1});
}

uint32_t MeanLuma(Channel<const uint8_t> luma, const Rect& bounds, const Rotation& rotation) {
    const Rect box = EnclosingBox(bounds, rotation);
    // A result of 0 stands for a box that is empty or leaves the image, and returning here keeps
    // the reads below inside the plane.
    if (box.empty() || !luma.bounds().Contains(box)) return 0;

    // Samples are offsets from the box's centre, so turning them back takes the opposite sine and
    // no centre; `region` is centred on the origin to match.
    Rotation turnBack = rotation;
    turnBack.centre = {};
    turnBack.sine = -rotation.sine;
    const Rect region{-(bounds.width / 2), -(bounds.height / 2), bounds.width, bounds.height};
    uint64_t sum = 0;
    uint64_t count = 0;
    for (int32_t y = 0; y < box.height; y += kSampleStep) {
        for (int32_t x = 0; x < box.width; x += kSampleStep) {
            if (!region.Contains(turnBack.Apply({x - box.width / 2, y - box.height / 2}))) continue;
            // An odd origin is rounded down, so a box at 101 is read from 100, which is still
            // inside the image.
            sum += luma.At((box.x & ~1) + x, (box.y & ~1) + y);
            ++count;
        }
    }
    return count == 0 ? kAssumedLuma : static_cast<uint32_t>(sum / count);
}

}  // namespace

EyeRegionItem ComputeUnderEyeRegion(Channel<const uint8_t> luma, const CorrectionFace& face, int eye, uint8_t level,
                                    Mode mode) {
    const std::span<const Point> outline = (eye == 0 ? kLeftEye : kRightEye).In(face.points);
    // A zero in either coordinate of the first corner counts as having no landmarks.
    const bool useLandmarks = mode == Mode::kStill && outline[0].x != 0 && outline[0].y != 0;
    const auto [bounds, centre] = useLandmarks ? PlaceByLandmarks(outline, eye) : PlaceByEyeBox(face.eyes[eye]);

    const Rotation rotation(centre, EyeLineAngle(face));
    return {
        .meanLuma = level != 0 && !bounds.empty() ? MeanLuma(luma, bounds, rotation) : 0,
        .bounds = bounds,
        .centre = centre,
        .corners = {rotation.Apply(bounds.origin()), rotation.Apply({bounds.right(), bounds.y}),
                    rotation.Apply({bounds.right(), bounds.bottom()}), rotation.Apply({bounds.x, bounds.bottom()})},
        .level = level,
        .faceId = face.id,
    };
}

}  // namespace zel::cpuengine
