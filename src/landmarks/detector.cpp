/*
 * Runs the fitting of faces over a fixed pool of records. QueueFace checks a face and moves a
 * record into the queue at the front of the pool; Process then fits every queued record to one
 * image, and DetectFace does both for a single face. Results stay readable until the next
 * QueueFace, DetectFace or FlushFaces empties the queue. A tracked face that returns finds its
 * earlier record by id.
 */
#include "landmarks/detector.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "common/image.h"
#include "common/trigonometry.h"
#include "landmarks/angles.h"

namespace zel::landmarks {
namespace {

constexpr int32_t kMaxImageSide = 5000;
constexpr int32_t kMaxCoordinate = 1 << 15;  // Far beyond any image, and near enough for Q10.

bool InRange(int32_t value, int32_t lowest, int32_t highest) {
    return value >= lowest && value <= highest;
}

ZelStatus CheckFormat(const ZelImage& image) {
    // kAcceptedFormats itself ends in a 0, so a format of 0 has to be ruled out first.
    const bool accepted = image.format != 0 && std::ranges::count(kAcceptedFormats, image.format) != 0;
    return accepted ? ZEL_OK : ZEL_FMT_NOT_SUPPORTED;
}

ZelStatus CheckPixels(const ZelImage& image) {
    const int32_t stride = image.planes[0].stride;
    // A negative stride passes if its size covers the width. The range test comes before std::abs,
    // which has no result for the lowest int32_t.
    if (!InRange(image.width, 1, kMaxImageSide) || !InRange(image.height, 1, kMaxImageSide) ||
        !InRange(stride, -kMaxImageSide, kMaxImageSide) || std::abs(stride) < image.width) {
        return ZEL_BAD_IMAGE_SIZE;
    }
    return image.planes[0].data ? ZEL_OK : ZEL_INVALID_ARG;
}

bool HasUsableGeometry(const FfdFaceInput& face) {
    const Rect& rect = face.rect;
    // Bounding the coordinates first keeps later sums such as `rect.right()` from overflowing.
    for (const int32_t value : {rect.x, rect.y, rect.width, rect.height, face.eye1.x, face.eye1.y, face.eye2.x,
                                face.eye2.y, face.mouth.x, face.mouth.y}) {
        if (!InRange(value, -kMaxCoordinate, kMaxCoordinate)) return false;
    }
    if (!EyePair{face.eye1, face.eye2}.complete()) return !rect.empty();
    const Rect surroundings = rect.GrownBy(rect.width / 2, rect.width / 2);
    return face.eye1 != face.eye2 && surroundings.Contains(face.eye1) && surroundings.Contains(face.eye2);
}

ZelStatus CheckFace(const FfdFaceInput& face) {
    constexpr int32_t kMaxYawWithoutRect = 27;  // Turned faces are placed by their rectangle.
    if (face.size != sizeof(FfdFaceInput)) return ZEL_BAD_STRUCT_SIZE;
    const bool usable = HasUsableGeometry(face) && InRange(face.roll, -179, 180) && InRange(face.yaw, -179, 180) &&
                        InRange(face.pitch, -89, 90) &&
                        (std::abs(face.yaw) <= kMaxYawWithoutRect || !face.rect.empty());
    return usable ? ZEL_OK : ZEL_INVALID_ARG;
}

// Drops all that earlier fits left in a record.
void Forget(FfdFaceRecord& record) {
    // Clearing the record also gives up its work state, so the next fit starts anew.
    const FfdFaceInput input = record.input;
    record = {};
    record.input = input;
}

// A hidden point keeps the confidence that it last had.
void PublishResult(FfdFaceRecord& record, Size imageSize) {
    const FfdWorkState& work = *record.work;
    for (size_t i = 0; i < record.points.size(); ++i) {
        const Point pixel = RoundToPixel(work.points[i]);
        // A point that the fit holds visible still counts as hidden once it rounds to a pixel
        // outside the image.
        const bool visible = work.visible[i] && Rect::Of(imageSize).Contains(pixel);
        record.points[i] = {pixel.x, pixel.y, !visible,
                            visible ? 10 * work.confidences[i] : record.points[i].confidence};
    }
    record.roll = WrapDegrees(work.roll / kDegree);
    record.yaw = std::clamp(work.yaw, -90, 90);
    record.pitch = std::clamp(work.pitch, -90, 90);
}

}  // namespace

Result<Owned<Detector>> Detector::Create(Allocator& allocator, const FfdDetectorOps& operations,
                                         const FfdConfig& config) {
    // Values out of range fall back instead of failing: smoothing 101 becomes 50, a pool of 0 or
    // 101 becomes 30. Levels of 0 mean all, and smoothing 0 is taken as given.
    constexpr uint32_t kDefaultSmoothing = 50, kDefaultPoolSize = 30;
    const FitSettings settings = {
        .levels = config.levels == 0 ? kModelLevels : static_cast<int>(std::min<uint32_t>(config.levels, kModelLevels)),
        .tracking = (config.flags & kFfdTrack) != 0,
        .reduced = (config.flags & kFfdReduced) != 0,
        .smoothingPercent =
            static_cast<int32_t>(config.smoothingPercent <= 100 ? config.smoothingPercent : kDefaultSmoothing)};
    if (settings.reduced && !settings.tracking) return ZEL_INVALID_ARG;

    ZEL_TRY_ASSIGN(Owned<Detector> detector, New<Detector>(allocator, allocator, operations, settings));
    detector->poolSize_ = config.poolSize >= 1 && config.poolSize <= kMaxPoolSize ? config.poolSize : kDefaultPoolSize;
    for (int32_t i = 0; i < detector->poolSize_; ++i) {
        ZEL_TRY_ASSIGN(detector->records_[i], New<FfdFaceRecord>(allocator));
    }
    return detector;
}

// Earlier results are dropped even if the new face is then refused.
ZelStatus Detector::QueueFace(const FfdFaceInput& face) {
    DropFinishedFaces();
    ZEL_TRY(CheckFace(face));
    return TakeRecord(face).status();
}

ZelStatus Detector::Process(const ZelImage& image) {
    ZEL_TRY(Refuse(CheckFormat(image)));
    if (queuedCount_ == 0) return ZEL_OK;
    ZEL_TRY(Refuse(CheckPixels(image)));
    // One face's failure does not stop the others; the first failure is returned, and each record
    // keeps its own status.
    ZelStatus firstFailure = ZEL_OK;
    for (const Owned<FfdFaceRecord>& record : std::span(records_).first(queuedCount_)) {
        Fit(*record, image);
        if (record->status < ZEL_OK && firstFailure == ZEL_OK) firstFailure = record->status;
    }
    resultsPending_ = true;
    return firstFailure;
}

ZelStatus Detector::DetectFace(const FfdFaceInput& face, const ZelImage& image, const FfdFaceRecord*& fitted) {
    DropFinishedFaces();
    // All checks come before TakeRecord, so a refused face or image takes no place in the queue.
    ZEL_TRY(CheckFormat(image));
    ZEL_TRY(CheckFace(face));
    const Rect& rect = face.rect;
    if (rect.x < 0 || rect.x >= image.width || rect.right() > image.width || rect.y < 0 || rect.y >= image.height ||
        rect.bottom() > image.height) {
        return ZEL_INVALID_ARG;
    }
    ZEL_TRY(CheckPixels(image));

    const int32_t givenYaw = face.yaw, givenPitch = face.pitch;
    ZEL_TRY_ASSIGN(FfdFaceRecord* const record, TakeRecord(face));
    // The square keeps the corner: a rectangle of 120 x 80 becomes 80 x 80.
    record->input.rect.width = record->input.rect.height = record->input.rect.size().shorterSide();
    Fit(*record, image);
    if (settings_.reduced && std::abs(givenYaw) == 90) {  // The reduced set cannot measure a profile.
        record->yaw = givenYaw;
        record->pitch = givenPitch;
    }
    resultsPending_ = true;
    fitted = record;
    // A notice is given here and not again with the face's points.
    return record->status == kFfdRoughFit ? std::exchange(record->status, ZEL_OK) : record->status;
}

void Detector::FlushFaces() {
    // The records stay in place with their work states, so a tracked face can be queued again for
    // the next image and go on from its points.
    queuedCount_ = 0;
    resultsPending_ = false;
}

void Detector::ReleaseWorkBuffers() {
    if (!settings_.tracking) return;
    // Idle records count too, since they may hold tracked faces. Their published points remain.
    for (const Owned<FfdFaceRecord>& record : std::span(records_).first(poolSize_)) {
        record->work.reset();
        record->framesSinceStart = record->framesInPose = 0;
    }
}

const FfdFaceRecord* Detector::Face(int32_t index) const {
    return index >= 0 && index < queuedCount_ ? records_[index].get() : nullptr;
}

// A tracked face that is queued again still holds the points of its last frame: they must not pass for this one's.
ZelStatus Detector::Refuse(ZelStatus status) {
    if (status == ZEL_OK) return status;
    // The work state is left as it is, so that tracking can go on with the next image.
    for (const Owned<FfdFaceRecord>& record : std::span(records_).first(queuedCount_)) {
        record->points = {};
        record->roll = record->yaw = record->pitch = 0;
        record->status = status;
    }
    return status;
}

void Detector::DropFinishedFaces() {
    if (resultsPending_) FlushFaces();
}

// A tracked face gets its own record back; any other gets the one that has been idle longest.
Result<FfdFaceRecord*> Detector::TakeRecord(const FfdFaceInput& face) {
    const auto idle = std::span(records_).first(poolSize_).subspan(queuedCount_);
    if (idle.empty()) return ZEL_NO_SYSTEM_RESOURCES;
    // Only idle records are searched, so an id queued twice for one image gets a second record.
    const auto own = std::ranges::find(idle, face.id, [](const auto& record) { return record->input.id; });
    const bool isTracked = settings_.tracking && own != idle.end();
    const auto taken = isTracked ? own : idle.end() - 1;
    // Brings the taken record to the front of the idle ones and keeps the order of use of the
    // rest: C D E with E taken becomes E C D, and the raised count then makes E the last queued
    // record.
    std::rotate(idle.begin(), taken, taken + 1);
    ++queuedCount_;

    FfdFaceRecord& record = *idle.front();
    // Set before Forget, which keeps only the input.
    record.input = face;
    if (!isTracked) Forget(record);
    return &record;
}

void Detector::Fit(FfdFaceRecord& record, const ZelImage& image) {
    const ZelStatus status = FfdFitFace(allocator_, EmbeddedModel(), settings_, LumaPlane(image), record);
    if (status < ZEL_OK) {
        Forget(record);
    } else {
        PublishResult(record, SizeOf(image));
    }
    // Set last, because Forget resets the status to ZEL_OK.
    record.status = status;
}

}  // namespace zel::landmarks
