// A detector: everything that is kept from one image to the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "facedetect/cascade/window_context.h"
#include "facedetect/facedetect.h"
#include "facedetect/faces/face.h"
#include "facedetect/image_buffers.h"
#include "facedetect/search/scale_ladder.h"
#include "facedetect/search/scan_steps.h"
#include "facedetect/search/tone_choice.h"
#include "facedetect/settings.h"
#include "facedetect/tracking/scan_cycle.h"

namespace zel::facedetect {

// Faces, crops and all other small or short-lived memory come from a sub-heap of this size.
inline constexpr size_t kSubHeapBytes = 5 << 20;

// The least summed score of the windows around a face.
inline constexpr int32_t kDetectionThreshold = 350;

// What follows from the size of the images.
struct WorkingGeometry {
    Size imageSize;
    int shift = 0;
    Size workSize;  // imageSize >> shift. The buffers drop an odd last column or row.
    int32_t areaShift = 0;
    int32_t minFaceSize = 0;  // Working pixels.
    int32_t maxFaceSize = 0;
    ScaleLadder scaleLadder;

    // The same area in image pixels.
    Size fullSize() const { return {workSize.width << shift, workSize.height << shift}; }
};

// What holds for the current call only.
struct CallState {
    bool hasOptions = false;
    bool useFaceRoi = false;  // The image was taken in only inside the region around the faces.
    FdProgressCallback progress = nullptr;
    void* progressUser = nullptr;
    int32_t imageAngle = 0;  // 0 unless the mode uses it.
    ScanSteps steps;

    // True when the caller asks to stop.
    bool ReportProgress(FdProgressPhase phase = kFdProgressWork, int32_t value = 1) const {
        return progress && progress(progressUser, phase, value) != 0;
    }
};

// From the last image that gave them.
struct Optics {
    uint32_t fieldOfView = 0;
    uint32_t sizeFactor = 0;
};

struct FdContext : FdDetector {
    FdContext(const FdDetectorOps* table, Allocator& parent, Buffer<std::byte> block, Allocator& subHeap)
        : FdDetector{table}, allocator(parent), heapBlock(std::move(block)), heap(subHeap), faces(subHeap) {}

    Allocator& allocator;
    Buffer<std::byte> heapBlock;
    Allocator& heap;  // Lies in heapBlock.

    ModelFile models = ModelFile::BuiltIn();
    Settings settings;
    Buffer<Pose> rollSchedule;

    WorkingGeometry geometry;
    ImageBuffers images;
    Optics optics;
    CallState call;
    bool started = false;  // An image has passed the checks.

    ScanCycle cycle;
    ToneChoice toneChoice;
    int32_t missTolerance = 0;  // The configured one, or more in the dark.

    FaceList faces;
    uint32_t faceCount = 0;  // What counts against Settings::maxFaces.
    uint32_t maxFaceId = 0;
    bool faceAdded = false;  // Since the last scan began.
    Rect faceRoi;            // The region around the faces, in working pixels.

    bool faceLimitReached() const { return faceCount >= settings.maxFaces; }

    // The frame that the integral images describe.
    FrameSet& searchedFrame() { return settings.video() && cycle.scanFrame != 0 ? images.kept : images.current; }

    // The part of the working image that holds this call's pixels.
    Rect takenRegion() const { return call.useFaceRoi ? faceRoi : Rect::Of(geometry.workSize); }

    // How the windows of a frame with these statistics are judged. It still lacks its image and its scale.
    WindowContext NewWindowContext(const FdFrameStats& stats) const {
        return {
            .models = models,
            .varianceShift = stats.varianceShift,
            .missTolerance = missTolerance,
            .probeAllSizes = !settings.video() || stats.toneCurve == kNoToneCurve,
        };
    }
};

}  // namespace zel::facedetect
