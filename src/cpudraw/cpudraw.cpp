/*
 * Wraps the drawing pipeline in an engine reached through a table of functions. Creation copies
 * the tuning and notes the allocator; each frame then passes both to the pipeline with its own
 * parameters. The engine's fields are not changed after construction.
 */
#include "cpudraw/cpudraw.h"

#include "cpudraw/pipeline.h"

namespace zel {
namespace cpudraw {
namespace {

struct Engine : CpuDrawEngine {
    Engine(const CpuDrawOps& operations, Allocator* givenAllocator, const ZelTuningInterface& givenTuning)
        : CpuDrawEngine{&operations},
          allocator(AllocatorOrDefault(givenAllocator)),
          ownsDefaultAllocator(givenAllocator == nullptr),
          tuning(givenTuning) {}

    Allocator& allocator;
    // Set when the caller gave no allocator, in which case destroying the engine also releases the
    // default one.
    const bool ownsDefaultAllocator;
    const ZelTuningInterface tuning;
};

ZelStatus CpuDrawProcessImage(CpuDrawEngine* object, CorrectionParams* params, const ZelImage* image) {
    if (!object) return ZEL_INVALID_ARG;
    if (!params || !image) return ZEL_OK;
    const auto& engine = *static_cast<const Engine*>(object);
    return CpuDrawPipeline({engine.allocator, engine.tuning, *params, *image});
}

void CpuDrawEngineDestroy(CpuDrawEngine* object) {
    if (!object) return;
    auto* engine = static_cast<Engine*>(object);
    // Both values are read out before Delete ends the engine's life, and the allocator is released
    // last because Delete still needs it.
    Allocator& allocator = engine->allocator;
    const bool ownsAllocator = engine->ownsDefaultAllocator;
    Delete(allocator, engine);
    if (ownsAllocator) allocator.Release();
}

constexpr CpuDrawOps kOps = {CpuDrawProcessImage, CpuDrawEngineDestroy};

}  // namespace
}  // namespace cpudraw

ZelStatus CpuDrawEngineCreate(Allocator* allocator, const ZelTuningInterface* tuning, CpuDrawEngine** engine) {
    // Cleared first, so a caller finds null after a failure.
    if (engine) *engine = nullptr;
    if (!tuning || !engine) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(auto created,
                   New<cpudraw::Engine>(AllocatorOrDefault(allocator), cpudraw::kOps, allocator, *tuning));
    *engine = created.release();
    return ZEL_OK;
}

}  // namespace zel
