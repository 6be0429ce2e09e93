/*
 * Makes a grey copy of a frame and fits landmarks to its faces. LandmarkImage::Capture comes first
 * and sets the sizes that all later scaling relies on. DetectFaceFeatures2 then takes the faces
 * into the copy's pixels, queues them, fits them in one pass and brings the points back to the
 * frame. An empty copy means faces without points, not an error.
 */
#include "engine/landmark_step.h"

#include "common/log.h"
#include "common/resize_image.h"

namespace zel::engine {
namespace {

constexpr int32_t kLongestReducedSide = 1280;
constexpr uint32_t kVideoSmoothingPercent = 50;

// 4000x3000 becomes 1280x960. The division rounds down, so a very thin frame such as 20000x10 ends
// with no height, and Capture treats it as one that cannot be reduced.
Size ReducedSize(Size frame) {
    if (frame.longerSide() <= kLongestReducedSide) return frame;
    return {frame.width * kLongestReducedSide / frame.longerSide(),
            frame.height * kLongestReducedSide / frame.longerSide()};
}

// The detector's square spans eyes and mouth; the landmark library wants the whole face: 9/16 of the width more.
Rect GrowToWholeFace(const Rect& rect) {
    // A square of 160 at (100, 100) grows by 90 and becomes one of 250 at (55, 55), about the same
    // centre.
    const int32_t growth = 9 * rect.width / 16;
    return {rect.x - growth / 2, rect.y - growth / 2, rect.width + growth, rect.height + growth};
}

FfdFaceInput DescribeFace(const CorrectionFace& face, const Scale& toImage) {
    return {.rect = GrowToWholeFace(toImage(face.rect)),
            .roll = face.roll,
            .eye1 = toImage(face.eyes[0].centre()),
            .eye2 = toImage(face.eyes[1].centre()),
            .id = static_cast<int32_t>(face.id),
            .yaw = face.yaw,
            .pitch = face.pitch};
}

void TakePoints(FfdDetector& detector, int32_t index, const LandmarkImage& image, FacePoints& points) {
    const FfdPoint* fitted = nullptr;
    int32_t count = 0;
    // The points were cleared beforehand, so a face without a result keeps none, as do places
    // beyond `count`.
    if (detector.ops->GetLandmarks(&detector, index, &fitted, &count) != ZEL_OK) return;
    const Scale toFrame(image.luma().size(), image.frameSize());
    for (int32_t i = 0; i < std::min(count, kFacePointCount); ++i) {
        points[i] = image.Snap(toFrame(Point{fitted[i].x, fitted[i].y}));
    }
}

}  // namespace

ZelStatus LandmarkImage::Capture(Allocator& allocator, const ZelImage& frame, Fitting fitting) {
    const bool direct = fitting == Fitting::kDirect;
    frameSize_ = SizeOf(frame);
    gridFormat_ = direct ? ZelImageFormat{ZEL_IMG_GRAY} : frame.format;
    const Size size = direct ? frameSize_ : ReducedSize(frameSize_);
    if (size.empty() || (!direct && FamilyOf(frame.format) != FormatFamily::k420)) {
        ZEL_LOGE("%s: failed to downsample the input image.", "DetectFaceFeatures2");
        // Otherwise the previous frame's picture would be fitted with this frame's faces.
        luma_ = {};
        return ZEL_OK;
    }
    // The memory is made anew only when the size changes.
    if (luma_.size() != size) {
        ZEL_TRY_ASSIGN(luma_, OwnedPlane<uint8_t>::Create(allocator, size));
    }
    ResizeRows(ChannelsOf(frame).y, Channel<uint8_t>::Of(luma_.view()), SamplingSteps::Between(frameSize_, size));
    return ZEL_OK;
}

Result<Component<FfdDetector>> CreateLandmarkDetector(Allocator& allocator, bool still) {
    // A still has no earlier frame to track or smooth against. The pool has room for as many faces
    // as a Faces list can hold.
    const FfdConfig config{
        .flags = still ? 0u : kFfdTrack, .smoothingPercent = still ? 0 : kVideoSmoothingPercent, .poolSize = kMaxFaces};
    FfdDetector* detector = nullptr;
    if (const ZelStatus status = FfdGetInterface()->CreateFeatureDetector(&allocator, &config, &detector);
        status != ZEL_OK) {
        ZEL_LOGE("CreateFeatureDetector: CreateFeatureDetector failed with error code %s",
                 GetStatusName(status).c_str());
        return status;
    }
    return Component<FfdDetector>(detector);
}

ZelStatus DetectFaceFeatures2(FfdDetector& detector, const LandmarkImage& image, Faces& faces) {
    for (CorrectionFace& face : faces) face.points = {};
    if (image.luma().empty()) return ZEL_OK;

    const Scale toImage(image.frameSize(), image.luma().size());
    // Results are fetched by place in the detector's queue, not in `faces`: if the second of three
    // faces is refused, result 1 belongs to the third. The pointers hold because `faces` is not
    // resized here.
    StaticVector<CorrectionFace*, kMaxFaces> queued;
    bool outOfMemory = false;
    for (CorrectionFace& face : faces) {
        const FfdFaceInput input = DescribeFace(face, toImage);
        const ZelStatus status = detector.ops->QueueFace(&detector, &input);
        if (status == ZEL_OK) queued.push_back(&face);
        outOfMemory |= status == ZEL_NO_SYSTEM_RESOURCES;
    }
    if (!queued.empty()) {
        const ZelImage gray = GrayImageOf(image.luma());
        const ZelStatus status = detector.ops->Process(&detector, &gray);
        outOfMemory |= status == ZEL_NO_SYSTEM_RESOURCES;
        for (size_t i = 0; i < queued.size(); ++i)
            TakePoints(detector, static_cast<int32_t>(i), image, queued[i]->points);
        // Comes after the results are read, and keeps faces of a failed pass from staying queued
        // for the next frame.
        if (status != ZEL_OK) detector.ops->FlushFaces(&detector);
    }
    return outOfMemory ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK;
}

}  // namespace zel::engine
