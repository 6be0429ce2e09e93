/*
 * Carries a frame from the image's planes into textures and from there into the current output
 * set. UploadPlanes has to run first; then either ConvertToRgb makes an RGB frame that PackFrame
 * later draws out, or PackUploadedPlanes draws the planes out directly. Each step branches on
 * format_. Packed 4:4:4 takes one texture and one draw, while the 4:2:0 formats take a luma draw
 * followed by their chroma.
 */
#include "gpudraw/frame_transfer.h"

#include "common/yuv.h"
#include "gl/errors.h"

namespace zel::gpudraw {
namespace {

// 65536 stands for 1.0, so 32768 gives 0.5.
constexpr float FromQ16(int32_t value) {
    return static_cast<float>(value) / 65536;
}

// The offset is in the units of the result, so it is added after the matrix has been applied.
struct ColorConversion {
    std::array<Vec3, 3> columns;
    Vec3 offset;
    bool toRgb;
};

// Sampled bytes arrive as 0 to 1, so neutral chroma has to be on that scale too.
constexpr float kNeutral = UnitOf(kNeutralChroma);

// Subtracting neutral chroma is folded into the offset: red is Y + r * (V - n), written as Y + r *
// V - r * n. With U and V both neutral the chroma terms cancel and all three channels equal Y.
constexpr ColorConversion kYuvToRgb = {
    {{{1, 1, 1}, {0, FromQ16(kGreenFromU), FromQ16(kBlueFromU)}, {FromQ16(kRedFromV), FromQ16(kGreenFromV), 0}}},
    {-FromQ16(kRedFromV) * kNeutral, -FromQ16(kGreenFromU + kGreenFromV) * kNeutral, -FromQ16(kBlueFromU) * kNeutral},
    true,
};

// The luma weights are the shaders', which sum to one: a frame that no pass changes comes back as it went in.
constexpr ColorConversion kRgbToYuv = {
    {{{0.299f, FromQ16(kUWeights.red), FromQ16(kVWeights.red)},
      {0.587f, FromQ16(kUWeights.green), FromQ16(kVWeights.green)},
      {0.114f, FromQ16(kUWeights.blue), FromQ16(kVWeights.blue)}}},
    {0, kNeutral, kNeutral},
    false,
};

// Returns the draw unsubmitted, so that the caller chooses between filling the target and drawing
// through a geometry.
Draw ColorMatrixDraw(const ZelDrawShaderManager& programs, const ColorConversion& conversion,
                     const ZelDrawTexture& source, const ZelDrawTexture& target) {
    return Draw(programs[ProgramId::kColorMatrix], target)
        .Clear()
        .Bind(Uniform::kSource, source)
        .SetMatrix(Uniform::kColorMatrix, conversion.columns)
        .Set(Uniform::kColorOffset, conversion.offset)
        .Set(Uniform::kToRgb, int{conversion.toRgb});
}

// I420 and YV12 share a program because UploadPlanes has already sorted their U and V. Packed
// frames do not get here: ConvertToRgb handles them earlier.
ProgramId ConversionProgram(ZelImageFormat format) {
    if (!IsSemiPlanar(format)) return ProgramId::kPlanarToRgb;
    return format == ZEL_IMG_NV12 ? ProgramId::kNv12ToRgb : ProgramId::kNv21ToRgb;
}

}  // namespace

void BindPlanes(Draw& draw, const PlaneTextures& planes, ZelImageFormat format) {
    draw.Bind(Uniform::kLuma, planes.luma);
    if (IsSemiPlanar(format)) {
        // The order within a pair is not resolved here; the caller's choice of program has to
        // match it.
        draw.Bind(Uniform::kChroma1, planes.pairs);
    } else {
        draw.Bind(Uniform::kChroma1, planes.u).Bind(Uniform::kChroma2, planes.v);
    }
}

ZelStatus FrameTransfer::UploadPlanes(const ZelImage& image) const {
    const PlaneTextures& planes = resources_.planes;
    // GL uploads act on the texture bound to the active unit, so the unit is fixed before the
    // first plane.
    glActiveTexture(GL_TEXTURE0);
    UploadPlane(format_ == ZEL_IMG_444_PACKED ? packedUpload() : planes.luma, PlaneBytes(image, 0));
    if (IsSemiPlanar(format_)) {
        UploadPlane(planes.pairs, PlaneBytes(image, 1));
    } else if (format_ != ZEL_IMG_444_PACKED) {
        // I420 stores U before V, YV12 the reverse: for YV12, plane 2 goes to planes.u and plane 1
        // to planes.v. Past this point the two formats are handled alike.
        const bool uFirst = format_ == ZEL_IMG_I420;
        UploadPlane(planes.u, PlaneBytes(image, uFirst ? 1 : 2));
        UploadPlane(planes.v, PlaneBytes(image, uFirst ? 2 : 1));
    }
    return gl::GlErrorToStatus(gl::LogErrors("UploadInputImage"));
}

ZelStatus FrameTransfer::ConvertToRgb(const ZelDrawTexture& target) const {
    if (format_ == ZEL_IMG_444_PACKED) return ColorMatrixDraw(programs_, kYuvToRgb, packedUpload(), target).Fill();

    Draw draw(programs_[ConversionProgram(format_)], target);
    // The draw is a named variable because BindPlanes takes it by reference and adds to it.
    BindPlanes(draw.Clear(), resources_.planes, format_);
    return draw.Fill();
}

ZelStatus FrameTransfer::UploadInputImage(const ZelImage& image) const {
    ZEL_TRY(UploadPlanes(image));
    // The target must not be frames[1]: that holds a packed upload, and GL leaves reading a
    // texture while drawing into it undefined.
    return ConvertToRgb(resources_.frames[0]);
}

ZelStatus FrameTransfer::PackFrame(const FrameGeometry& geometry, const ZelDrawTexture& frame) const {
    const OutputSets& outputs = resources_.outputs;
    if (format_ == ZEL_IMG_444_PACKED) {
        return ColorMatrixDraw(programs_, kRgbToYuv, frame, outputs.first()).Submit(geometry.frame()).Finish();
    }
    ZEL_TRY(RenderToTarget(ProgramId::kPackLuma, geometry.frame(), frame, outputs.first()));
    if (IsSemiPlanar(format_)) {
        const ProgramId program = format_ == ZEL_IMG_NV12 ? ProgramId::kPackUv : ProgramId::kPackVu;
        return RenderToTarget(program, geometry.frame(), frame, outputs.chroma());
    }
    // U and V share one chroma texture, each in its own half of the rows. RenderToTarget therefore
    // does not clear, as the draw of V would wipe out U.
    ZEL_TRY(RenderToTarget(ProgramId::kPackU, geometry.chromaHalf(0), frame, outputs.chroma()));
    return RenderToTarget(ProgramId::kPackV, geometry.chromaHalf(1), frame, outputs.chroma());
}

ZelStatus FrameTransfer::PackUploadedPlanes(const FrameGeometry& geometry) const {
    const OutputSets& outputs = resources_.outputs;
    if (format_ == ZEL_IMG_444_PACKED) {
        // The pixels are still YUV, so a plain copy replaces the colour matrix of PackFrame. It
        // needs frames[1] untouched since the upload.
        return DrawWithFrameGeometry(programs_[ProgramId::kCopy], geometry.frame(), packedUpload(), outputs.first());
    }
    const PlaneTextures& planes = resources_.planes;
    ZEL_TRY(RenderToTarget(ProgramId::kPackLuma, geometry.frame(), planes.luma, outputs.first()));
    if (IsSemiPlanar(format_)) {
        // One program serves NV12 and NV21, since the pairs leave in the order in which they came.
        return RenderToTarget(ProgramId::kRepackPairs, geometry.frame(), planes.pairs, outputs.chroma());
    }
    ZEL_TRY(RenderToTarget(ProgramId::kRepackU, geometry.chromaHalf(0), planes.u, outputs.chroma()));
    return RenderToTarget(ProgramId::kRepackV, geometry.chromaHalf(1), planes.v, outputs.chroma());
}

// Source and target texels differ in size: a planar output 1920 pixels wide is only 480 texels
// wide, four bytes to each. The programs are therefore given both sizes.
ZelStatus FrameTransfer::RenderToTarget(ProgramId id, const Geometry& geometry, const ZelDrawTexture& source,
                                        const ZelDrawTexture& target) const {
    return Draw(programs_[id], target)
        .Bind(Uniform::kSource, source)
        .Set(Uniform::kSourceTexel, TexelOf(source.size))
        .Set(Uniform::kTargetTexel, TexelOf(target.size))
        .Submit(geometry)
        .Finish();
}

}  // namespace zel::gpudraw
