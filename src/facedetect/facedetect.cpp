// The library's operation tables.
#include "facedetect/facedetect.h"

#include "facedetect/detector.h"
#include "facedetect/heap.h"

namespace zel {
namespace facedetect {
namespace {

// The downcast holds only for detectors that CreateDetector made, as those are FdContext objects.
// It does not test for null, so each operation checks the pointer first.
FdContext& ContextOf(FdDetector* detector) {
    return *static_cast<FdContext*>(detector);
}

constexpr FdDetectorOps kDetectorOps = {
    .Destroy =
        [](FdDetector* detector) {
            // The context carries the allocator that it is returned to, so the caller need not
            // name it again. Destroying null does nothing.
            if (detector) Delete(ContextOf(detector).allocator, &ContextOf(detector));
        },
    .Detect =
        [](FdDetector* detector, const FdImage* image, const FdDetectOptions* options) {
            return detector && image ? FdDetect(ContextOf(detector), *image, options) : ZEL_INVALID_ARG;
        },
    .NextFace = [](FdDetector* detector, const FdFaceResult* previous) -> const FdFaceResult* {
        // `previous` must be a result that this detector handed out, since it is cast back to the
        // FdFace around it.
        return detector ? FdNextFace(ContextOf(detector), static_cast<const FdFace*>(previous)) : nullptr;
    },
    .ClearFaces =
        [](FdDetector* detector) {
            if (!detector) return ZEL_INVALID_ARG;
            FdClearFaces(ContextOf(detector));
            return ZEL_OK;
        },
    .SetParameters =
        [](FdDetector* detector, const FdParams* params, uint32_t mask) {
            return detector ? FdSetParameters(ContextOf(detector), params, mask) : ZEL_INVALID_ARG;
        },
    .Reserved = [] { return ZEL_OK; },
};

// The tables are static, so the returned pointer stays valid after the call and is not the
// caller's to free. FD_FMT_NONE is 0 and ends the format list, so further formats belong before
// it.
const EtLibraryInfo* EtGetLibraryInfo(const EtInterface*) {
    static constexpr uint32_t kFormats[] = {
        FD_FMT_Y8,     FD_FMT_BGR24,    FD_FMT_RGB24,  FD_FMT_BGRX32,   FD_FMT_YUV444, FD_FMT_YUYV, FD_FMT_UYVY,
        FD_FMT_Y1VY0U, FD_FMT_I422,     FD_FMT_NV16,   FD_FMT_I420,     FD_FMT_NV12,   FD_FMT_NV21, FD_FMT_RGBX32,
        FD_FMT_RGB565, FD_FMT_RGB565BE, FD_FMT_BGR565, FD_FMT_BGR565BE, FD_FMT_NONE,
    };
    static constexpr EtLibraryInfo kInfo = {
        .size = sizeof(EtLibraryInfo),
        .major = 1,
        .minor = 0,
        .revision = 10,
        .build = 32,
        .flags = 0x10010,
        .buildTime = __DATE__ " " __TIME__,
        .text = "",
        .count = 47,
        .formats = kFormats,
    };
    return &kInfo;
}

ZelStatus CreateHeapEntry(const EtInterface*, void* buffer, size_t size, Allocator** heap) {
    if (!heap) return ZEL_INVALID_ARG;
    *heap = nullptr;
    // On failure the macro returns the error from here, and the caller's pointer stays null.
    ZEL_TRY_ASSIGN(*heap, EtCreateHeap(buffer, size));
    return ZEL_OK;
}

ZelStatus CreateDetectorEntry(const EtInterface*, Allocator* allocator, const FdParams* params, FdDetector** detector) {
    if (!detector) return ZEL_INVALID_ARG;
    *detector = nullptr;
    // `context` owns the detector until release() hands it to the caller, who gives it back
    // through Destroy.
    ZEL_TRY_ASSIGN(Owned<FdContext> context, CreateDetector(&kDetectorOps, AllocatorOrDefault(allocator), params));
    *detector = context.release();
    return ZEL_OK;
}

// Filled by position, so the order must follow the fields of EtInterfaceOps.
constexpr EtInterfaceOps kInterfaceOps = {EtGetLibraryInfo, CreateHeapEntry, CreateDetectorEntry};
constexpr EtInterface kInterface = {&kInterfaceOps};

}  // namespace
}  // namespace facedetect

const EtInterface* EtGetInterface() {
    return &facedetect::kInterface;
}

size_t EtHeapBytesFor(Size imageSize) {
    using namespace facedetect;
    constexpr uint64_t kFixedBytes = kMinHeapBytes + sizeof(FdContext) + kSubHeapBytes;  // Block headers included.
    // The sum is formed in 64 bits and limited before the cast. Where size_t has 32 bits,
    // 5000000000 bytes become 4294967295 instead of wrapping to 705032704, which would look like a
    // usable size.
    return static_cast<size_t>(std::min<uint64_t>(kFixedBytes + ImageBufferBytes(imageSize), SIZE_MAX));
}

}  // namespace zel
