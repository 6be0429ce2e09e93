// A frame's way into the GPU, from its planes to RGB, and its way out, into the layout that the downloaders read.
#pragma once

#include "gpudraw/draw.h"
#include "gpudraw/frame_geometry.h"
#include "gpudraw/resources.h"

namespace zel::gpudraw {

constexpr bool IsFrameFormat(ZelImageFormat format) {
    return format == ZEL_IMG_NV12 || format == ZEL_IMG_NV21 || format == ZEL_IMG_I420 || format == ZEL_IMG_YV12 ||
           format == ZEL_IMG_444_PACKED;
}

// Gives the program the uploaded planes of a 4:2:0 frame.
void BindPlanes(Draw& draw, const PlaneTextures& planes, ZelImageFormat format);

// Moves the frames of one format.
class FrameTransfer {
public:
    FrameTransfer(const ZelDrawShaderManager& programs, const Resources& resources, ZelImageFormat format)
        : programs_(programs), resources_(resources), format_(format) {}

    // The image is well formed and has the preview's size.
    ZelStatus UploadPlanes(const ZelImage& image) const;

    // Draws what was uploaded as RGB, at the target's size.
    ZelStatus ConvertToRgb(const ZelDrawTexture& target) const;

    // Both, into the first frame texture.
    ZelStatus UploadInputImage(const ZelImage& image) const;

    // Draws an RGB frame through the geometry into the current output set.
    ZelStatus PackFrame(const FrameGeometry& geometry, const ZelDrawTexture& frame) const;

    // The same for what was uploaded, which then never becomes RGB.
    ZelStatus PackUploadedPlanes(const FrameGeometry& geometry) const;

private:
    ZelDrawTexture packedUpload() const { return resources_.frames[1]; }
    ZelStatus RenderToTarget(ProgramId id, const Geometry& geometry, const ZelDrawTexture& source,
                             const ZelDrawTexture& target) const;

    const ZelDrawShaderManager& programs_;
    const Resources& resources_;
    ZelImageFormat format_;
};

}  // namespace zel::gpudraw
