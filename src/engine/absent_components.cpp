// The engine links and runs without the libraries that are not built yet.
#include "colorfilters/colorfilters.h"
#include "engine/engine.h"
#include "glconvert/glconvert.h"

namespace zel {

// The weak definitions here yield to a library's ordinary ones at link time, without a change to
// the callers. Their signatures must match the declared ones exactly, or they would be mere
// overloads.
[[gnu::weak]] const EtInterface* EtGetInterface() {
    return nullptr;
}
[[gnu::weak]] size_t EtHeapBytesFor(Size) {
    return 0;
}
[[gnu::weak]] const FfdInterface* FfdGetInterface() {
    return nullptr;
}
// This and the creators below leave the output pointer untouched, so a caller must go by the
// status or preset the pointer.
[[gnu::weak]] ZelStatus ZelCpuEngineCreate(Allocator*, uint32_t, const ZelTuningInterface*, ZelCpuEngine**) {
    return ZEL_NOT_IMPLEMENTED;
}
[[gnu::weak]] ZelStatus ZelDrawEngineCreate(Allocator*, platform::NativeWindow*, uint32_t, uint32_t, uint32_t,
                                            const ZelTuningInterface*, ZelDrawEngine**) {
    return ZEL_NOT_IMPLEMENTED;
}
[[gnu::weak]] ZelStatus QzGlEngineCreate(Allocator*, platform::NativeWindow*, uint32_t, uint32_t, uint32_t,
                                         const ZelTuningInterface*, QzGlEngine**) {
    return ZEL_NOT_IMPLEMENTED;
}
[[gnu::weak]] ZelStatus CfCreate(Allocator*, int32_t, const char*, CfEngine**) {
    return ZEL_NOT_IMPLEMENTED;
}

}  // namespace zel
