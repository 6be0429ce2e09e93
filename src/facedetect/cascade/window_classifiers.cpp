#include "facedetect/cascade/window_classifiers.h"

#include <cstdlib>
#include <optional>

#include "facedetect/cascade/model_choice.h"
#include "facedetect/cascade/pose_probes.h"
#include "facedetect/image/resample.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kLeastProbedPixels = 31;
constexpr ModelsOfRoll kNoModels{};

// The integral images have no border, so an area cannot start on the region's first column or row.
bool IsInsideRegion(const WindowContext& context, Rect area) {
    const Rect& region = context.searchRect;
    return area.x > region.x && area.y > region.y && area.x <= region.x + region.width - area.width &&
           area.y <= region.y + region.height - area.height;
}

Rect WholeWindow(const WindowContext& context, int32_t x, int32_t y) {
    return {x, y, context.windowPixels(), context.windowPixels()};
}

bool HasUsableContrast(WindowContext& context, Rect area, ClassifyFlags flags) {
    if (flags & kComputeNorm) context.cachedNorm = VarianceNorm(context, area);
    return context.cachedNorm >= 0;
}

bool HasEnoughSkin(const WindowContext& context, Rect area) {
    const int32_t left = (area.x - 1) / 2;
    const int32_t top = (area.y - 1) / 2;
    const int32_t right = left + area.width / 2;
    const int32_t bottom = top + area.height / 2;
    const Plane<const uint32_t>& map = context.halfIntegral;
    const uint32_t skin = map.Row(bottom)[right] - map.Row(bottom)[left] - map.Row(top)[right] + map.Row(top)[left];
    const uint64_t blocks = static_cast<uint64_t>(right - left) * static_cast<uint64_t>(bottom - top);
    return skin >= (blocks * context.skinFraction) >> 16;
}

void ProbePose(WindowContext& context, int32_t x, int32_t y, WindowPart part, ClassifyFlags flags) {
    if ((flags & (kSecondVariant | kNoProbing)) || context.windowSize != kFaceWindowSize) return;
    if (context.yaw != 0) {
        context.yaw = ProbeYaw(context, x, y);
    } else if (IsRightAngle(context.roll) && (context.probeAllSizes || context.windowPixels() >= kLeastProbedPixels)) {
        context.roll = ProbeRoll(context, x, y, part);
    }
}

// Records the angle bin of the context's roll, and looks up its models.
const ModelsOfRoll& EnterAngleBin(WindowContext& context) {
    context.angleBin = AngleBin(context.roll);
    const auto bin = static_cast<size_t>(context.angleBin);
    return bin < kModelsByAngleBin.size() ? kModelsByAngleBin[bin] : kNoModels;
}

int32_t RunModel(const WindowContext& context, int32_t x, int32_t y, ModelChoice choice, uint32_t variant) {
    if (!choice.exists()) return kWindowUnjudged;
    const Cascade cascade = context.models.Find(choice.id, variant);
    return CascadeEvaluate(MakeEvalContext(context, x, y, context.cachedNorm, choice.group, cascade.luts()), cascade);
}

int32_t ClassifyHalfWindow(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags, WindowPart half) {
    if (context.windowSize != kFaceWindowSize || context.yaw != 0) return kWindowUnjudged;
    const Rect window = WholeWindow(context, x, y);
    const Rect area = PartOfWindow(window, half);
    // The second half of an odd window is a pixel larger than the area whose contrast counts.
    Rect reach = area;
    if (half == WindowPart::kRightHalf) reach.width = window.width - area.width;
    if (half == WindowPart::kBottomHalf) reach.height = window.height - area.height;
    if (!IsInsideRegion(context, reach)) return kWindowUnjudged;

    if ((flags & kTestSkin) && context.colourCheck && !HasEnoughSkin(context, area)) return kWindowLacksSkin;
    if (!HasUsableContrast(context, area, flags)) return kWindowBadContrast;
    ProbePose(context, x, y, half, flags);
    const ModelChoice choice = EnterAngleBin(context).halves[static_cast<size_t>(half)];
    return RunModel(context, x, y, choice, flags & kSecondVariant);
}

// The eye and verification models. `id` is empty when the caller asked for a model that does not exist.
int32_t ClassifyStrictly(WindowContext& context, int32_t x, int32_t y, std::optional<ModelId> id) {
    const Rect window = WholeWindow(context, x, y);
    if (!IsInsideRegion(context, window)) return kWindowUnjudged;
    const int32_t norm = VarianceNorm(context, window);
    if (norm == kNoNorm) return kWindowBadContrast;
    const ModelChoice choice = EnterAngleBin(context).ForYaw(context.yaw);
    if (!id) return kNoSuchEyeModel;
    if (!choice.exists()) return kWindowUnjudged;

    const Cascade cascade = context.models.Find(*id);
    FdEvalContext evaluation = MakeEvalContext(context, x, y, norm, choice.group, cascade.luts());
    evaluation.missTolerance = 0;
    return CascadeEvaluate(evaluation, cascade);
}

}  // namespace

int32_t FdClassifyWindow(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags) {
    const Rect window = WholeWindow(context, x, y);
    if (!IsInsideRegion(context, window)) return kWindowUnjudged;
    if (!HasUsableContrast(context, window, flags)) return kWindowBadContrast;
    ProbePose(context, x, y, WindowPart::kWhole, flags);
    const ModelChoice choice = EnterAngleBin(context).ForYaw(context.yaw);
    if (context.windowSize != kFaceWindowSize) return kWindowUnjudged;
    return RunModel(context, x, y, choice, flags & kSecondVariant);
}

int32_t FdClassifyLeftHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags) {
    return ClassifyHalfWindow(context, x, y, flags, WindowPart::kLeftHalf);
}

int32_t FdClassifyRightHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags) {
    return ClassifyHalfWindow(context, x, y, flags, WindowPart::kRightHalf);
}

int32_t FdClassifyTopHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags) {
    return ClassifyHalfWindow(context, x, y, flags, WindowPart::kTopHalf);
}

int32_t FdClassifyBottomHalf(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags) {
    return ClassifyHalfWindow(context, x, y, flags, WindowPart::kBottomHalf);
}

int32_t FdClassifyWindowSmall(WindowContext& context, int32_t x, int32_t y, ClassifyFlags flags, bool anchored) {
    if (flags & kComputeNorm) {
        context.cachedNorm =
            anchored ? AnchoredVarianceNorm(context) : VarianceNorm(context, WholeWindow(context, x, y));
    }
    if (context.cachedNorm < 0) return kWindowBadContrast;
    context.angleBin = AngleBin(context.roll);

    ModelChoice choice;
    if (anchored) {
        choice = {ModelId::kRejectCrop, 0};
    } else if (context.yaw == 0) {
        choice = {ModelId::kRejectFrontal, 0};
    } else if (std::abs(context.yaw) == 45) {
        choice = {ModelId::kRejectYaw45, static_cast<int8_t>(context.yaw < 0 ? 1 : 0)};
    }
    return RunModel(context, x, y, choice, 0);
}

int32_t FdClassifyEyeWindow(WindowContext& context, int32_t x, int32_t y, int32_t modelIndex) {
    std::optional<ModelId> id;
    if (modelIndex == kEyeSearchModel) id = ModelId::kEyeSearch;
    if (modelIndex == kEyeConfirmModel) id = ModelId::kEyeConfirm;
    return ClassifyStrictly(context, x, y, id);
}

int32_t FdClassifyVerifyWindow(WindowContext& context, int32_t x, int32_t y) {
    return ClassifyStrictly(context, x, y, ModelId::kVerify);
}

}  // namespace zel::facedetect
