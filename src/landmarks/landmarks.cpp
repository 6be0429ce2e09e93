// The library's entry table and the detector's operation table.
#include "landmarks/landmarks.h"

#include "landmarks/detector.h"
#include "landmarks/heap.h"

namespace zel {
namespace landmarks {
namespace {

Detector& Self(FfdDetector* detector) {
    return *static_cast<Detector*>(detector);
}

void SetOptional(int32_t* output, int32_t value) {
    if (output) *output = value;
}

void GivePose(const FfdFaceRecord& record, int32_t* roll, int32_t* yaw, int32_t* pitch) {
    SetOptional(roll, record.roll);
    SetOptional(yaw, record.yaw);
    SetOptional(pitch, record.pitch);
}

void FfdDestroy(FfdDetector* detector) {
    if (detector) Delete(Self(detector).allocator(), &Self(detector));
}

ZelStatus FfdQueueFace(FfdDetector* detector, const FfdFaceInput* face) {
    return detector && face ? Self(detector).QueueFace(*face) : ZEL_INVALID_ARG;
}

uint32_t FfdGetFaceCount(FfdDetector* detector) {
    return detector ? Self(detector).faceCount() : 0;
}

const FfdFaceInput* FfdGetFace(FfdDetector* detector, int32_t index) {
    const FfdFaceRecord* record = detector ? Self(detector).Face(index) : nullptr;
    return record ? &record->input : nullptr;
}

int32_t FfdFindFace(FfdDetector* detector, int32_t id) {
    if (!detector) return ZEL_INVALID_ARG;
    for (int32_t index = 0; index < Self(detector).faceCount(); ++index) {
        if (Self(detector).Face(index)->input.id == id) return index;
    }
    return -1;
}

ZelStatus FfdProcess(FfdDetector* detector, const ZelImage* image) {
    return detector && image ? Self(detector).Process(*image) : ZEL_INVALID_ARG;
}

ZelStatus FfdGetLandmarks(FfdDetector* detector, int32_t index, const FfdPoint** points, int32_t* count) {
    if (!detector || index < 0 || !points) return ZEL_INVALID_ARG;
    const FfdFaceRecord* record = Self(detector).Face(index);
    *points = record ? record->points.data() : nullptr;
    SetOptional(count, record ? Self(detector).pointCount() : 0);
    return record ? record->status : kFfdNoSuchFace;
}

ZelStatus FfdGetPose(FfdDetector* detector, int32_t index, int32_t* roll, int32_t* yaw, int32_t* pitch) {
    if (!detector || index < 0) return ZEL_INVALID_ARG;
    const FfdFaceRecord* record = Self(detector).Face(index);
    if (!record) return kFfdNoSuchFace;
    GivePose(*record, roll, yaw, pitch);
    return record->status;
}

void FfdFlushFaces(FfdDetector* detector) {
    if (detector) Self(detector).FlushFaces();
}

void FfdReleaseWorkBuffers(FfdDetector* detector) {
    if (detector) Self(detector).ReleaseWorkBuffers();
}

ZelStatus FfdDetectFace(FfdDetector* detector, const FfdFaceInput* face, const ZelImage* image, const FfdPoint** points,
                        int32_t* count, int32_t* roll, int32_t* yaw, int32_t* pitch) {
    if (!detector || !face || !image || !points) return ZEL_INVALID_ARG;
    *points = nullptr;
    SetOptional(count, 0);
    const FfdFaceRecord* record = nullptr;
    const ZelStatus status = Self(detector).DetectFace(*face, *image, record);
    if (!record) return status;
    *points = record->points.data();
    SetOptional(count, Self(detector).pointCount());
    GivePose(*record, roll, yaw, pitch);
    return status;
}

constexpr FfdDetectorOps kDetectorOps = {
    FfdDestroy, FfdQueueFace,  FfdGetFaceCount,       FfdGetFace,    FfdFindFace, FfdProcess, FfdGetLandmarks,
    FfdGetPose, FfdFlushFaces, FfdReleaseWorkBuffers, FfdDetectFace,
};

const FfdLibraryInfo* FfdGetLibraryInfo() {
    static constexpr FfdLibraryInfo kInfo = {.size = sizeof(FfdLibraryInfo),
                                             .version = {2, 9, 9, 1},
                                             .capabilities = 0x20001,
                                             .buildTime = "reproducible build",
                                             .banner = "ZEL face landmark library",
                                             .formats = kAcceptedFormats.data()};
    return &kInfo;
}

ZelStatus CreateFeatureDetector(Allocator* allocator, const FfdConfig* config, FfdDetector** detector) {
    if (!config || !detector) return ZEL_INVALID_ARG;
    if (config->size != sizeof(FfdConfig)) return ZEL_BAD_STRUCT_SIZE;
    *detector = nullptr;
    if (!allocator) return ZEL_FAIL;
    ZEL_TRY_ASSIGN(Owned<Detector> created, Detector::Create(*allocator, kDetectorOps, *config));
    *detector = created.release();
    return ZEL_OK;
}

constexpr FfdInterface kInterface = {FfdGetLibraryInfo, FfdCreateHeap, CreateFeatureDetector};

}  // namespace
}  // namespace landmarks

const FfdInterface* FfdGetInterface() {
    return &landmarks::kInterface;
}

}  // namespace zel
