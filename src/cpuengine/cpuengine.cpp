/*
 * Puts a table of operations in front of a FrameAnalyzer. Creation allocates an Engine that
 * derives from the public struct, and each operation casts the handle back to it, checks its
 * arguments and forwards. Process takes only images of the analyzer's size, which SetPreviewSize
 * resets; GetParams then copies the result out, and IrisDetection can refine such a result for
 * still pictures.
 */
#include "cpuengine/cpuengine.h"

#include "common/image.h"
#include "common/log.h"
#include "cpuengine/frame_analyzer.h"
#include "cpuengine/iris/iris_detection.h"

namespace zel {
namespace cpuengine {
namespace {

struct Engine : ZelCpuEngine {
    Engine(const ZelCpuEngineOps& table, Allocator& memory, uint32_t flags, const ZelTuningInterface& tuning)
        : ZelCpuEngine{&table},
          allocator(memory),
          analyzer(tuning, (flags & kCpuEngineStillMode) ? Mode::kStill : Mode::kVideo,
                   (flags & kCpuEngineFullToning) != 0) {}

    Allocator& allocator;
    FrameAnalyzer analyzer;
};

// Holds only for handles made by ZelCpuEngineCreate, because a static cast checks nothing at run
// time.
Engine& Self(ZelCpuEngine* engine) {
    return *static_cast<Engine*>(engine);
}

void ZelCpuEngineDestroy(ZelCpuEngine* engine) {
    // The memory goes back to the allocator given at creation, which must therefore outlive the
    // engine.
    if (engine) Delete(Self(engine).allocator, &Self(engine));
}

ZelStatus ZelCpuEngineSetPreviewSize(ZelCpuEngine* engine, int32_t width, int32_t height) {
    const Size size{width, height};
    if (!engine || size.empty()) return ZEL_INVALID_ARG;
    Self(engine).analyzer.Reset(size);
    return ZEL_OK;
}

ZelStatus ZelCpuEngineProcess(ZelCpuEngine* engine, const ZelImage* image, uint32_t faceCount, CorrectionFace* faces,
                              const FaceEffectLevels* levels, const CpuEngineSettings* settings) {
    if (!engine || !image || !settings || faceCount > kMaxFaces) return ZEL_INVALID_ARG;
    FrameAnalyzer& analyzer = Self(engine).analyzer;
    if (SizeOf(*image).empty() || SizeOf(*image) != analyzer.imageSize()) return ZEL_INVALID_ARG;

    // If either array is missing there are no faces, whatever faceCount says: 3 faces without
    // levels are analysed as 0.
    const size_t count = faces && levels ? faceCount : 0;
    analyzer.AnalyzeFrame(*image, {faces, count}, {levels, count}, *settings);
    return ZEL_OK;
}

ZelStatus IrisDetection(ZelCpuEngine* engine, const ZelImage* image, CorrectionParams* params) {
    if (!engine) return ZEL_INVALID_ARG;
    Engine& self = Self(engine);
    if (self.analyzer.mode() != Mode::kStill) return ZEL_OK;

    // Missing input is treated like an iris that was not found, and both become ZEL_OK below;
    // other failures reach the caller unchanged.
    const ZelStatus status = image && params
                                 ? MoveCirclesOntoIrises(self.allocator, *image, self.analyzer.circleOwners(), *params)
                                 : ZEL_NOT_FOUND;
    const ZelStatus result = status == ZEL_NOT_FOUND ? ZEL_OK : status;
    ZEL_LOGD("%s: detection ended with %d, returning %d", "IrisDetection", status, result);
    return result;
}

ZelStatus ZelCpuEngineGetParams(ZelCpuEngine* engine, CorrectionParams* destination) {
    if (!engine || !destination) return ZEL_INVALID_ARG;
    *destination = Self(engine).analyzer.params();
    return ZEL_OK;
}

// Each engine keeps a pointer to this table, so it has to have static lifetime.
constexpr ZelCpuEngineOps kOps = {ZelCpuEngineDestroy, ZelCpuEngineSetPreviewSize, ZelCpuEngineProcess, IrisDetection,
                                  ZelCpuEngineGetParams};

}  // namespace
}  // namespace cpuengine

ZelStatus ZelCpuEngineCreate(Allocator* allocator, uint32_t flags, const ZelTuningInterface* tuning,
                             ZelCpuEngine** engine) {
    if (!allocator || !tuning || !engine) return ZEL_INVALID_ARG;
    // Until release() the holder owns the engine; afterwards the caller does, and ends it through
    // Destroy.
    ZEL_TRY_ASSIGN(auto created, New<cpuengine::Engine>(*allocator, cpuengine::kOps, *allocator, flags, *tuning));
    *engine = created.release();
    return ZEL_OK;
}

}  // namespace zel
