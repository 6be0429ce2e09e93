// POSIT: a rigid head is matched to the points as a scaled orthographic view, which is then corrected for perspective
// until it settles (DeMenthon and Davis, 1995).
#include "landmarks/head_pose.h"

#include <cmath>
#include <optional>

#include "common/trigonometry.h"
#include "landmarks/angles.h"

namespace zel::landmarks {
namespace {

struct Vector {
    double x = 0, y = 0, z = 0;

    friend Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector operator*(Vector a, double factor) { return {a.x * factor, a.y * factor, a.z * factor}; }
};

double Dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct HeadPoint {
    int landmark;
    Vector position;       // From the head's first point.
    Vector pseudoInverse;  // This point's column of the pseudo-inverse of all positions, times 2^30.
};

constexpr std::array<HeadPoint, 15> kHead = {{
    {kLeftBrowOuter, {0, 0, 0}, {0, 0, 0}},
    {kLeftBrowInner, {40598, -6418, -30105}, {-244, -3552, -7555}},
    {kRightBrowInner, {75523, -5993, -30255}, {1110, -3805, -5380}},
    {kRightBrowOuter, {116566, -2998, -1865}, {4468, -1354, 6437}},
    {kNoseRoot, {59057, 12995, -31908}, {211, -2138, -5254}},
    {kNoseTip, {59219, 44859, -54298}, {-1435, -1297, -9511}},
    {kNoseBaseLeft, {46165, 57865, -31342}, {-613, 1988, -1913}},
    {kNoseBase, {57812, 58020, -40918}, {-758, 1063, -4201}},
    {kNoseBaseRight, {71209, 57474, -32053}, {325, 1692, -606}},
    {kLeftEyeOuter, {14024, 14729, -8110}, {-75, 476, -387}},
    {kLeftEyeInner, {38277, 15587, -14634}, {459, -217, -858}},
    {kRightEyeInner, {76932, 16221, -12810}, {2080, -306, 2194}},
    {kRightEyeOuter, {101904, 14806, -9191}, {3295, -309, 4776}},
    {kMouthLeft, {32331, 83380, -20528}, {-680, 5314, 2900}},
    {kMouthRight, {83637, 82672, -20760}, {1318, 4825, 5973}},
}};

// In the numbering of the reduced set.
constexpr std::array<HeadPoint, 13> kReducedHead = {{
    {1, {0, 0, 0}, {0, 0, 0}},
    {0, {43017, -269, -30105}, {-1105, -5068, -17074}},
    {3, {72449, -453, -30255}, {170, -5090, -14287}},
    {5, {115466, -721, -1865}, {4876, -302, 10029}},
    {7, {13669, 13499, -8110}, {-198, -170, -2106}},
    {6, {38588, 15608, -14634}, {248, -1068, -3892}},
    {9, {77077, 15367, -12810}, {2116, -757, 1182}},
    {10, {101967, 12948, -9191}, {3565, -343, 5808}},
    {12, {32220, 83572, -20528}, {-572, 3911, 2757}},
    {13, {50276, 74402, -31342}, {-861, 1295, -4647}},
    {14, {66124, 74303, -32053}, {-237, 1177, -3592}},
    {15, {84293, 83246, -20760}, {1688, 3878, 7711}},
    {16, {59488, 99250, -35798}, {-883, 2735, -2697}},
}};

// The camera's axes as the head sees them.
struct Orientation {
    Vector right, down, forward;
};

std::optional<Orientation> Posit(std::span<const HeadPoint> head, const Shape& points, Size imageSize) {
    constexpr int kMaxRounds = 20;
    constexpr double kSettled = 1;  // Pixels that all corrections together may still change by.
    const double focalLength = -imageSize.width / 2.0 * 1024 / 54;
    const auto inView = [&](const HeadPoint& point) {
        const Point position = points[point.landmark];
        return Vector{1.0 * position.x / kPixel - imageSize.width / 2.0,
                      1.0 * position.y / kPixel - imageSize.height / 2.0};
    };

    std::array<Vector, kHead.size()> offsets{};
    Vector recession;  // Times a position: how much further away it is than the first point, as a fraction.
    for (int round = 0; round < kMaxRounds; ++round) {
        Vector right, down;
        double change = 0;
        for (size_t i = 0; i < head.size(); ++i) {
            const Vector offset = inView(head[i]) * (1 + Dot(recession, head[i].position)) + inView(head[0]) * -1;
            change += std::abs(offset.x - offsets[i].x) + std::abs(offset.y - offsets[i].y);
            offsets[i] = offset;
            right = right + head[i].pseudoInverse * offset.x;
            down = down + head[i].pseudoInverse * offset.y;
        }
        const double rightLength = std::max(std::sqrt(Dot(right, right)), 1.0);
        const double downLength = std::max(std::sqrt(Dot(down, down)), 1.0);
        right = right * (1 / rightLength);
        down = down * (1 / downLength);
        const Vector forward = Cross(right, down);
        if (round > 0 && change < kSettled) return Orientation{right, down, forward};
        recession = forward * ((rightLength + downLength) / 2 / (1 << 30) / focalLength);
    }
    return std::nullopt;
}

}  // namespace

void FfdEstimatePose(FfdWorkState& work, Size imageSize) {
    const auto head = work.pose == PoseClass::kReduced ? kReducedHead : std::span<const HeadPoint>(kHead);
    const auto [right, down, forward] = Posit(head, work.points, imageSize).value_or(Orientation{});
    const auto degrees = [](double y, double x) { return FfdAtan2(y, x) >> kAngleBits; };
    if (!IsProfile(work.pose)) {
        work.yaw = WrapDegrees(degrees(-forward.x, std::sqrt(forward.y * forward.y + forward.z * forward.z)));
    }
    work.pitch = WrapDegrees(-degrees(forward.y, forward.z));
    work.roll = WrapDegrees(degrees(down.x, right.x)) * kDegree;
}

}  // namespace zel::landmarks
