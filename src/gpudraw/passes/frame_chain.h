// Where the frame is on its way through the passes.
#pragma once

#include <optional>
#include <utility>

#include "gpudraw/resources.h"

namespace zel::gpudraw {

// A pass draws from current() into scratch() and then calls Advance().
class FrameChain {
public:
    // The frame is in the first frame texture, unless one of the Start calls says otherwise.
    explicit FrameChain(const Resources& resources) : current_(resources.frames[0]), scratch_(resources.frames[1]) {}

    // The frame is the caller's texture, which is only ever read. A copy at the working size may come with it.
    void StartInTexture(const ZelDrawTexture& texture, const std::optional<ZelDrawTexture>& downscaled) {
        callersTexture_ = texture;
        downscaled_ = downscaled;
    }

    // The frame is only in the uploaded planes and in `downscaled`. None but the video skin pass can read it there.
    void StartInPlanes(ZelImageFormat format, const ZelDrawTexture& downscaled) {
        planesFormat_ = format;
        downscaled_ = downscaled;
    }

    const ZelDrawTexture& current() const { return callersTexture_ ? *callersTexture_ : current_; }
    const ZelDrawTexture& scratch() const { return scratch_; }

    bool inCallersTexture() const { return callersTexture_.has_value(); }
    ZelImageFormat planesFormat() const { return planesFormat_; }  // 0 unless the frame is in the planes.
    const std::optional<ZelDrawTexture>& downscaled() const { return downscaled_; }

    // The scratch texture holds the corrected frame.
    void Advance() {
        AdvanceUnchanged();
        ChangedInPlace();
    }

    // The current texture does.
    void ChangedInPlace() { downscaled_.reset(); }

    // The scratch texture holds a copy of the frame.
    void AdvanceUnchanged() {
        std::swap(current_, scratch_);
        callersTexture_.reset();
        planesFormat_ = 0;
    }

private:
    ZelDrawTexture current_;
    ZelDrawTexture scratch_;
    std::optional<ZelDrawTexture> callersTexture_;
    std::optional<ZelDrawTexture> downscaled_;
    ZelImageFormat planesFormat_ = 0;
};

}  // namespace zel::gpudraw
