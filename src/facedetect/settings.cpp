/*
 * Builds the detector's settings from the caller's record, field by field. CreateSettings applies
 * the record to the defaults through FdApplyParameters, then adds what only creation decides: the
 * least face size and some mode bits. FdApplyParameters changes its own copy and returns an error
 * at the first bad field, so a refused record leaves the caller's settings as they were. A field
 * is read only where the record's stated size reaches past its offset; shorter records keep the
 * earlier values.
 */
#include "facedetect/settings.h"

#include <algorithm>

#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

constexpr uint32_t kMaxParamsBytes = 8191;
constexpr uint32_t kAllParams = ~0u;

// A later mode replaces the whole word, so these bits then last only if the caller passes them as
// well.
constexpr uint32_t kModeAddedAtCreation = kFdModeVerify | kFdModeConfirmEyes | kFdModeLocateEyes | kFdModeSecondPass;
constexpr uint32_t kModeFixedOnceStarted =
    kFdModeVideo | kFdModeImageAngle | kFdModeKeepMissed | kFdModeHalfProfiles | kFdModeProfiles;
constexpr uint32_t kModeNotSupported = 1u << 12 | 1u << 27 | 1u << 29;

constexpr uint32_t kLeastHalfFace = 10;
constexpr uint32_t kGreatestHalfFace = 1 << 20;
constexpr uint32_t kMaxFramesPerScan = 10;
constexpr int32_t kPercentTo128ths = 1311;

bool Covers(const FdParams& params, size_t offset) {
    return params.size > offset;
}

bool HasBoth(uint32_t mode, FdMode first, FdMode second) {
    return (mode & first) && (mode & second);
}

bool IsSignedPercentage(int32_t value) {
    return value >= -100 && value <= 100;
}

ZelStatus ApplyMode(Settings& settings, uint32_t mode, bool started) {
    if (HasBoth(mode, kFdModeFullResolution, kFdModeQuarterResolution)) return ZEL_INVALID_ARG;
    // The whole new mode is dropped, not just the fixed bits, yet the call succeeds; the two
    // checks below are not reached.
    if (started && ((mode ^ settings.mode) & kModeFixedOnceStarted)) return ZEL_OK;
    if (HasBoth(mode, kFdModeHalfFacesAnywhere, kFdModeHalfFacesAtBorder)) return ZEL_INVALID_ARG;
    if (mode & kModeNotSupported) return ZEL_NOT_SUPPORTED;
    settings.mode = mode;
    return ZEL_OK;
}

Result<int32_t> SearchPercentage(uint32_t given) {
    if (given > 100) return ZEL_INVALID_ARG;
    return given == 0 ? 100 : static_cast<int32_t>(given);
}

}  // namespace

Result<Settings> CreateSettings(const FdParams* params) {
    ZEL_TRY_ASSIGN(Settings settings, FdApplyParameters({}, params, kAllParams, false));
    if (params && Covers(*params, offsetof(FdParams, minFaceSize))) {
        // Taken as half a face's side in image pixels: 0 is raised to 10 and gives 20 pixels, or
        // 10 working pixels at shift 1. The shift depends on the mode, which must be applied
        // first.
        const uint32_t halfFace = std::clamp(params->minFaceSize, kLeastHalfFace, kGreatestHalfFace);
        settings.minFaceSize = static_cast<int32_t>(2 * halfFace) >> settings.shift();
    }
    settings.mode |= kModeAddedAtCreation;
    return settings;
}

Result<Settings> FdApplyParameters(Settings settings, const FdParams* params, uint32_t mask, bool started) {
    if (mask == 0) return ZEL_INVALID_ARG;
    if (!params) return settings;
    if (params->size == 0 || params->size > kMaxParamsBytes) return ZEL_INVALID_ARG;
    const auto selected = [&](FdParamMask bit, size_t offset) { return (mask & bit) && Covers(*params, offset); };

    if (selected(kFdParamMode, offsetof(FdParams, mode))) ZEL_TRY(ApplyMode(settings, params->mode, started));
    if (selected(kFdParamMaxFaces, offsetof(FdParams, maxFaces))) {
        settings.maxFaces = params->maxFaces != 0 ? params->maxFaces : kNoFaceLimit;
    }
    // One mask bit selects both sides, but each has its own offset check, so a record that ends
    // between them sets only one.
    if (selected(kFdParamSearchRegion, offsetof(FdParams, searchWidth))) {
        ZEL_TRY_ASSIGN(settings.searchPercent.width, SearchPercentage(params->searchWidth));
    }
    if (selected(kFdParamSearchRegion, offsetof(FdParams, searchHeight))) {
        ZEL_TRY_ASSIGN(settings.searchPercent.height, SearchPercentage(params->searchHeight));
    }
    settings.framesPerScanGiven = Covers(*params, offsetof(FdParams, framesPerScan)) && params->framesPerScan != 0;
    if (selected(kFdParamFramesPerScan, offsetof(FdParams, framesPerScan))) {
        // 25 is cut to 10, while 0 brings back the default of 5.
        const auto given = static_cast<int32_t>(std::min(params->framesPerScan, kMaxFramesPerScan));
        settings.framesPerScanParam = given != 0 ? given : Settings{}.framesPerScanParam;
    }
    if (selected(kFdParamMissTolerance, offsetof(FdParams, missTolerance))) {
        const int32_t tolerance = params->missTolerance;
        if (!IsSignedPercentage(tolerance)) return ZEL_INVALID_ARG;
        // 50 percent becomes 64 of 128; negative values stay percentages.
        settings.missTolerance = tolerance > 0 ? MulQ10(tolerance, kPercentTo128ths) : tolerance;
    }
    if (selected(kFdParamSearchDensity, offsetof(FdParams, searchDensity))) {
        if (!IsSignedPercentage(params->searchDensity)) return ZEL_INVALID_ARG;
        settings.searchDensity = params->searchDensity;
    }
    // Neither distance value is checked here: a zero in either makes EstimateDistances report no
    // distance.
    if (selected(kFdParamDistanceFactor, offsetof(FdParams, distanceFactor))) {
        settings.distanceFactor = params->distanceFactor;
    }
    if (selected(kFdParamDistanceDivisor, offsetof(FdParams, distanceDivisor))) {
        settings.distanceDivisor = params->distanceDivisor;
    }
    return settings;
}

const int16_t* GivenRollList(const FdParams* params) {
    return params && Covers(*params, offsetof(FdParams, rollList)) ? params->rollList : nullptr;
}

}  // namespace zel::facedetect
