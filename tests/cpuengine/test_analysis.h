// An analysis engine driven through its operation table, and plain faces to show it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "common/image.h"
#include "cpuengine/cpuengine.h"
#include "photo/frame.h"
#include "support/counting_allocator.h"
#include "support/shipped_tuning.h"

namespace zel::test {

// Video is the absence of the still flag, so other flags can be added to either with a bitwise or.
inline constexpr uint32_t kVideo = 0;
inline constexpr uint32_t kStill = kCpuEngineStillMode;

// Owns an engine and its allocator for one test. Set levels and settings before Run; what the
// engine remembers carries over from one Run to the next, so a test that needs a clean start makes
// a new Analysis.
class Analysis {
public:
    Analysis(uint32_t flags, Size size = {640, 480}, const ZelTuningInterface& tuning = Tuning()) {
        ZelCpuEngine* engine = nullptr;
        // Expectations rather than assertions are used here and below, because a fatal assertion
        // returns without a value, which neither a constructor nor a function with a result
        // allows.
        EXPECT_EQ(ZelCpuEngineCreate(&allocator, flags, &tuning, &engine), ZEL_OK);
        engine_.reset(engine);
        EXPECT_EQ(engine->ops->SetPreviewSize(engine, size.width, size.height), ZEL_OK);
    }

    // Every face gets `levels`.
    CorrectionParams Run(const photo::Frame& frame, std::vector<CorrectionFace> faces = {}) {
        // Process takes one entry per face, parallel to the faces.
        const std::vector<FaceEffectLevels> allLevels(faces.size(), levels);
        const ZelImage image = frame.image();
        EXPECT_EQ(engine_->ops->Process(engine_.get(), &image, faces.size(), faces.data(), allLevels.data(), &settings),
                  ZEL_OK);
        CorrectionParams params;
        EXPECT_EQ(engine_->ops->GetParams(engine_.get(), &params), ZEL_OK);
        return params;
    }

    // The parameters are taken by value, so the caller's copy stays as it was and can be used for
    // another attempt.
    CorrectionParams WithIrises(const photo::Frame& frame, CorrectionParams params) {
        const ZelImage image = frame.image();
        EXPECT_EQ(engine_->ops->IrisDetection(engine_.get(), &image, &params), ZEL_OK);
        return params;
    }

    // Must stay declared before the engine, since members are destroyed in reverse order and the
    // engine was created with this allocator.
    CountingAllocator allocator;
    FaceEffectLevels levels;
    // The neutral temperature keeps a default run from asking for a colour change.
    CpuEngineSettings settings{.ctemp = kNeutralColorTemperature};

private:
    Component<ZelCpuEngine> engine_;
};

// Upright, without landmarks; its eyes are 2/5 of its side apart.
inline CorrectionFace PlainFace(uint32_t id, Point origin, int32_t side = 200) {
    // For a side of 200 at (100, 100) the eyes are 40 pixels wide, at columns 140 and 220 and row
    // 150.
    const auto eye = [&](int32_t left) { return Rect::At(origin + Point{left, side / 4}, {side / 5, side / 5}); };
    return {.id = id, .rect = Rect::At(origin, {side, side}), .eyes = {eye(side / 5), eye(3 * side / 5)}};
}

inline void Paint(photo::Frame& frame, const Rect& rect, Yuv color) {
    // There is no clipping, so the rectangle must lie inside the frame. Chroma is shared between
    // neighbouring pixels, so an odd edge also colours the pixel next to it.
    for (int y = rect.y; y < rect.bottom(); ++y) {
        for (int x = rect.x; x < rect.right(); ++x) {
            frame.Y(x, y) = color.y;
            frame.U(x, y) = color.u;
            frame.V(x, y) = color.v;
        }
    }
}

inline photo::Frame FlatFrame(Yuv color = {150, 110, 150}, Size size = {640, 480}) {
    photo::Frame frame(size.width, size.height, ZEL_IMG_I420);
    Paint(frame, Rect::Of(size), color);
    return frame;
}

// The face of Astronaut().
inline CorrectionFace AstronautBoxes() {
    // These coordinates fit the picture at 512 by 512, the size its tests give the engine.
    return {.id = 1, .rect = {176, 68, 98, 98}, .eyes = {{{193, 90, 22, 22}, {236, 92, 22, 22}}}};
}

}  // namespace zel::test
