#include "facedetect/cascade/window_screen.h"

#include <algorithm>
#include <array>

#include "common/trigonometry.h"
#include "facedetect/cascade/model_choice.h"
#include "facedetect/cascade/pose_probes.h"
#include "facedetect/image/resample.h"

namespace zel::facedetect {
namespace {

// A mask has a bit for the frontal model of each angle bin, and then one for each turned pose, whichever its side.
constexpr int32_t kRightAngles[] = {0, 90, 180, -90};
constexpr int32_t kTurnedYaws[] = {45, 90};
constexpr int32_t kProbedTurn = 30;

constexpr PoseMask FrontalBit(int32_t roll) {
    return PoseMask{1} << AngleBin(WrapDegrees(roll));
}

constexpr PoseMask TurnedBit(int32_t roll, int32_t yaw) {
    const int32_t quarterTurns = (roll + 360) / 90 % 4;
    return PoseMask{1} << (kAngleBinCount + (yaw == 90 || yaw == -90 ? 4 : 0) + quarterTurns);
}

using WindowList = std::array<SiftedWindow, kScreenCapacity>;

// Uses up `windows`, and sets `bit` for those that are left.
void Screen(const WindowContext& context, ModelChoice choice, std::span<SiftedWindow> windows, PoseMask bit,
            std::span<PoseMask> passed) {
    const Cascade cascade = context.models.Find(choice.id);
    const FdEvalContext evaluation = MakeEvalContext(context, 0, 0, kNoNorm, choice.group, cascade.luts());
    for (const SiftedWindow& window : CascadeSift(evaluation, cascade, windows)) passed[window.index] |= bit;
}

}  // namespace

PoseMask PoseMaskOf(int32_t roll, int32_t yaw) {
    if (yaw != 0) return IsRightAngle(roll) ? TurnedBit(roll, yaw) : 0;
    if (!IsRightAngle(roll)) return FrontalBit(roll);
    return FrontalBit(roll - kProbedTurn) | FrontalBit(roll) | FrontalBit(roll + kProbedTurn);
}

void ScreenWindows(WindowContext context, std::span<const Point> corners, PoseMask wanted, std::span<PoseMask> passed) {
    const int32_t side = context.windowPixels();
    WindowList usable;
    size_t count = 0;
    for (uint16_t i = 0; i < corners.size(); ++i) {
        passed[i] = 0;
        const int32_t norm = VarianceNorm(context, Rect::At(corners[i], {side, side}));
        usable[count] = {static_cast<int32_t>(corners[i].y * context.integral.stride + corners[i].x), norm, 0, i, 0};
        count += norm != kNoNorm;
    }

    WindowList windows;
    for (size_t bin = 0; bin < kModelsByAngleBin.size(); ++bin) {
        const PoseMask bit = PoseMask{1} << bin;
        if (!(wanted & bit) || !kModelsByAngleBin[bin].frontal.exists()) continue;
        context.roll = WrapDegrees(static_cast<int32_t>(bin) * 360 / kAngleBinCount);
        std::copy_n(usable.begin(), count, windows.begin());
        Screen(context, kModelsByAngleBin[bin].frontal, std::span(windows).first(count), bit, passed);
    }

    for (const int32_t yaw : kTurnedYaws) {
        for (const int32_t roll : kRightAngles) {
            const PoseMask bit = TurnedBit(roll, yaw);
            if (!(wanted & bit)) continue;
            context.roll = roll;
            context.yaw = yaw;
            // Heads turned to the left gather at the front of the list, the others at its back.
            size_t leftCount = 0;
            for (size_t i = 0; i < count; ++i) {
                const Point corner = corners[usable[i].index];
                windows[leftCount] = windows[count - 1 - (i - leftCount)] = usable[i];
                leftCount += ProbeYaw(context, corner.x, corner.y) > 0;
            }
            const ModelsOfRoll& models = kModelsByAngleBin[static_cast<size_t>(AngleBin(roll))];
            Screen(context, models.ForYaw(yaw), std::span(windows).first(leftCount), bit, passed);
            Screen(context, models.ForYaw(-yaw), std::span(windows).first(count).subspan(leftCount), bit, passed);
        }
    }
}

}  // namespace zel::facedetect
