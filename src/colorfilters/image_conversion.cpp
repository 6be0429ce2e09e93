/*
 * Moves pictures between the caller's memory and RGB textures. On the way in, the format is looked
 * up in kConversions, the planes are uploaded as four-byte texels and a draw turns them into RGB.
 * On the way out, one draw per plane packs the RGB texture into a graphic buffer, from which the
 * rows are copied to the caller. A picture that is a texture already skips all this and is
 * borrowed after a check of its format and size.
 */
#include "colorfilters/image_conversion.h"

#include <algorithm>
#include <array>

#include "colorfilters/draws.h"
#include "common/image.h"
#include "common/log.h"

namespace zel::colorfilters {
namespace {

// One RGBA texel carries four bytes of a plane: one RGBA pixel, two YUYV pixels or four luma
// samples.
constexpr int kTexelBytes = 4;

struct Conversion {
    ZelImageFormat format;
    ProgramId toRgb;
    // Indexed by plane number; the second entry means nothing for a format with one plane.
    std::array<ProgramId, 2> toPlane;
};

constexpr Conversion kConversions[] = {
    {ZEL_IMG_RGBA, kBlit, {kBlit}},
    {ZEL_IMG_YUYV, kYuyvToRgb, {kRgbToYuyv}},
    {ZEL_IMG_NV12, kNv12ToRgb, {kRgbToLuma, kRgbToNv12Chroma}},
    {ZEL_IMG_NV21, kNv21ToRgb, {kRgbToLuma, kRgbToNv21Chroma}},
};

// Null for a format without a table entry. Grey is one of these, which makes it valid as an input
// but not as an output.
const Conversion* FindConversion(ZelImageFormat format) {
    const auto* found = std::ranges::find(kConversions, format, &Conversion::format);
    return found == std::end(kConversions) ? nullptr : found;
}

// ZEL_INVALID_ARG unless every pixel can be reached, and a graphic buffer's texels hold whole rows.
Result<ZelImage> CheckedImage(const CfImage::Memory& memory) {
    const ZelImage image{memory.format, memory.width, memory.height, {memory.planes[0], memory.planes[1]}};
    if (!IsWellFormed(image)) return ZEL_INVALID_ARG;
    // An NV12 picture 642 wide fails, as 642 % 4 is 2 and its last texel would be half full. Grey
    // is exempt because it is uploaded with one byte to a texel.
    if (image.format != ZEL_IMG_GRAY && PlaneBytes(image, 0).width % kTexelBytes != 0) return ZEL_INVALID_ARG;
    return image;
}

// A 640 x 480 luma plane becomes 160 x 480 texels, and the same picture as YUYV 320 x 480.
Size TexelsOf(Plane<const uint8_t> rows) {
    return {rows.width / kTexelBytes, rows.height};
}

Result<CfTexture> UploadPlane(const ZelImage& image, int plane) {
    const Plane<const uint8_t> rows = PlaneBytes(image, plane);
    return CfTexture::GbCreateTexture2D(TexelsOf(rows), rows);
}

Result<CfTexture> GpuImgToRgbTex(const CfProgramSet& set, const CfImage::Memory& memory) {
    // The format is judged before the image, so an unknown one gives ZEL_FMT_NOT_SUPPORTED and not
    // ZEL_INVALID_ARG.
    const Conversion* conversion = FindConversion(memory.format);
    if (!conversion && memory.format != ZEL_IMG_GRAY) {
        ZEL_LOGE("%s: Image format unknown!", "GpuImgToRgbTex");
        return ZEL_FMT_NOT_SUPPORTED;
    }
    ZEL_TRY_ASSIGN(const ZelImage image, CheckedImage(memory));
    // Only grey gets here without a conversion. Its luma goes up directly, with no draw.
    if (!conversion) return CfTexture::CreateTexture2D(SizeOf(image), GL_LUMINANCE, LumaPlane(image));

    ZEL_TRY_ASSIGN(CfTexture rgb, CfTexture::CreateTexture2D(SizeOf(image), GL_RGB));
    ZEL_TRY_ASSIGN(const CfTexture pixels, UploadPlane(image, 0));
    if (IsSemiPlanar(image.format)) {
        ZEL_TRY_ASSIGN(const CfTexture chroma, UploadPlane(image, 1));
        // The draw stays inside this block because the chroma texture is released at its end.
        ZEL_TRY(CfDrawSemiPlanarToRgb(set, conversion->toRgb, pixels, chroma, rgb));
    } else {
        ZEL_TRY(CfDrawConversion(set, conversion->toRgb, pixels, rgb));
    }
    return rgb;
}

Result<CfTexture> _CfTextureGetTexture(const CfImage::Texture& texture) {
    if (texture.format != GL_RGB && texture.format != GL_RGBA && texture.format != GL_LUMINANCE) {
        ZEL_LOGE("%s: Unsupported pixel format!", "_CfTextureGetTexture");
        return ZEL_NOT_SUPPORTED;
    }
    const Size size{texture.width, texture.height};
    if (size.empty()) return ZEL_INVALID_ARG;
    // The name is not checked, so 0 passes, and as an output it selects the default framebuffer.
    return CfTexture::Borrow(texture.name, size);
}

}  // namespace

Result<CfTexture> _CfImageGetTexture(const CfProgramSet& set, const CfImage& image) {
    if (image.type == kCfImageTexture) return _CfTextureGetTexture(image.texture);
    if (image.type == kCfImageInMemory) return GpuImgToRgbTex(set, image.memory);
    ZEL_LOGE("%s: Invalid CF_IMAGE_TYPE!", "_CfImageGetTexture");
    return ZEL_INVALID_ARG;
}

// For an image in memory only the size is checked here; GpuRgbTexToImg checks its format and
// planes after the draw.
Result<CfTexture> _CfImageBorrowTexture(const CfImage& image) {
    if (image.type == kCfImageTexture) return _CfTextureGetTexture(image.texture);
    if (image.type == kCfImageInMemory) {
        const Size size{image.memory.width, image.memory.height};
        if (size.empty()) return ZEL_INVALID_ARG;
        return CfTexture::CreateTexture2D(size, GL_RGB);
    }
    ZEL_LOGE("%s: Invalid CF_IMAGE_TYPE!", "_CfImageBorrowTexture");
    return ZEL_FAIL;
}

ZelStatus GpuRgbTexToImg(const CfProgramSet& set, const CfTexture& rgb, const CfImage::Memory& memory) {
    const Conversion* conversion = FindConversion(memory.format);
    if (!conversion) {
        ZEL_LOGE("%s: Unsupported image format!", "GpuRgbTexToImg");
        return ZEL_FMT_NOT_SUPPORTED;
    }
    ZEL_TRY_ASSIGN(const ZelImage image, CheckedImage(memory));
    for (int plane = 0; plane < PlaneCountOf(image.format); ++plane) {
        const Plane<uint8_t> rows = PlaneBytes(image, plane);
        // Each plane has a target of its own size, so the draw also does the subsampling: for NV12
        // at 640 x 480, 160 x 480 texels and then 160 x 240.
        ZEL_TRY_ASSIGN(CfTexture packed, CfTexture::GbCreateTexture2D(TexelsOf(rows)));
        ZEL_TRY(CfDrawConversion(set, conversion->toPlane[plane], rgb, packed));
        ZEL_TRY(packed.ReadTexture2DPixels(set.framebuffer.name(), rows));
    }
    return ZEL_OK;
}

}  // namespace zel::colorfilters
