// The engine's side of face detection: the detection image, and the eye detector with its heap.
#pragma once

#include <memory>

#include "common/allocator.h"
#include "common/image.h"
#include "engine/face_list.h"
#include "facedetect/facedetect.h"

namespace zel::engine {

// The frame's angle after ZEL_FLAG_MIRROR and ZEL_FLAG_FLIP. Outside -179 to 180 it stands for unknown.
int32_t MapFrameAngle(int32_t angle, uint32_t createFlags);

// For one thread at a time. It finds nothing until it has an image and a detector.
class FaceFinder {
public:
    FaceFinder(Allocator& allocator, uint32_t createFlags) : allocator_(allocator), flags_(createFlags) {}

    // Makes the detector's heap large enough for images of this size. There must be no detector.
    ZelStatus ReserveHeap(Size imageSize);
    ZelStatus CreateImage(Size size);
    ZelStatus CreateEyeDetector() { return CreateEyeDetector(flags_ & ZEL_FLAG_ORIENTATION); }

    // Frees the image and the detector; the heap stays.
    void ReleaseSized();

    // Planar 4:2:0.
    const ZelImage& image() const { return image_.view(); }

    // A detector seeks faces either about a known angle or at every roll, and is made anew to change between the two.
    bool SuitsAngle(int32_t mappedAngle) const;
    ZelStatus UpdateDetectorOrientation(int32_t mappedAngle);

    // The faces of the image. They and the hints are in its pixels.
    Result<Faces> Find(int32_t mappedAngle, const Faces& hints);

    bool orientationEnabled() const { return orientationEnabled_; }

private:
    struct HeapReleaser {
        void operator()(Allocator* heap) const { heap->Release(); }
    };
    using Results = StaticVector<FdFaceResult, kMaxFaces>;

    ZelStatus CreateEyeDetector(bool orientation);
    ZelStatus DetectEyePairs(const FdImage& image, const FdExternalFace* hints, Results& results);

    Allocator& allocator_;
    const uint32_t flags_;
    Buffer<uint8_t> heapBlock_;
    std::unique_ptr<Allocator, HeapReleaser> heap_;
    OwnedImage image_;
    Component<FdDetector> detector_;
    bool orientationEnabled_ = false;
};

}  // namespace zel::engine
