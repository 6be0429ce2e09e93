/*
 * Builds correction parameters by hand and drives the drawing engine through its function table.
 * The constructor supplies one face, and the chained methods each add an effect to that same
 * object. An engine is created, then prepared with a frame's size and format, then given frames;
 * preparing again lets one engine serve another format.
 */
#include "draw_fixture.h"

#include <cmath>
#include <cstring>

namespace zel::test {

Corrections::Corrections(const Portrait& portrait) {
    // The engine returns frames untouched when analysed or needsCorrection is off, so both start
    // on.
    analysed = needsCorrection = hasFaces = true;
    faces.push_back(portrait.AnalysedFace());
    faceDetails = 0.55;
    imageDetails = 0.95;
    // Skin of any brightness whose chroma lies near hers.
    skinTone.axes = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    skinTone.meanOnAxis0 = 110;
    skinTone.meanOnAxis1 = 150;
    skinTone.spreadLimit = 50;
}

Corrections& Corrections::Curves() {
    lightStrength = colorStrength = 255;
    for (int level = 0; level < 256; ++level) {
        // An exponent below 1 lifts the middle and keeps both ends: 0 stays 0, 128 becomes 146,
        // 255 stays 255.
        faceLightCurve[level] = static_cast<uint8_t>(255 * std::pow(level / 255.0, 0.8));
        colorCurves[level] = {static_cast<uint8_t>(63 + level / 16), 63, 55};
    }
    return *this;
}

Corrections& Corrections::UnderEyes() {
    for (const Rect& eye : faces[0].eyes) {
        // Starts at the eye's middle and overhangs both sides: an eye 40 wide gets a box 60 wide
        // and 40 high, beginning 10 to its left.
        const Rect box{eye.x - eye.width / 4, eye.centre().y, eye.width * 3 / 2, eye.width};
        regions.push_back(
            {.meanLuma = 180,
             .corners = {{{box.x, box.y}, {box.right(), box.y}, {box.right(), box.bottom()}, {box.x, box.bottom()}}},
             .weight = 1,
             .level = 255});
    }
    return *this;
}

Corrections& Corrections::LargeEyes() {
    for (const Rect& eye : faces[0].eyes) circles.push_back({eye.centre(), eye.width * 3 / 4, 1, 255});
    return *this;
}

Corrections& Corrections::Skin() {
    levels[0].sksm = levels[0].threeDlk = 255;
    levels[0].skto = 128;
    return *this;
}

Corrections& Corrections::Tint() {
    ctemp = 200;
    return *this;
}

// On video this alone starts no pass, and the frame comes back unchanged in the same call.
Corrections& Corrections::Denoise() {
    dn = 255;
    return *this;
}

Corrections& Corrections::Slimming(double shift) {
    levels[0].slim = 255;
    gridCols = 14;
    gridRows = 10;
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridCols; ++column) {
            // The outer columns stay at 0 and 1 so the mesh still spans the full width; column 1
            // moves from 1/13, about 0.077, to 0.107 by default.
            const bool inner = column > 0 && column < gridCols - 1;
            gridX[row * gridCols + column] = column / (gridCols - 1.0) + (inner ? shift : 0);
            gridY[row * gridCols + column] = row / (gridRows - 1.0);
        }
    }
    return *this;
}

void DrawTest::SetUp() {
    GlTest::SetUp();
    std::strncpy(tuning_.Bin_File_Saving_Path, cacheDirectory().c_str(), sizeof tuning_.Bin_File_Saving_Path - 1);
}

DrawTest::Engine DrawTest::Create(uint32_t flags, platform::NativeWindow* window) {
    ZelDrawEngine* engine = nullptr;
    // Throws because callers use the engine at once. Changes to tuning_ must come before this
    // call.
    if (ZelDrawEngineCreate(&allocator_, window, flags, 0, 0, &tuning_, &engine) != ZEL_OK) {
        throw std::runtime_error("no drawing engine");
    }
    return Engine(engine);
}

DrawTest::Engine DrawTest::CreateFor(const photo::Frame& frame, uint32_t flags, platform::NativeWindow* window) {
    Engine engine = Create(flags, window);
    Prepare(engine, frame);
    return engine;
}

void DrawTest::Prepare(const Engine& engine, const photo::Frame& frame) {
    // Pausing also drops the skin map carried over from earlier frames.
    EXPECT_EQ(engine->ops->ZelDrawPause(engine.get()), ZEL_OK);
    EXPECT_EQ(engine->ops->setPreviewSize(engine.get(), frame.width(), frame.height()), ZEL_OK);
    EXPECT_EQ(engine->ops->setOutputSize(engine.get(), frame.width(), frame.height()), ZEL_OK);
    EXPECT_EQ(engine->ops->setImageFormat(engine.get(), frame.format()), ZEL_OK);
}

photo::Frame DrawTest::Process(const Engine& engine, photo::Frame frame, const CorrectionParams& params, int32_t effect,
                               uint8_t strength) {
    const ZelImage image = frame.image();
    EXPECT_EQ(engine->ops->ProcessImage(engine.get(), &image, &params, effect, strength), ZEL_OK);
    return frame;
}

photo::Frame DrawTest::ProcessTwice(const Engine& engine, const photo::Frame& frame, const CorrectionParams& params) {
    // This result is whatever frame was pending; the second call returns this one.
    Process(engine, frame, params);
    return Process(engine, frame, params);
}

}  // namespace zel::test
