#include "facedetect/search/scan_steps.h"

#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

// The density acts in stages: first on the fine step, then on the base step, last on the centre crop.
constexpr int32_t kFineStageEnd = 40;
constexpr int32_t kBaseStageEnd = 80;
constexpr int32_t kCropStageEnd = 90;

constexpr int32_t kCoarsestFactor = 1536;  // Q10.
constexpr int32_t kStepPerSide = 97;

// Goes from `from` to `to` as `position` goes from `start` to `end`, and stays there beyond them.
int32_t Ramp(int32_t position, int32_t start, int32_t end, int32_t from, int32_t to) {
    return from + (to - from) * (std::clamp(position, start, end) - start) / (end - start);
}

}  // namespace

int32_t ScanSteps::Coarse(bool skinGuided) const {
    const int32_t sparseness = -searchDensity;
    const int32_t start = skinGuided ? kFineStageEnd : 0;
    if (sparseness <= start) return scanStep;
    return Ramp(sparseness, start, kBaseStageEnd, scanStepBase, MulQ10(scanStepBase, kCoarsestFactor));
}

int32_t ScanSteps::Fine() const {
    const int32_t sparseness = -searchDensity;
    return sparseness > kFineStageEnd ? Coarse(true) : Ramp(sparseness, 0, kFineStageEnd, scanStepFine, scanStepBase);
}

ScanSteps ChooseScanSteps(bool video, Size workSize, int32_t searchDensity) {
    int32_t base = video ? 7 : 5;
    int32_t fine = video ? 4 : 1;
    if (workSize.longerSide() < kSmallImageSide) {
        const int32_t factor = workSize.longerSide() * kOneQ10 / kSmallImageSide;
        base = std::max(MulQ10(base, factor), 2);
        fine = std::max(MulQ10(fine, factor), 2);
    }
    base = Ramp(searchDensity, kFineStageEnd, kBaseStageEnd, base, 1);
    return {
        .searchDensity = searchDensity,
        .scanStepBase = base,
        .scanStepFine = Ramp(searchDensity, 0, kFineStageEnd, fine, 1),
        .scanStep = base,
        .trackStep = std::min(base, 2),
        .centreCropPct = Ramp(searchDensity, kBaseStageEnd, kCropStageEnd, 85, 100),
    };
}

int32_t NaturalStep(int32_t windowPixels) {
    return std::max(MulQ10(windowPixels, kStepPerSide), 2);
}

int32_t UnitStep(int32_t scale) {
    return std::max(RoundShift(scale, 10), 1);
}

}  // namespace zel::facedetect
