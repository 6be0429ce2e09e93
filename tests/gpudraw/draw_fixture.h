// For tests at the drawing engine's own interface, with correction parameters made by hand.
#pragma once

#include "glsupport/gl_test.h"
#include "gpudraw/gpudraw.h"
#include "measures.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"
#include "support/shipped_tuning.h"

namespace zel::test {

// Neither side is a multiple of 8, nor is the height of the chroma planes even.
inline constexpr Portrait kSmallPortrait{.size = {202, 154}, .scale = 1.25};

// Parameters for the portrait's face that ask for nothing yet, and the effects to add to them.
struct Corrections : CorrectionParams {
    explicit Corrections(const Portrait& portrait = kSmallPortrait);

    Corrections& Curves();
    Corrections& UnderEyes();
    Corrections& LargeEyes();
    Corrections& Skin();
    Corrections& Tint();
    Corrections& Denoise();
    // The grid's inner nodes read this share of the width to their right.
    Corrections& Slimming(double shift = 0.03);

    Corrections& AllPasses() { return Curves().UnderEyes().LargeEyes().Skin().Tint().Denoise(); }
};

class DrawTest : public GlTest {
protected:
    using Engine = Component<ZelDrawEngine>;

    void SetUp() override;

    Engine Create(uint32_t flags, platform::NativeWindow* window = nullptr);
    // With both sizes and the format of `frame`.
    Engine CreateFor(const photo::Frame& frame, uint32_t flags, platform::NativeWindow* window = nullptr);
    static void Prepare(const Engine& engine, const photo::Frame& frame);

    // What one call of ProcessImage makes of a copy of the frame.
    static photo::Frame Process(const Engine& engine, photo::Frame frame, const CorrectionParams& params,
                                int32_t effect = 0, uint8_t strength = 255);
    // The same for video, whose frames come back one call later.
    static photo::Frame ProcessTwice(const Engine& engine, const photo::Frame& frame, const CorrectionParams& params);

    CountingAllocator allocator_;
    ZelTuningInterface tuning_ = Tuning();
    const photo::Picture picture_ = kSmallPortrait.Draw();
    const photo::Frame frame_{picture_};
};

}  // namespace zel::test
