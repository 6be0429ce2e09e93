// The face detection library: finds faces and their eyes in a picture and follows them through video.
//
// Every record that a caller fills begins with its own size in bytes; the library reads only the fields that the size
// covers. A detector is used by one thread at a time. Nothing here logs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/allocator.h"
#include "common/geometry.h"
#include "common/status.h"

namespace zel {

// Pixel layouts of an FdImage. Names list the components in memory order; X is ignored.
enum FdFormat : uint32_t {
    FD_FMT_NONE = 0,
    FD_FMT_Y8 = 1,
    FD_FMT_BGR24 = 2,
    FD_FMT_RGB24 = 3,
    FD_FMT_BGRX32 = 4,
    FD_FMT_YUV444 = 5,
    FD_FMT_YUYV = 6,
    FD_FMT_UYVY = 7,
    FD_FMT_Y1VY0U = 8,
    FD_FMT_I422 = 9,
    FD_FMT_NV16 = 10,
    FD_FMT_I420 = 11,
    FD_FMT_NV12 = 12,
    FD_FMT_RGBX32 = 13,
    FD_FMT_RGB565 = 14,
    FD_FMT_RGB565BE = 15,
    FD_FMT_BGR565 = 16,
    FD_FMT_BGR565BE = 17,
    FD_FMT_NV21 = 18,
};

// Bits of FdParams::mode.
enum FdMode : uint32_t {
    kFdModeVideo = 1u << 0,              // track faces from call to call; otherwise each image is searched afresh
    kFdModeColour = 1u << 1,             // use skin colour to guide the search
    kFdModeVideoSchedule = 1u << 2,      // spread the search over more frames while faces are tracked
    kFdModeImageAngle = 1u << 3,         // FdImage::angle is valid
    kFdModeNoRollOffset = 1u << 4,       // the search does not turn with the dominant face
    kFdModeKeepMissed = 1u << 5,         // follow a lost face by its colour for a few frames
    kFdModeHalfProfiles = 1u << 6,       // also search for faces turned by 45 degrees
    kFdModeProfiles = 1u << 7,           // also search for profiles
    kFdModeHalfFacesAnywhere = 1u << 8,  // search for half-hidden faces everywhere; excludes the next bit
    kFdModeHalfFacesAtBorder = 1u << 9,  // search for faces that the border cuts
    kFdModeFullResolution = 1u << 10,    // the default is half resolution; excludes the next bit
    kFdModeQuarterResolution = 1u << 11,
    kFdModeTrackedSizesOnly = 1u << 20,  // search only for faces about as large as the tracked ones
    kFdModeTrackedRollsOnly = 1u << 22,  // search only at and beside the roll of the dominant face
    kFdModeVerify = 1u << 24,            // give each face a confidence; always set at creation
    kFdModeConfirmEyes = 1u << 25,       // locate the eyes and give each a confidence; always set at creation
    kFdModeLocateEyes = 1u << 26,        // locate the eyes; always set at creation
    kFdModeUnsquaredMissed = 1u << 28,   // the box of a face followed by colour need not be square
    kFdModeSecondPass = 1u << 30,  // search a faceless still again with another tone curve; always set at creation
};

inline constexpr int16_t kFdRollListEnd = 8191;

struct FdParams {
    uint32_t size = sizeof(FdParams);
    uint32_t mode = 0;         // FdMode bits
    uint32_t minFaceSize = 0;  // HALF the side of the smallest face, in image pixels; creation only
    uint32_t maxFaces = 0;     // 0: no limit
    uint32_t searchWidth = 0;  // the centred search region, in percent of the image; 0 means 100
    uint32_t searchHeight = 0;
    const int16_t* rollList = nullptr;  // degrees, ended by kFdRollListEnd; null: a default; creation only
    uint32_t framesPerScan = 0;         // frames that one full search of a video may take, 1 to 10; 0 means 5
    int32_t missTolerance = 0;          // -100 to 100; higher finds more faces, true and false
    int32_t searchDensity = 0;          // -100 to 100; higher is denser and slower
    uint32_t distanceFactor = 0;        // scale of FdFaceResult::distance as a fraction; 0: no estimate
    uint32_t distanceDivisor = 0;
};

// Selects the fields of FdParams that SetParameters applies.
enum FdParamMask : uint32_t {
    kFdParamMode = 1u << 0,
    kFdParamMaxFaces = 1u << 1,
    kFdParamSearchRegion = 1u << 2,
    kFdParamFramesPerScan = 1u << 3,
    kFdParamMissTolerance = 1u << 4,
    kFdParamSearchDensity = 1u << 5,
    kFdParamDistanceFactor = 1u << 6,
    kFdParamDistanceDivisor = 1u << 7,
};

struct FdImagePlane {
    int32_t stride = 0;  // bytes
    const uint8_t* pixels = nullptr;
};

// Further data about an image. The detector checks its size and reads nothing else.
struct FdImageExtra {
    uint32_t size = sizeof(FdImageExtra);
    uint32_t reserved[13] = {};
};

// No side exceeds 16384. The caller's pixels are read only during the call that receives them.
struct FdImage {
    uint32_t size = sizeof(FdImage);  // must cover `extra`
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = FD_FMT_NONE;  // an FdFormat in the low 6 bits
    int32_t angle = 0;              // roll of the content, -179 to 180 degrees; see kFdModeImageAngle
    FdImagePlane planes[3];
    const FdImageExtra* extra = nullptr;
    uint32_t fieldOfView = 0;  // 0 to 1000, for the distance estimate; 0 means 63
    uint32_t sizeFactor = 0;   // Q16 factor on face sizes in the distance estimate; 0 means 1
};

// A face that the caller already knows, in image pixels.
struct FdExternalFace {
    uint32_t size = sizeof(FdExternalFace);
    const FdExternalFace* next = nullptr;
    uint32_t id = 0;
    uint32_t reserved1 = 0;
    Rect rect;
    uint32_t reserved2 = 0;
    int32_t roll = 0;
    int32_t yaw = 0;
    int32_t reserved3 = 0;
};

enum FdProgressPhase : int32_t {
    kFdProgressStart = 0,  // value: the estimated work of a still, -1 in video
    kFdProgressWork = 1,   // value: the work done since the last report
    kFdProgressEnd = 2,
};

// A nonzero answer cancels the detection. Must not call back into the detector.
using FdProgressCallback = int32_t (*)(void* user, int32_t phase, int32_t value);

// With options a video frame is not searched for new faces: only the given and the tracked ones are followed.
struct FdDetectOptions {
    uint32_t size = sizeof(FdDetectOptions);
    FdProgressCallback progress = nullptr;
    void* progressUser = nullptr;
    const FdExternalFace* faces = nullptr;
};

// Eye 1 is the one on the left of the upright face. Positive roll is clockwise on screen; positive yaw turns the nose
// to the image's left.
struct FdFaceResult {
    uint32_t size = sizeof(FdFaceResult);
    Point eyeCentre1, eyeCentre2;  // centres of the eye boxes in 1/1024 image pixel; 0 when not located
    Point eyePoint1, eyePoint2;    // the darkest spots near those centres, likewise
    int32_t eyeConfidence1 = 0;    // 1 to 100; 0 no eye, -1 rejected, -100 face too small to judge
    int32_t eyeConfidence2 = 0;
    uint32_t id = 0;
    int32_t roll = 0;          // -179 to 180 degrees
    Rect rect;                 // image pixels: a square of twice the eye distance, cut at the image's border
    int32_t distance = 0;      // from the camera, in the unit that FdParams::distanceFactor implies
    int32_t distanceSize = 0;  // the half face size behind that estimate
    // Each eye's place relative to the image centre (y upwards), with its distance.
    Point eyeBoxOffset1;
    int32_t eyeBoxDistance1 = 0;
    Point eyeBoxOffset2;
    int32_t eyeBoxDistance2 = 0;
    Point eyePointOffset1;
    int32_t eyePointDistance1 = 0;
    Point eyePointOffset2;
    int32_t eyePointDistance2 = 0;
    int32_t yaw = 0;         // 0, 45, -45, 90 or -90
    int32_t confidence = 0;  // 1 to 100; 0 doubtful, -1 failed the verification
    uint32_t reserved[8] = {};
};

struct FdDetector;

struct FdDetectorOps {
    void (*Destroy)(FdDetector* detector);
    // ZEL_OK when there are faces to report, ZEL_NOT_FOUND when there are none. `options` may be null.
    ZelStatus (*Detect)(FdDetector* detector, const FdImage* image, const FdDetectOptions* options);
    // The face after `previous` (the first for null), or null. Faces stay valid until the next Detect or ClearFaces.
    // In video, briefly missed faces come on top of FdParams::maxFaces.
    const FdFaceResult* (*NextFace)(FdDetector* detector, const FdFaceResult* previous);
    ZelStatus (*ClearFaces)(FdDetector* detector);
    // `mask` holds FdParamMask bits.
    ZelStatus (*SetParameters)(FdDetector* detector, const FdParams* params, uint32_t mask);
    ZelStatus (*Reserved)();
};

struct FdDetector {
    const FdDetectorOps* ops;
};

struct EtLibraryInfo {
    uint32_t size;
    uint32_t major, minor, revision, build;
    uint32_t reserved;
    uint32_t flags;
    const char* buildTime;
    const char* text;
    uint32_t count;
    const uint32_t* formats;  // the accepted FdFormat values, ended by 0
};

struct EtInterface;

struct EtInterfaceOps {
    const EtLibraryInfo* (*GetLibraryInfo)(const EtInterface* interface);
    // Lays an allocator over at least 1024 bytes that the caller keeps alive until it has released the allocator.
    ZelStatus (*CreateHeap)(const EtInterface* interface, void* buffer, size_t size, Allocator** heap);
    // A null allocator selects malloc, null parameters the defaults.
    ZelStatus (*CreateDetector)(const EtInterface* interface, Allocator* allocator, const FdParams* params,
                                FdDetector** detector);
};

struct EtInterface {
    const EtInterfaceOps* ops;
};

const EtInterface* EtGetInterface();

// The size of a heap that holds one detector, in any mode, working on images of this size. Saturates at SIZE_MAX.
size_t EtHeapBytesFor(Size imageSize);

}  // namespace zel
