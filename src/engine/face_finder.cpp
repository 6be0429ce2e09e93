#include "engine/face_finder.h"

#include "common/log.h"
#include "engine/eye_pairs.h"

namespace zel::engine {
namespace {

constexpr size_t kSmallestHeapBytes = 10 << 20;
constexpr int32_t kSmallestFacesPerImage = 14;
constexpr int32_t kMissTolerance = 30;
constexpr int32_t kSearchDensity = 100;

constexpr uint32_t kStillMode =
    kFdModeColour | kFdModeKeepMissed | kFdModeHalfProfiles | kFdModeProfiles | kFdModeFullResolution;
constexpr uint32_t kVideoMode = kStillMode | kFdModeVideo | kFdModeVideoSchedule;
constexpr uint32_t kOrientationMode = kFdModeImageAngle | kFdModeNoRollOffset;

constexpr int16_t kRollsAboutAngle[] = {0, 0, 0, 45, 0, 0, 0, -45, kFdRollListEnd};
constexpr int16_t kEveryRoll[] = {0, 90, -90, 180, 30, -30, 60, 120, -120, -60, 150, -150, kFdRollListEnd};

// What a hint carries in the fields that the detector reserves.
constexpr uint32_t kHintReserved1 = 7;
constexpr uint32_t kHintReserved2 = 2253;

bool IsKnownAngle(int32_t angle) {
    return angle > -180 && angle <= 180;
}

FdParams DetectorParams(Size imageSize, bool still, bool orientation) {
    return {.mode = (still ? kStillMode : kVideoMode) | (orientation ? kOrientationMode : 0),
            .minFaceSize = static_cast<uint32_t>(imageSize.longerSide() / kSmallestFacesPerImage),
            .maxFaces = kMaxFaces,
            .searchWidth = 100,
            .searchHeight = 100,
            .rollList = orientation ? kRollsAboutAngle : kEveryRoll,
            .framesPerScan = still ? 1u : 2u,
            .missTolerance = kMissTolerance,
            .searchDensity = kSearchDensity};
}

FdImage DetectorImage(const ZelImage& image, int32_t angle) {
    FdImage described{.width = static_cast<uint32_t>(image.width),
                      .height = static_cast<uint32_t>(image.height),
                      .format = FD_FMT_I420,
                      .angle = angle};
    for (int i = 0; i < PlaneCountOf(image.format); ++i) {
        described.planes[i] = {image.planes[i].stride, image.planes[i].data};
    }
    return described;
}

// Gives the head of the chain, or null when there are no hints.
const FdExternalFace* ChainHints(const Faces& hints, std::array<FdExternalFace, kMaxFaces>& chain) {
    for (size_t i = 0; i < hints.size(); ++i) {
        chain[i] = {.next = i + 1 < hints.size() ? &chain[i + 1] : nullptr,
                    .id = hints[i].id,
                    .reserved1 = kHintReserved1,
                    .rect = hints[i].rect,
                    .reserved2 = kHintReserved2,
                    .roll = hints[i].roll,
                    .yaw = hints[i].yaw,
                    .reserved3 = hints[i].pitch};
    }
    return hints.empty() ? nullptr : chain.data();
}

}  // namespace

int32_t MapFrameAngle(int32_t angle, uint32_t createFlags) {
    const bool mirror = createFlags & ZEL_FLAG_MIRROR;
    const bool flip = createFlags & ZEL_FLAG_FLIP;
    if (angle == -180 || angle == INT32_MIN) return angle;
    if (mirror && flip) return angle > 0 ? angle - 180 : angle + 180;
    if (mirror) return angle == 180 ? angle : -angle;
    if (flip) return angle < 0 ? -180 - angle : 180 - angle;
    return angle;
}

ZelStatus FaceFinder::ReserveHeap(Size imageSize) {
    assert(!detector_);
    const size_t bytes = std::max(kSmallestHeapBytes, imageSize.empty() ? 0 : EtHeapBytesFor(imageSize));
    if (heap_ && heapBlock_.size() == bytes) return ZEL_OK;
    heap_.reset();
    heapBlock_ = {};
    ZEL_TRY_ASSIGN(heapBlock_, Buffer<uint8_t>::Create(allocator_, bytes));

    const EtInterface* library = EtGetInterface();
    Allocator* heap = nullptr;
    const ZelStatus status = library->ops->CreateHeap(library, heapBlock_.data(), bytes, &heap);
    if (status != ZEL_OK) ZEL_LOGE("%s: failed to create the ET heap object", "ZelEngineCreate");
    heap_.reset(heap);
    return status;
}

ZelStatus FaceFinder::CreateImage(Size size) {
    ZEL_TRY_ASSIGN(image_, OwnedImage::Create(allocator_, ZEL_IMG_I420, size));
    return ZEL_OK;
}

ZelStatus FaceFinder::CreateEyeDetector(bool orientation) {
    ZEL_LOGD("Image orientation angle %s", orientation ? "enabled" : "disabled");
    detector_.reset();  // The heap has room for one.
    const FdParams params = DetectorParams(image_.size(), flags_ & ZEL_FLAG_STILL, orientation);
    const EtInterface* library = EtGetInterface();
    FdDetector* detector = nullptr;
    if (const ZelStatus status = library->ops->CreateDetector(library, heap_.get(), &params, &detector); status < 0) {
        ZEL_LOGE("CreateEyeDetector: CreateDetector failed with error code %s", GetDetectorStatusName(status).c_str());
        return status;
    }
    detector_.reset(detector);
    orientationEnabled_ = orientation;
    return ZEL_OK;
}

void FaceFinder::ReleaseSized() {
    detector_.reset();
    image_ = {};
}

bool FaceFinder::SuitsAngle(int32_t mappedAngle) const {
    return !(flags_ & ZEL_FLAG_ORIENTATION) || (detector_ && orientationEnabled_ == IsKnownAngle(mappedAngle));
}

ZelStatus FaceFinder::UpdateDetectorOrientation(int32_t mappedAngle) {
    if (SuitsAngle(mappedAngle)) return ZEL_OK;
    const bool orientation = IsKnownAngle(mappedAngle);
    ZEL_LOGD("Detector reinitialized - ORIENTATION %s", orientation ? "ENABLED" : "DISABLED");
    if (const ZelStatus status = CreateEyeDetector(orientation); status != ZEL_OK) {
        ZEL_LOGE("Eye detector creation error: %s", GetDetectorStatusName(status).c_str());
        return ZEL_FAIL;
    }
    return ZEL_OK;
}

ZelStatus FaceFinder::DetectEyePairs(const FdImage& image, const FdExternalFace* hints, Results& results) {
    const FdDetectOptions options{.faces = hints};
    const ZelStatus status = detector_->ops->Detect(detector_.get(), &image, hints ? &options : nullptr);
    if (status == ZEL_NOT_FOUND) {
        ZEL_LOGV("Eyes not found");
        return ZEL_OK;
    }
    if (status != ZEL_OK) {
        ZEL_LOGE("DetectEyePairs error %s", GetDetectorStatusName(status).c_str());
        return ZEL_FAIL;
    }
    for (const FdFaceResult* face = nullptr;
         !results.full() && (face = detector_->ops->NextFace(detector_.get(), face));) {
        results.push_back(*face);
    }
    ZEL_LOGV("%d faces detected", static_cast<int>(results.size()));
    return ZEL_OK;
}

Result<Faces> FaceFinder::Find(int32_t mappedAngle, const Faces& hints) {
    if (!detector_) return Faces{};
    std::array<FdExternalFace, kMaxFaces> chain;
    Results results;
    ZEL_TRY(DetectEyePairs(DetectorImage(image(), orientationEnabled_ ? mappedAngle : 0), ChainHints(hints, chain),
                           results));
    return EyePairsToFaces(results, flags_ & ZEL_FLAG_STILL);
}

}  // namespace zel::engine
