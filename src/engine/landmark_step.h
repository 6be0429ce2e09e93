// The engine's side of landmark fitting: a grey copy of the frame, and the faces' way through the landmark detector.
#pragma once

#include "common/image.h"
#include "engine/face_list.h"
#include "landmarks/landmarks.h"

namespace zel::engine {

// A job's own copy of the frame's luma, since the GPU overwrites the frame while a video job runs.
class LandmarkImage {
public:
    enum class Fitting {
        kDirect,   // At the frame's size, which is the detection image's.
        kReduced,  // At no more than 1280 pixels, with the points put on the frame's chroma grid.
    };

    // Keeps its memory from one frame to the next. A format that cannot be reduced leaves it empty, and is no failure.
    ZelStatus Capture(Allocator& allocator, const ZelImage& frame, Fitting fitting);

    Plane<const uint8_t> luma() const { return luma_.view(); }
    Size frameSize() const { return frameSize_; }

    // Rounds a point of the frame, or of the detection image, as this fitting does.
    Point Snap(Point point) const { return AlignToChroma(point, gridFormat_); }

private:
    OwnedPlane<uint8_t> luma_;
    Size frameSize_;
    ZelImageFormat gridFormat_ = ZEL_IMG_GRAY;
};

Result<Component<FfdDetector>> CreateLandmarkDetector(Allocator& allocator, bool still);

// Gives each face, in the frame's pixels, its points. One that cannot be fitted is left without any, and only a lack
// of memory is a failure.
ZelStatus DetectFaceFeatures2(FfdDetector& detector, const LandmarkImage& image, Faces& faces);

}  // namespace zel::engine
