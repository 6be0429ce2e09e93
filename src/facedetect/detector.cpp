#include "facedetect/detector.h"

#include "facedetect/eyes/verification.h"
#include "facedetect/faces/external_faces.h"
#include "facedetect/faces/face_coordinates.h"
#include "facedetect/heap.h"
#include "facedetect/image/integral_image.h"
#include "facedetect/image_intake.h"
#include "facedetect/search/roll_schedule.h"
#include "facedetect/search/still_pass.h"
#include "facedetect/tracking/video_frame.h"

namespace zel::facedetect {
namespace {

constexpr uint32_t kMaxFieldOfView = 1000;
constexpr int32_t kDensityForSecondPass = 91;
constexpr int32_t kMissesToForgetEyes = 3;

void UseSettings(FdContext& context, const Settings& settings) {
    context.settings = settings;
    context.missTolerance = settings.missTolerance;
    context.cycle.Configure(settings);
}

// What is known of a frame before it is measured: in colour mode, its windows must show some skin.
FdFrameStats UnmeasuredFrame(const Settings& settings) {
    return {.skinSelector = settings.Has(kFdModeColour) ? SkinTest::kModerate : SkinTest::kNone};
}

// A still owes nothing to the one before.
void ForgetLastStill(FdContext& context) {
    FdClearFaces(context);
    context.maxFaceId = 0;
    context.images.current.frameStats = UnmeasuredFrame(context.settings);
}

void AdaptGeometry(FdContext& context, Size imageSize) {
    WorkingGeometry& geometry = context.geometry;
    const int shift = context.settings.shift();
    if (imageSize == geometry.imageSize && shift == geometry.shift) return;

    const Size workSize{imageSize.width >> shift, imageSize.height >> shift};
    if (!geometry.workSize.empty()) ResizeFaces(context.faces, geometry.workSize, workSize);
    context.faceRoi = {};
    context.images.FdFreeBuffers();
    context.cycle.End();

    geometry.imageSize = imageSize;
    geometry.shift = shift;
    geometry.workSize = workSize;
    geometry.areaShift = AreaShift(workSize);
    geometry.minFaceSize = std::max(context.settings.minFaceSize, kFaceWindowSize);
    geometry.maxFaceSize = workSize.shorterSide();
    geometry.scaleLadder = BuildScaleLadder(geometry.minFaceSize, geometry.maxFaceSize);
}

ZelStatus ReadImageWords(FdContext& context, const FdImage& image) {
    if (context.settings.Has(kFdModeImageAngle)) {
        if (image.angle < -179 || image.angle > 180) return ZEL_INVALID_ARG;
        context.call.imageAngle = image.angle;
    }
    if (image.size > offsetof(FdImage, fieldOfView)) {
        if (image.fieldOfView > kMaxFieldOfView) return ZEL_INVALID_ARG;
        context.optics.fieldOfView = image.fieldOfView;
    }
    if (image.size > offsetof(FdImage, sizeFactor)) context.optics.sizeFactor = image.sizeFactor;
    return !image.extra || image.extra->size == sizeof(FdImageExtra) ? ZEL_OK : ZEL_INVALID_ARG;
}

ZelStatus BeginCall(FdContext& context, const FdImage& image, const FdDetectOptions* options) {
    Settings& settings = context.settings;
    if (!settings.video()) ForgetLastStill(context);
    AdaptGeometry(context, SizeOf(image));

    context.call = {.steps = ChooseScanSteps(settings.video(), context.geometry.workSize, settings.searchDensity)};
    if (settings.searchDensity >= kDensityForSecondPass) settings.mode |= kFdModeSecondPass;
    context.images.current.frameStats.colourCheck = false;
    if (options) {
        context.call.hasOptions = true;
        context.call.progress = options->progress;
        context.call.progressUser = options->progressUser;
        ZEL_TRY(ImportExternalFaces(context, options->faces));
        if (context.faces.empty()) return ZEL_NOT_FOUND;
    }
    return ReadImageWords(context, image);
}

ZelStatus Detect(FdContext& context, const FdImage& image, const FdDetectOptions* options) {
    const Settings& settings = context.settings;
    ZEL_TRY(BeginCall(context, image, options));
    if (context.geometry.scaleLadder.empty()) return ZEL_NOT_FOUND;
    if (context.images.empty()) {
        ZEL_TRY(context.images.Allocate(context.allocator, SizeOf(image), context.geometry.shift, settings.video()));
    }
    TakeInImage(context, image);

    if (settings.video()) {
        if (!options && !settings.Has(kFdModeKeepMissed)) context.faces.EraseIf(&FdFace::missedAtOutput);
        ZEL_TRY(FdProcessFrame(context));
    } else {
        ZEL_TRY(SearchStillPicture(context));
    }
    return context.faces.empty() ? ZEL_NOT_FOUND : ZEL_OK;
}

// The smoothers stay: they take over the new position at once when the face returns.
void ForgetEyes(FdFace& face) {
    face.eyeConfidence = 0;
    for (size_t index = 0; index < face.eyes.size(); ++index) {
        Eye& eye = face.eyes[index];
        face.EyeCentre(index) = face.EyePoint(index) = eye.pixel = eye.centrePixel = {};
        face.EyeConfidence(index) = 0;
        eye.confirmation = {};
    }
}

}  // namespace

Result<Owned<FdContext>> CreateDetector(const FdDetectorOps* ops, Allocator& allocator, const FdParams* params) {
    ZEL_TRY_ASSIGN(const Settings settings, CreateSettings(params));
    ZEL_TRY_ASSIGN(Buffer<std::byte> heapBlock, Buffer<std::byte>::Create(allocator, kSubHeapBytes));
    ZEL_TRY_ASSIGN(Allocator* const heap, EtCreateHeap(heapBlock.data(), heapBlock.size()));
    ZEL_TRY_ASSIGN(Owned<FdContext> context, New<FdContext>(allocator, ops, allocator, std::move(heapBlock), *heap));
    ZEL_TRY_ASSIGN(context->rollSchedule, CreateRollSchedule(*heap, settings, GivenRollList(params)));
    UseSettings(*context, settings);
    context->images.current.frameStats = UnmeasuredFrame(settings);
    return context;
}

ZelStatus FdSetParameters(FdContext& context, const FdParams* params, uint32_t mask) {
    ZEL_TRY_ASSIGN(const Settings settings, FdApplyParameters(context.settings, params, mask, context.started));
    UseSettings(context, settings);
    return ZEL_OK;
}

ZelStatus FdDetect(FdContext& context, const FdImage& image, const FdDetectOptions* options) {
    ZEL_TRY(CheckImage(image));
    const ZelStatus status = Detect(context, image, options);
    context.images.ForgetBorrowedPixels();
    context.started = true;
    return status;
}

const FdFace* FdNextFace(FdContext& context, const FdFace* previous) {
    FdFace* const face = context.faces.After(previous);
    if (!face) return nullptr;
    if (context.settings.Has(kFdModeVerify)) SettleConfidence(*face, context.settings.video());
    if (face->misses >= kMissesToForgetEyes) ForgetEyes(*face);
    return face;
}

void FdClearFaces(FdContext& context) {
    context.faces.Clear();
    context.faceCount = 0;
}

}  // namespace zel::facedetect
