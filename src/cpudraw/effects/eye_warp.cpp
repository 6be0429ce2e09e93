#include "cpudraw/effects/eye_warp.h"

#include <algorithm>
#include <cstdlib>

#include "common/fixed_point.h"
#include "cpudraw/effects/enlargement_tables.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

// Positions are in Q12.
constexpr int kBits = 12;
constexpr int32_t kOne = 1 << kBits;

constexpr int32_t kLargestDiscRadius = 0x7FFE;

// The square of a larger arc does not fit in 64 bits. Only huge discs at levels that move nothing come to it.
constexpr int64_t kLargestArcRadius = 3'000'000'000;

int32_t DiscRadius(const EnlargeCircle& circle, int32_t level) {
    const int64_t diameter = int64_t{DiscSizeFactor(level)} * circle.quarterRadius / kDiscSizeUnit;
    return static_cast<int32_t>(std::clamp<int64_t>(RoundShift(diameter, 1) + 1, 2, kLargestDiscRadius)) & ~1;
}

// Of the disc's row that lies `row` from its centre.
int32_t HalfChord(int32_t radius, int32_t row) {
    return static_cast<int32_t>(IntSqrt(radius * radius - row * row));
}

// From the disc's centre to the source of the pixel at `offset`, whose coordinates are not negative.
Point SourceOffset(const EnlargementArc& arc, int64_t radius, Point offset) {
    const int64_t distance = IntSqrt(SquaredDistance(offset, {}) << (2 * kBits));
    const int64_t arcRadius = radius * arc.radius;
    const int64_t alongOutput = distance - radius * arc.centreOutput;
    const int64_t belowCentre = IntSqrt(std::max<int64_t>(arcRadius * arcRadius - alongOutput * alongOutput, 0));
    const auto sourceDistance = static_cast<int32_t>(std::min(radius * arc.centreSource - belowCentre, distance));

    if (offset.x == 0 || offset.y == 0) return {offset.x == 0 ? 0 : sourceDistance, offset.y == 0 ? 0 : sourceDistance};
    const auto scale = static_cast<int32_t>(int64_t{sourceDistance} * kOne / distance);
    return {offset.x * scale, offset.y * scale};
}

// The source offsets of one quadrant; the others mirror it.
Result<OwnedPlane<Point>> MapQuadrant(Allocator& allocator, const EnlargementArc& arc, int32_t radius) {
    ZEL_TRY_ASSIGN(auto quadrant, OwnedPlane<Point>::Create(allocator, {radius + 1, radius}));
    for (int32_t y = 0; y < radius; ++y) {
        Point* row = quadrant.view().Row(y);
        for (int32_t x = HalfChord(radius, y); x >= 0; --x) row[x] = SourceOffset(arc, radius, {x, y});
    }
    return quadrant;
}

// In eighths of a pixel, with halves rounded away from `from`.
int32_t Interpolate(int32_t from, int32_t to, int32_t position) {
    const int32_t scaled = (to - from) * ((position >> (kBits - 3)) & 7);
    return from + RoundShiftAway(scaled, 3);
}

// `position` is in luma pixels. Chroma is interpolated with the luma's fractions.
uint8_t SampleBilinear(Channel<const uint8_t> channel, Point shift, Point position) {
    const int32_t left = position.x >> (kBits + shift.x);
    const int32_t top = position.y >> (kBits + shift.y);
    const int32_t right = std::min(left + 1, channel.width - 1);
    const auto inRow = [&](int32_t y) { return Interpolate(channel.At(left, y), channel.At(right, y), position.x); };
    return static_cast<uint8_t>(Interpolate(inRow(top), inRow(std::min(top + 1, channel.height - 1)), position.y));
}

// The square about a disc, in the image and as it was before.
struct DiscWarp {
    ZelImageFormat format;
    YuvChannels square;
    YuvChannels original;
    int32_t radius;
    Plane<const Point> quadrant;

    void WarpPixel(Point pixel, Point source) const {
        square.y.At(pixel.x, pixel.y) = SampleBilinear(original.y, {}, source);

        // In a packed image a pixel owns one of its pair's two chroma bytes.
        const bool packed = format == ZEL_IMG_YUYV;
        const Point shift{ChromaShiftX(format), ChromaShiftY(format)};
        const Point sample{pixel.x >> shift.x, pixel.y >> shift.y};
        if (!packed || pixel.x % 2 == 0) square.u.At(sample.x, sample.y) = SampleBilinear(original.u, shift, source);
        if (!packed || pixel.x % 2 == 1) square.v.At(sample.x, sample.y) = SampleBilinear(original.v, shift, source);
    }

    void WarpRow(int32_t y) const {
        const Point centre{radius, radius};
        const int32_t reach = HalfChord(radius, y);
        for (int32_t x = -reach; x <= reach; ++x) {
            if (x == 0 && y == 0) continue;
            const Point offset = quadrant.At(std::abs(x), std::abs(y));
            WarpPixel(centre + Point{x, y},
                      {radius * kOne + (x < 0 ? -offset.x : offset.x), radius * kOne + (y < 0 ? -offset.y : offset.y)});
        }
    }

    // From the rim inwards: where pixels share their chroma, the last of them sets it.
    void Run() const {
        for (int32_t y = radius - 1; y > 0; --y) {
            WarpRow(-y);
            WarpRow(y);
        }
        WarpRow(0);
    }
};

bool IsLevel(int32_t level) {
    return level >= 1 && level <= kHighestEnlargementLevel;
}

ZelStatus WarpDisc(Allocator& allocator, const ZelImage& image, const EnlargeCircle& circle, int32_t level) {
    const EnlargementArc arc = EnlargementArcOf(level);
    const int32_t radius = DiscRadius(circle, level);
    const Point centre{(circle.centre.x + 1) & ~3, circle.centre.y & ~1};
    const Rect square = Rect::At(centre, {2, 2}).GrownBy(radius, radius);
    if (!LiesInside(square, SizeOf(image)) || int64_t{radius} * arc.radius > kLargestArcRadius) {
        return ZEL_NO_CORRECTION;
    }

    ZEL_TRY_ASSIGN(const OwnedImage original, CopyImageRoi(allocator, square, image));
    ZEL_TRY_ASSIGN(const auto quadrant, MapQuadrant(allocator, arc, radius));
    DiscWarp{image.format, ChannelsOf(CropImage(image, square)), ChannelsOf(original.view()), radius, quadrant.view()}
        .Run();
    return ZEL_OK;
}

}  // namespace

ZelStatus WarpEyeCircle(Allocator& allocator, const ZelImage& image, const EnlargeCircle& circle, int32_t level) {
    if (!IsLevel(level)) return ZEL_NO_CORRECTION;
    if (PlaneCountOf(image.format) == 1 || BytesPerPixel(image.format) == 0) return ZEL_NOT_SUPPORTED;
    return WarpDisc(allocator, image, circle, level);
}

ZelStatus WarpEyeCirclePacked(Allocator& allocator, const ZelImage& image, const EnlargeCircle& circle, int32_t level) {
    if (image.format != ZEL_IMG_YUYV) return ZEL_INVALID_ARG;
    return IsLevel(level) ? WarpDisc(allocator, image, circle, level) : ZEL_NO_CORRECTION;
}

}  // namespace zel::cpudraw
