// The colour filter object and its operation table.
#include "colorfilters/colorfilters.h"

#include "colorfilters/draws.h"
#include "colorfilters/image_conversion.h"
#include "colorfilters/lut.h"
#include "common/log.h"
#include "gl/errors.h"

namespace zel::colorfilters {
namespace {

// The object behind a CfEngine pointer. The functions below cast back to it without a check, which
// holds because CfCreate makes its engines as Filter. Construction only stores references;
// whatever can fail happens in Init.
class Filter : public CfEngine {
public:
    Filter(const CfOps& operations, Allocator& allocator) : CfEngine{&operations}, allocator_(allocator) {}

    ZelStatus Init(int32_t effect, const char* cacheDirectory) {
        // Four luminance texels of full white, which stand for the mask when the caller gives
        // none.
        static constexpr uint8_t kWhite[] = {255, 255, 255, 255};
        constexpr Size kWhiteSize{2, 2};
        ZEL_TRY_ASSIGN(set_, _LoadShaderCodes(allocator_, cacheDirectory));
        ZEL_TRY_ASSIGN(whiteMask_, CfTexture::CreateTexture2D(kWhiteSize, GL_LUMINANCE,
                                                              Plane<const uint8_t>::Packed(kWhite, kWhiteSize)));
        return SetEffect(effect);
    }

    // CfEffectLut does not check its argument and uses it as an offset into the built-in tables,
    // so the range has to be checked here.
    ZelStatus SetEffect(int32_t effect) {
        if (effect < 0 || effect >= kColorEffectCount) {
            ZEL_LOGE("%s: Unknown color effect!", "_SetEffect");
            return ZEL_INVALID_ARG;
        }
        return SetTable(CfEffectLut(effect));
    }

    ZelStatus SetTable(TableBytes table) { return lut_.CreateTexture3D(table); }

    ZelStatus Apply(const CfImage& input, const CfImage* maskImage, bool invert, uint8_t strength,
                    const CfImage& output) {
        gl::LogErrors("before CfApply");  // Not ours, and so not our failure.
        ZEL_TRY_ASSIGN(CfTexture source, _CfImageGetTexture(set_, input));
        // Without a mask the white texture is lent for this call, so the draw has one path for
        // both cases and nothing new is uploaded.
        ZEL_TRY_ASSIGN(CfTexture mask, maskImage ? _CfImageGetTexture(set_, *maskImage)
                                                 : CfTexture::Borrow(whiteMask_.name(), whiteMask_.size()));
        // The target is the caller's texture, or for an image in memory a new one of the image's
        // size. It must be known before the sources can be compared with it.
        ZEL_TRY_ASSIGN(const CfTexture target, _CfImageBorrowTexture(output));
        ZEL_TRY(SetApartFrom(target, source));
        ZEL_TRY(SetApartFrom(target, mask));

        ZEL_TRY(CfDrawLut(set_, {source, mask, lut_.name(), invert, strength}, target));
        // A texture output is finished once drawn; an image in memory still has to be converted to
        // its own format and copied out.
        return output.type == kCfImageInMemory ? GpuRgbTexToImg(set_, target, output.memory) : ZEL_OK;
    }

    Allocator& allocator() const { return allocator_; }

private:
    // A texture cannot be sampled while it is drawn into, so a copy stands in for it.
    ZelStatus SetApartFrom(const CfTexture& target, CfTexture& sampled) const {
        if (sampled.name() != target.name()) return ZEL_OK;
        ZEL_TRY_ASSIGN(CfTexture copy, CfTexture::CreateTexture2D(sampled.size(), GL_RGB));
        ZEL_TRY(CfDrawConversion(set_, kBlit, sampled, copy));
        // Only a borrowed texture can have the target's name here, so replacing it does not
        // release the caller's texture.
        sampled = std::move(copy);
        return ZEL_OK;
    }

    // Kept because CfDestroy must free the object with the allocator that made it, which therefore
    // has to outlive the engine.
    Allocator& allocator_;
    CfProgramSet set_;
    CfTexture whiteMask_;
    CfLutTexture lut_;
};

ZelStatus _SetEffect(CfEngine* engine, int32_t effect) {
    if (!engine) return ZEL_INVALID_ARG;
    return static_cast<Filter*>(engine)->SetEffect(effect);
}

// The pointer carries no length, so the caller must supply a whole table: 8 x 8 x 8 colours of 3
// bytes, 1,536 in all.
ZelStatus CfSetCustomLut(CfEngine* engine, const uint8_t* lut) {
    if (!engine || !lut) return ZEL_INVALID_ARG;
    return static_cast<Filter*>(engine)->SetTable(TableBytes(lut, TableBytes::extent));
}

ZelStatus CfApply(CfEngine* engine, const CfImage* input, const CfImage* mask, int32_t invert, uint8_t strength,
                  const CfImage* output) {
    if (!engine || !input || !output) return ZEL_INVALID_ARG;
    return static_cast<Filter*>(engine)->Apply(*input, mask, invert != 0, strength, *output);
}

void CfDestroy(CfEngine* engine) {
    if (auto* filter = static_cast<Filter*>(engine)) Delete(filter->allocator(), filter);
}

// Filled by position, so the order must stay that of the members of CfOps.
constexpr CfOps kOps{_SetEffect, CfSetCustomLut, CfApply, CfDestroy};

}  // namespace
}  // namespace zel::colorfilters

ZelStatus zel::CfCreate(Allocator* allocator, int32_t effect, const char* cacheDirectory, CfEngine** engine) {
    using colorfilters::Filter;
    if (!engine) return ZEL_INVALID_ARG;
    *engine = nullptr;
    Allocator& memory = AllocatorOrDefault(allocator);
    ZEL_TRY_ASSIGN(Owned<Filter> filter, New<Filter>(memory, colorfilters::kOps, memory));
    // Until the release below, `filter` owns the object, so a failed Init frees it and the
    // caller's pointer stays null.
    ZEL_TRY(filter->Init(effect, cacheDirectory));
    *engine = filter.release();
    return ZEL_OK;
}
