// The textures from which finished frames are downloaded, and the fences that let video run one frame behind.
#pragma once

#include <array>

#include "gl/downloader.h"
#include "gl/fence.h"
#include "gpudraw/draw_mode.h"
#include "gpudraw/texture.h"

namespace zel::gpudraw {

// The packed planes need whole texels, also where a texture row holds two chroma rows.
constexpr Size PaddedSize(Size size) {
    return {(size.width + 7) & ~7, (size.height + 7) & ~7};
}

// Stills have one set, video two. gl/downloader.h describes the layout of the texels.
class OutputSets {
public:
    ~OutputSets() { DropPendingFrame(); }

    ZelStatus Create(Allocator& allocator, DrawMode mode, Size outputSize, ZelImageFormat format);

    // The current set's textures: of the luma or the packed pixels, and of the chroma.
    ZelDrawTexture first() const { return TargetOf(sets_[current_].first); }
    ZelDrawTexture chroma() const { return TargetOf(sets_[current_].chroma); }

    // Fences the frame in the current set, turns to the other set and waits for the GPU to finish that.
    // False when it holds no frame.
    bool SwapSets(const gl::FenceApi& fences);

    // Gives up the frame that waits for the next SwapSets.
    void DropPendingFrame();

    // Of the current set, which the GPU has finished.
    ZelStatus Download(const ZelImage& image);

private:
    struct Set {
        gl::SharedTexture first;
        gl::SharedTexture chroma;  // None for packed frames.
        gl::Fence fence;
    };

    static ZelDrawTexture TargetOf(const gl::SharedTexture& texture);

    std::array<Set, 2> sets_;
    int current_ = 0;
};

}  // namespace zel::gpudraw
