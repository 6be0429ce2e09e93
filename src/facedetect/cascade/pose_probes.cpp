#include "facedetect/cascade/pose_probes.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace zel::facedetect {
namespace {

// Columns [left, right) and rows [top, bottom) in window units.
struct Box {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

// A weighted sum of boxes.
struct Probe {
    std::array<Box, 4> boxes;
    std::array<int32_t, 4> weights;
};

constexpr Probe Difference(Box plus, Box minus) {
    return {{plus, minus}, {1, -1}};
}

// Three equal boxes that begin with `first`: the outer ones against twice the middle one.
constexpr Probe Triple(Box first, int32_t stepX, int32_t stepY) {
    const auto moved = [&](int32_t steps) {
        return Box{first.left + steps * stepX, first.right + steps * stepX, first.top + steps * stepY,
                   first.bottom + steps * stepY};
    };
    return {{first, moved(1), moved(2)}, {1, -2, 1}};
}
constexpr Probe Across(Box first) {
    return Triple(first, first.right - first.left, 0);
}
constexpr Probe Down(Box first) {
    return Triple(first, 0, first.bottom - first.top);
}

// The four quadrants that meet at (x, y); `sign` is the weight of the top-left one.
constexpr Probe Checker(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sign = 1) {
    return {{Box{x - width, x, y - height, y}, Box{x, x + width, y - height, y}, Box{x - width, x, y, y + height},
             Box{x, x + width, y, y + height}},
            {sign, -sign, -sign, sign}};
}

// Unless `gate` is negative, the roll changes when `lean` and `side` agree in sign and `otherSide` has the opposite.
struct RollProbe {
    WindowPart part;
    int32_t baseRoll;
    Probe gate;
    Probe lean;
    Probe side;
    Probe otherSide;
    int32_t rollIfPositive;
    int32_t rollIfNegative;
};

using enum WindowPart;

// clang-format off
constexpr RollProbe kRollProbes[] = {
    {kWhole, 0, Across({5, 9, 2, 6}), Checker(11, 4, 8, 4),
     Difference({16, 17, 7, 11}, {16, 17, 11, 15}), Difference({5, 6, 7, 11}, {5, 6, 11, 15}), -30, 30},
    {kWhole, 90, Down({16, 20, 5, 9}), Checker(18, 11, 4, 8),
     Difference({7, 11, 16, 17}, {11, 15, 16, 17}), Difference({7, 11, 5, 6}, {11, 15, 5, 6}), 120, 60},
    {kWhole, 180, Across({5, 9, 16, 20}), Checker(11, 18, 8, 4),
     Difference({16, 17, 7, 11}, {16, 17, 11, 15}), Difference({5, 6, 7, 11}, {5, 6, 11, 15}), 150, -150},
    {kWhole, -90, Down({2, 6, 5, 9}), Checker(4, 11, 4, 8),
     Difference({7, 11, 16, 17}, {11, 15, 16, 17}), Difference({7, 11, 5, 6}, {11, 15, 5, 6}), -60, -120},

    {kLeftHalf, 0, Difference({3, 7, 4, 8}, {3, 7, 8, 12}), Down({0, 8, 3, 7}),
     Difference({4, 6, 1, 5}, {4, 6, 5, 9}), Difference({5, 6, 7, 11}, {5, 6, 11, 15}), -30, 30},
    {kLeftHalf, 180, Difference({3, 7, 14, 18}, {3, 7, 10, 14}), Down({0, 8, 7, 11}),
     Difference({4, 6, 17, 21}, {4, 6, 13, 17}), Difference({5, 6, 11, 15}, {5, 6, 7, 11}), -150, 150},
    {kLeftHalf, -90, Down({2, 6, 5, 9}), Checker(4, 11, 4, 8),
     Difference({6, 10, 16, 17}, {2, 6, 16, 17}), Difference({6, 10, 5, 6}, {2, 6, 5, 6}), -60, -120},

    {kRightHalf, 0, Difference({15, 19, 4, 8}, {15, 19, 8, 12}), Down({14, 22, 3, 7}),
     Difference({16, 18, 1, 5}, {16, 18, 5, 9}), Difference({16, 17, 7, 11}, {16, 17, 11, 15}), 30, -30},
    {kRightHalf, 90, Down({16, 20, 5, 9}), Checker(18, 11, 4, 8),
     Difference({12, 16, 5, 6}, {16, 20, 5, 6}), Difference({12, 16, 16, 17}, {16, 20, 16, 17}), 120, 60},
    {kRightHalf, 180, Difference({15, 19, 14, 18}, {15, 19, 10, 14}), Down({14, 22, 7, 11}),
     Difference({16, 18, 17, 21}, {16, 18, 13, 17}), Difference({16, 17, 11, 15}, {16, 17, 7, 11}), 150, -150},

    {kTopHalf, 0, Across({5, 9, 2, 6}), Checker(11, 4, 8, 4),
     Difference({5, 6, 2, 6}, {5, 6, 6, 10}), Difference({16, 17, 2, 6}, {16, 17, 6, 10}), -30, 30},
    {kTopHalf, 90, Difference({14, 18, 3, 7}, {10, 14, 3, 7}), Across({7, 11, 0, 8}),
     Difference({17, 21, 4, 6}, {13, 17, 4, 6}), Difference({11, 15, 5, 6}, {7, 11, 5, 6}), 60, 120},
    {kTopHalf, -90, Difference({4, 8, 3, 7}, {8, 12, 3, 7}), Across({3, 7, 0, 8}),
     Difference({1, 5, 4, 6}, {5, 9, 4, 6}), Difference({7, 11, 5, 6}, {11, 15, 5, 6}), -60, -120},

    {kBottomHalf, 90, Difference({14, 18, 15, 19}, {10, 14, 15, 19}), Across({7, 11, 14, 22}),
     Difference({17, 21, 16, 18}, {13, 17, 16, 18}), Difference({11, 15, 16, 17}, {7, 11, 16, 17}), 120, 60},
    {kBottomHalf, 180, Across({5, 9, 16, 20}), Checker(11, 18, 8, 4),
     Difference({16, 17, 16, 20}, {16, 17, 12, 16}), Difference({5, 6, 16, 20}, {5, 6, 12, 16}), 150, -150},
    {kBottomHalf, -90, Difference({4, 8, 15, 19}, {8, 12, 15, 19}), Across({3, 7, 14, 22}),
     Difference({1, 5, 16, 18}, {5, 9, 16, 18}), Difference({7, 11, 16, 17}, {11, 15, 16, 17}), -120, -60},
};
// clang-format on

// The probes are template arguments, so that each becomes a handful of reads at constant units.
class ProbedWindow {
public:
    ProbedWindow(const WindowContext& context, int32_t x, int32_t y)
        : integral_(context.integral), x_(x - 1), y_(y - 1), scale_(context.scale) {}

    template <Probe kProbe>
    int32_t Sum() const {
        return static_cast<int32_t>(Term<kProbe, 0>() + Term<kProbe, 1>() + Term<kProbe, 2>() + Term<kProbe, 3>());
    }

private:
    template <Probe kProbe, size_t kIndex>
    uint32_t Term() const {
        constexpr Box kBox = kProbe.boxes[kIndex];
        if constexpr (kProbe.weights[kIndex] == 0) {
            return 0;
        } else {
            return static_cast<uint32_t>(kProbe.weights[kIndex]) *
                   (Entry(kBox.right, kBox.bottom) - Entry(kBox.left, kBox.bottom) - Entry(kBox.right, kBox.top) +
                    Entry(kBox.left, kBox.top));
        }
    }

    uint32_t Entry(int32_t column, int32_t row) const {
        return integral_.Row(y_ + ((row * scale_) >> 10))[x_ + ((column * scale_) >> 10)];
    }

    Plane<const uint32_t> integral_;
    int32_t x_;
    int32_t y_;
    int32_t scale_;
};

template <RollProbe kProbe>
int32_t ProbedRoll(const ProbedWindow& window) {
    if (window.Sum<kProbe.gate>() < 0) return kProbe.baseRoll;
    const int32_t lean = window.Sum<kProbe.lean>();
    const int32_t side = window.Sum<kProbe.side>();
    const int32_t otherSide = window.Sum<kProbe.otherSide>();
    if (lean > 0 && side > 0 && otherSide < 0) return kProbe.rollIfPositive;
    if (lean < 0 && side < 0 && otherSide > 0) return kProbe.rollIfNegative;
    return kProbe.baseRoll;
}

template <size_t kIndex = 0>
int32_t RunRollProbe(const ProbedWindow& window, WindowPart part, int32_t roll) {
    if constexpr (kIndex == std::size(kRollProbes)) {
        return roll;
    } else {
        constexpr RollProbe kProbe = kRollProbes[kIndex];
        if (part == kProbe.part && roll == kProbe.baseRoll) return ProbedRoll<kProbe>(window);
        return RunRollProbe<kIndex + 1>(window, part, roll);
    }
}

// On a half-turned head the near eye and the mouth darken opposite quadrants.
bool HalfTurnedLeft(const ProbedWindow& window, int32_t roll) {
    if (roll == 0 || roll == 180) return window.Sum<Checker(11, 11, 4, 8)>() >= 0;
    if (roll == 90 || roll == -90) return window.Sum<Checker(11, 11, 8, 4, -1)>() >= 0;
    return true;
}

// Along the top of a profile the forehead is brighter than the hair behind it.
bool ProfileLooksLeft(const ProbedWindow& window, int32_t roll) {
    switch (roll) {
        case 0:
            return window.Sum<Difference({3, 11, 0, 1}, {11, 19, 0, 1})>() > 0;
        case 180:
            return window.Sum<Difference({11, 19, 21, 22}, {3, 11, 21, 22})>() > 0;
        case -90:
            return window.Sum<Difference({0, 1, 11, 19}, {0, 1, 3, 11})>() > 0;
        case 90:
            return window.Sum<Difference({21, 22, 3, 11}, {21, 22, 11, 19})>() > 0;
        default:
            return false;
    }
}

}  // namespace

int32_t ProbeRoll(const WindowContext& context, int32_t x, int32_t y, WindowPart part) {
    return RunRollProbe(ProbedWindow(context, x, y), part, context.roll);
}

int32_t ProbeYaw(const WindowContext& context, int32_t x, int32_t y) {
    const ProbedWindow window(context, x, y);
    switch (std::abs(context.yaw)) {
        case 45:
            return HalfTurnedLeft(window, context.roll) ? 45 : -45;
        case 90:
            return ProfileLooksLeft(window, context.roll) ? 90 : -90;
        default:
            return context.yaw;
    }
}

}  // namespace zel::facedetect
