/*
 * Creates the drawing, conversion and filter libraries once, one after the other, with flags for
 * calibration and a shared directory, and lets them go again on return. The first failure ends the
 * run.
 */
#include "engine/calibration.h"

#include <string_view>

#include "colorfilters/colorfilters.h"
#include "gl/context.h"
#include "glconvert/glconvert.h"
#include "gpudraw/gpudraw.h"

namespace zel::engine {

ZelStatus Calibrate(Allocator& allocator, const char* directory) {
    constexpr uint32_t kDrawFlags = kDrawCalibration | kDrawInputTexture;
    constexpr uint32_t kConversionFlags = kQzGlCalibration | 0x200000;  // With a downloader kind, which goes unused.

    ZEL_TRY_ASSIGN(const Owned<ZelTuningInterface> tuning, New<ZelTuningInterface>(allocator));
    // `copy` writes no terminator, so the last byte is left out and a longer path is cut. A null
    // directory leaves the path as constructed.
    if (directory)
        std::string_view(directory).copy(tuning->Bin_File_Saving_Path, sizeof tuning->Bin_File_Saving_Path - 1);
    // Declared before the three owners, so that it is destroyed after them.
    ZEL_TRY_ASSIGN(const gl::OglCtx context, gl::OglCtx::Create());

    // Each library writes its cache as it is created.
    ZelDrawEngine* drawing = nullptr;
    ZEL_TRY(ZelDrawEngineCreate(&allocator, nullptr, kDrawFlags, 0, 0, tuning.get(), &drawing));
    const Component<ZelDrawEngine> drawingOwner(drawing);

    QzGlEngine* conversion = nullptr;
    ZEL_TRY(QzGlEngineCreate(&allocator, nullptr, kConversionFlags, 0, 0, tuning.get(), &conversion));
    const Component<QzGlEngine> conversionOwner(conversion);

    CfEngine* filter = nullptr;
    ZEL_TRY(CfCreate(&allocator, 0, tuning->Bin_File_Saving_Path, &filter));
    const Component<CfEngine> filterOwner(filter);
    return ZEL_OK;
}

}  // namespace zel::engine
