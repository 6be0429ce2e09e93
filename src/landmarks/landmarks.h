// The landmark library: places the points of each detected face and estimates its head pose.
//
// For each frame: QueueFace for every face, Process once, then GetLandmarks and GetPose by the order of queueing.
// A detector is used by one thread at a time. Nothing here logs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/allocator.h"
#include "common/geometry.h"
#include "common/status.h"

namespace zel {

inline constexpr int kFfdPointCount = 91;  // The points of common/face_points.h, then a ring of ten around each eye.
inline constexpr int kFfdReducedPointCount = 18;

// Notice: the points are only the mean shape, placed without eyes or by eyes that are very close together.
inline constexpr auto kFfdRoughFit = static_cast<ZelStatus>(102);
// The index lies past the last queued face.
inline constexpr auto kFfdNoSuchFace = static_cast<ZelStatus>(-102);

enum FfdFlags : uint32_t {
    kFfdTrack = 1u << 1,    // Video: follow faces by their id from frame to frame.
    kFfdReduced = 1u << 2,  // Fit only kFfdReducedPointCount points. Needs kFfdTrack.
};

struct FfdConfig {
    uint32_t size = sizeof(FfdConfig);
    uint32_t flags = 0;             // FfdFlags.
    uint32_t levels = 0;            // Model levels in use: 1 places the mean shape, 2 to 4 refine it. 0 means all.
    uint32_t smoothingPercent = 0;  // Tracking: how firmly the points are steadied. Above 100 means 50.
    uint32_t poolSize = 0;          // Faces at once, 1 to 100; anything else means 30.
};

// In pixels of the image given to Process, and degrees. An optional field is 0 when it is unknown.
struct FfdFaceInput {
    uint32_t size = sizeof(FfdFaceInput);
    Rect rect;
    int32_t roll = 0;  // -179 to 180; positive is clockwise on screen.
    Point eye1, eye2;  // The left eye of the upright face first. They count only if all four values are given.
    int32_t id = 0;
    Point mouth;
    int32_t yaw = 0;    // -179 to 180; positive turns the nose to the image's left.
    int32_t pitch = 0;  // -89 to 90; positive looks up.
};

struct FfdPoint {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t hidden = 0;     // 1 when turned away from the camera or outside the image.
    int32_t confidence = 0;  // 0 to 1000.
};

struct FfdDetector;

// Points stay valid until the next QueueFace, DetectFace or FlushFaces. `count`, `roll`, `yaw` and `pitch` may be null.
struct FfdDetectorOps {
    void (*Destroy)(FfdDetector* detector);
    // The first call after Process drops that call's faces. A refused face is not queued and takes no index.
    ZelStatus (*QueueFace)(FfdDetector* detector, const FfdFaceInput* face);
    uint32_t (*GetFaceCount)(FfdDetector* detector);
    const FfdFaceInput* (*GetFace)(FfdDetector* detector, int32_t index);
    // The index of the first queued face with this id, or -1; ZEL_INVALID_ARG without a detector.
    int32_t (*FindFace)(FfdDetector* detector, int32_t id);
    // Fits every queued face on plane 0, at any stride and address. A face that cannot be fitted does not keep the
    // others from their points: the first such failure is returned, and GetLandmarks tells which faces it struck.
    // When the image itself is refused the faces stay queued, unfitted, until FlushFaces, and GetLandmarks gives that
    // refusal for each of them.
    ZelStatus (*Process)(FfdDetector* detector, const ZelImage* image);
    // ZEL_OK or kFfdRoughFit; for a face whose fit failed, that failure and points that are all (0, 0).
    ZelStatus (*GetLandmarks)(FfdDetector* detector, int32_t index, const FfdPoint** points, int32_t* count);
    ZelStatus (*GetPose)(FfdDetector* detector, int32_t index, int32_t* roll, int32_t* yaw, int32_t* pitch);
    // Empties the queue. Tracked faces keep their history.
    void (*FlushFaces)(FfdDetector* detector);
    // Tracking: forgets every face's history and frees its memory.
    void (*ReleaseWorkBuffers)(FfdDetector* detector);
    // Queues and fits one face, whose rectangle must lie inside the image.
    ZelStatus (*DetectFace)(FfdDetector* detector, const FfdFaceInput* face, const ZelImage* image,
                            const FfdPoint** points, int32_t* count, int32_t* roll, int32_t* yaw, int32_t* pitch);
};

struct FfdDetector {
    const FfdDetectorOps* ops;
};

struct FfdLibraryInfo {
    uint32_t size;
    std::array<uint32_t, 4> version;
    uint32_t reserved1;
    uint32_t capabilities;
    const char* buildTime;
    const char* banner;
    uint32_t reserved2;
    const ZelImageFormat* formats;  // Those that Process accepts, ended by 0.
};

struct FfdInterface {
    const FfdLibraryInfo* (*GetLibraryInfo)();
    // Lays an allocator over at least 128 KiB that the caller keeps alive while it is used.
    ZelStatus (*CreateHeap)(void* buffer, size_t size, Allocator** heap);
    // The allocator outlives the detector.
    ZelStatus (*CreateFeatureDetector)(Allocator* allocator, const FfdConfig* config, FfdDetector** detector);
};

const FfdInterface* FfdGetInterface();

}  // namespace zel
