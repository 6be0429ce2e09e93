// The detector: a pool of face records, and the queue of those that the next image is fitted for.
#pragma once

#include <cstdint>

#include "landmarks/face_record.h"
#include "landmarks/fit.h"
#include "landmarks/landmarks.h"

namespace zel::landmarks {

inline constexpr std::array<ZelImageFormat, 7> kAcceptedFormats = {
    ZEL_IMG_GRAY, ZEL_IMG_I420, ZEL_IMG_422_PLANAR, ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_444_PLANAR, 0};

class Detector : public FfdDetector {
public:
    static Result<Owned<Detector>> Create(Allocator& allocator, const FfdDetectorOps& operations,
                                          const FfdConfig& config);

    Detector(Allocator& allocator, const FfdDetectorOps& operations, const FitSettings& settings)
        : FfdDetector{&operations}, allocator_(allocator), settings_(settings) {}

    ZelStatus QueueFace(const FfdFaceInput& face);
    ZelStatus Process(const ZelImage& image);
    // Queues and fits one face, which becomes the last. `fitted` stays as it is if the face is refused.
    ZelStatus DetectFace(const FfdFaceInput& face, const ZelImage& image, const FfdFaceRecord*& fitted);
    void FlushFaces();
    void ReleaseWorkBuffers();

    Allocator& allocator() const { return allocator_; }
    int32_t pointCount() const { return settings_.reduced ? kFfdReducedPointCount : kFfdPointCount; }
    int32_t faceCount() const { return queuedCount_; }
    // Null outside the queue.
    const FfdFaceRecord* Face(int32_t index) const;

private:
    static constexpr uint32_t kMaxPoolSize = 100;

    void DropFinishedFaces();
    // When the image is refused, every queued face reports that status and no points.
    ZelStatus Refuse(ZelStatus status);
    Result<FfdFaceRecord*> TakeRecord(const FfdFaceInput& face);
    void Fit(FfdFaceRecord& record, const ZelImage& image);

    Allocator& allocator_;
    const FitSettings settings_;
    // The queued records in their order, then the idle ones, the most recently used first.
    std::array<Owned<FfdFaceRecord>, kMaxPoolSize> records_;
    int32_t poolSize_ = 0;
    int32_t queuedCount_ = 0;
    bool resultsPending_ = false;
};

}  // namespace zel::landmarks
