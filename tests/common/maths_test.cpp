/*
 * Pins exact results of the integer square root, the fixed-point conversions, the sine tables,
 * distance with angle, and landmark boxes, mostly at rounding steps and range ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/face_points.h"
#include "common/fixed_point.h"
#include "common/trigonometry.h"

namespace zel {
namespace {

TEST(FixedPoint, IntSqrtIsTheFloorOnBothSidesOfASquare) {
    // 94906267 squared is just above 2^53, where a double no longer holds each integer, and
    // 4294967295 squared is the largest square that fits in 64 bits.
    for (const uint64_t root : {1ull, 4ull, 255ull, 65536ull, 94906267ull, 4294967295ull}) {
        EXPECT_EQ(IntSqrt(root * root), root);
        EXPECT_EQ(IntSqrt(root * root - 1), root - 1);
    }
    EXPECT_EQ(IntSqrt(UINT64_MAX), UINT32_MAX);
}

TEST(FixedPoint, ConversionRoundsAndSaturates) {
    EXPECT_EQ(ToFixed(0.1, 10), 102);
    // 2^-11 times 1024 is 0.5, so a half rounds up to 1.
    EXPECT_EQ(ToFixed(0.00048828125f, 10), 1);
    EXPECT_EQ(ToFixed(1e30f, 10), INT32_MAX >> 1);
    EXPECT_EQ(SaturatingCast(-1e30), INT32_MIN);
    EXPECT_EQ(SaturatingCast(NAN), 0);
}

TEST(Trigonometry, TablesFollowTheSine) {
    for (int degrees = -400; degrees <= 400; ++degrees) {
        EXPECT_NEAR(SinF64(degrees), std::sin(degrees * std::numbers::pi / 180), 1e-14);
        EXPECT_NEAR(CosF64(degrees), std::cos(degrees * std::numbers::pi / 180), 1e-14);
    }
    // The cosine of 89 degrees times 65536 is 1143.76; both signs round upwards, to 1144 and
    // -1143.
    EXPECT_EQ(CosQ16(89), 1144);
    EXPECT_EQ(CosQ16(91), -1143);
    EXPECT_EQ(CosQ16(180), -65536);
}

TEST(Trigonometry, DirectionRunsClockwiseFromTheXAxis) {
    // Y grows downwards. The squares of -40000 and -30000 add up to 2500000000, more than an
    // int32_t holds.
    const struct {
        Point to;
        int distance, angle;
    } kCases[] = {{{10, 0}, 10, 0},    {{0, 10}, 10, 90},    {{-10, 0}, 10, 180},
                  {{0, -10}, 10, -90}, {{30, -40}, 50, -53}, {{-40000, -30000}, 50000, -143},
                  {{0, 0}, 0, 0}};
    for (const auto& [to, distance, angle] : kCases) {
        EXPECT_EQ(PointDistanceAngle({}, to).distance, distance);
        EXPECT_EQ(PointDistanceAngle({}, to).angle, angle);
    }
}

TEST(FacePoints, OnlyAFittedRunHasABox) {
    std::array<Point, 6> run = {{{5, 9}, {8, 3}, {}, {6, 4}, {7, 7}, {9, 5}}};
    // One point left at (0, 0) is enough to empty the box.
    EXPECT_EQ(LandmarkBox(run), Rect{});
    run[2] = {4, 6};
    // The width is 9 - 4 and the height 9 - 3, without adding one.
    EXPECT_EQ(LandmarkBox(run), (Rect{4, 3, 5, 6}));
}

}  // namespace
}  // namespace zel
