// The functions that the library exports.
#include "engine/calibration.h"
#include "engine/engine.h"
#include "engine/version.h"
#include "zel/zel.h"

// The layouts that a 32-bit camera stack is compiled against.
static_assert(sizeof(ZelFace) == 644 && sizeof(FaceEffectConfig) == 24 && sizeof(CpuEngineSettings) == 20);
static_assert(sizeof(void*) != 4 || (sizeof(ZelImage) == 44 && sizeof(ZelFaceList) == 12 &&
                                     sizeof(ZelConfiguration) == 36 && sizeof(ZelEngineOps) == 28));

ZelStatus ZelEngineCreate(int32_t width, int32_t height, ZelImageFormat format, uint32_t flags, const char* tuningXml,
                          ZelEngineCtx** engine) {
    return zel::engine::CreateEngine(zel::MallocAllocator(), {width, height}, format, flags, tuningXml, engine);
}

void ZelEngineCtx_SetShowFaceRectangles(ZelEngineCtx* engine, int32_t showFaces, int32_t showEyes) {
    if (engine) static_cast<zel::engine::Engine*>(engine)->SetShowFaceRectangles(showFaces, showEyes);
}

ZelStatus ZelDoCalibration(const char* directory) {
    return zel::engine::Calibrate(zel::MallocAllocator(), directory);
}

const char* ZelEngineGetVersion() {
    return zel::engine::kVersion;
}

const char* ZelEngineGetZelCpuVersion() {
    return zel::ZelCpuEngineGetVersion();
}

const char* ZelEngineGetZelGpuVersion() {
    return zel::ZelDrawGetVersion();
}

const char* ZelEngineGetTargetGpu() {
    return zel::engine::kTargetGpu;
}

int32_t ZelEngineGetLibType() {
    return zel::engine::kLibType;
}
