// ZelDrawProcessBuffer and ZelDrawProcessTexture, held against the picture that ProcessImage draws.
#include <thread>

#include "draw_fixture.h"
#include "gpudraw/matrix.h"

namespace zel::test {
namespace {

using gpudraw::Matrix;
using photo::Frame;
using photo::Picture;

// Square, so that it can be turned, and without padding.
constexpr Portrait kSquare{.size = {160, 160}, .scale = 1.25};

// What a camera gives with a texture whose first row is the top one.
constexpr Matrix kCameraMatrix = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};

// Packs the pixels row by row without padding, four bytes each with an opaque alpha.
std::vector<uint8_t> RgbaOf(const Picture& picture) {
    std::vector<uint8_t> rgba;
    for (const photo::Color pixel : picture.pixels) rgba.insert(rgba.end(), {pixel.r, pixel.g, pixel.b, 255});
    return rgba;
}

// The way back from RgbaOf, with alpha dropped: pixel 2 comes from bytes 8, 9 and 10. `rgba` must
// hold four bytes for each pixel of `size`.
Frame FrameOf(const std::vector<uint8_t>& rgba, Size size = kSquare.size) {
    Picture picture(size.width, size.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]};
    return Frame(picture);
}

// Draws the same square portrait by the image, buffer and texture calls. Buffer and texture
// results land in the one texture `output_`, so the helpers read it back at once, before another
// draw replaces it.
class SyncRoads : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // A GL texture must be made and deleted while its context is current, so this follows the
        // base set-up, and TearDown empties `output_` before the base tears down. It starts with
        // the uncorrected picture, which is what a draw that wrote nothing would read back.
        output_ = MakeTexture(kSquare.size, GL_RGBA, rgba_);
    }
    void TearDown() override {
        output_ = {};
        DrawTest::TearDown();
    }

    // No pass, each pass as the first to touch the frame, and all of them.
    static std::vector<Corrections> EachPass() {
        // Slimming is in every set, so even the first one, without any further pass, differs from
        // the input.
        const auto plain = [] { return Corrections(kSquare).Slimming(); };
        return {plain(),        plain().Denoise(), plain().Curves(),   plain().UnderEyes(), plain().LargeEyes(),
                plain().Skin(), plain().Tint(),    plain().AllPasses()};
    }

    Frame Expected(const Engine& reference, const CorrectionParams& params) const {
        Prepare(reference, square_);
        return ProcessTwice(reference, square_, params);
    }

    Frame DrawBuffer(const Engine& engine, const Frame& frame, const CorrectionParams& params) const {
        const ZelImage image = frame.image();
        EXPECT_EQ(engine->ops->ZelDrawProcessBuffer(engine.get(), &image, &params, output_.name(), 0, 0), ZEL_OK);
        return FrameOf(ReadTexture(output_.name(), kSquare.size));
    }

    // By default the camera matrix applies, with no downscaled copy (0) and effect 0. A failed
    // call is reported here, and the texture is still read back.
    Frame DrawTexture(const Engine& engine, GLuint texture, GLenum target, const CorrectionParams& params,
                      const Matrix& matrix = kCameraMatrix, GLuint downscaled = 0, int32_t effect = 0) const {
        EXPECT_EQ(engine->ops->ZelDrawProcessTexture(engine.get(), matrix.data(), texture, target, &params, downscaled,
                                                     output_.name(), effect, 255),
                  ZEL_OK);
        return FrameOf(ReadTexture(output_.name(), kSquare.size));
    }

    const Frame square_{kSquare.Draw()};
    // Built from `square_`, so it must be declared after it. Going through the frame's own picture
    // gives textures the pixels that the frame holds, including what its format has already
    // rounded.
    const std::vector<uint8_t> rgba_ = RgbaOf(square_.ToPicture());
    gl::Texture output_;
};

TEST_F(SyncRoads, BuffersAndTexturesGetEveryPass) {
    const gl::Texture plain = MakeTexture(kSquare.size, GL_RGBA, rgba_);
    const ExternalTexture external(kSquare.size, rgba_);
    // Runs all the sets without and with kDrawStill, with one engine for each road, so an engine
    // also has to cope with a change of passes between draws.
    for (const uint32_t mode : {0u, kDrawStill}) {
        const Engine reference = Create(kDrawInputImage | mode);
        const Engine buffers = Create(kDrawInputBuffer | mode);
        const Engine textures = Create(kDrawInputTexture | mode);
        int index = 0;
        for (const Corrections& params : EachPass()) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", pass " << index++);
            const Frame expected = Expected(reference, params);
            Prepare(buffers, square_);
            // 44 dB allows a mean squared luma error of about 2.6, which leaves room for rounding
            // on the different roads but not for a missing pass.
            EXPECT_GT(LumaPsnr(DrawBuffer(buffers, square_, params), expected), 44);

            Prepare(textures, square_);
            const Frame fromPlain = DrawTexture(textures, plain.name(), GL_TEXTURE_2D, params);
            EXPECT_GT(LumaPsnr(fromPlain, expected), 44);
            Prepare(textures, square_);
            // The external texture was made from the same bytes, so here the two results must be
            // equal, not merely close. Prepare comes again between the two draws of this engine.
            EXPECT_EQ(DrawTexture(textures, external.name(), GL_TEXTURE_EXTERNAL_OES, params), fromPlain);
        }
    }
    EXPECT_EQ(ReadTexture(plain.name(), kSquare.size), rgba_) << "the caller's texture is only read";
}

TEST_F(SyncRoads, TheTextureMatrixPlacesTheFrame) {
    // The matrix is stored by columns, with the shift in the last four values. It maps x to 1 - x,
    // so 0.25 reads from 0.75, and treats y as the camera matrix does. The two results should thus
    // differ by a left-to-right mirroring, which is undone before they are compared.
    constexpr Matrix kMirroring = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1};
    const gl::Texture texture = MakeTexture(kSquare.size, GL_RGBA, rgba_);
    const Engine engine = CreateFor(square_, kDrawInputTexture);
    for (const Corrections& params : {Corrections(kSquare).Slimming(), Corrections(kSquare).LargeEyes()}) {
        const Frame upright = DrawTexture(engine, texture.name(), GL_TEXTURE_2D, params);
        const Frame mirrored = DrawTexture(engine, texture.name(), GL_TEXTURE_2D, params, kMirroring);
        EXPECT_GT(LumaPsnr(Frame(photo::Mirror(mirrored.ToPicture())), upright), 44);
    }
    // All zeros, so it has no inverse and cannot place a frame.
    const Matrix singular{};
    const CorrectionParams params;
    EXPECT_EQ(engine->ops->ZelDrawProcessTexture(engine.get(), singular.data(), texture.name(), GL_TEXTURE_2D, &params,
                                                 0, output_.name(), 0, 0),
              ZEL_INVALID_ARG);
}

TEST_F(SyncRoads, TexturesTakeADownscaledCopyAndAColorEffect) {
    // Filled before the engine is created. With the same value in every entry, effect 5 must give
    // luma 50 whatever the picture holds.
    tuning_.colorFilters.lut_3D_effect[5].fill(50);
    const gl::Texture texture = MakeTexture(kSquare.size, GL_RGBA, rgba_);
    const gl::Texture noSkin = MakeTexture({80, 80}, GL_RGBA, RgbaOf(Picture(80, 80, {0, 0, 255})));
    const Engine engine = CreateFor(square_, kDrawInputTexture);
    const Corrections skin = Corrections(kSquare).Skin();
    // The half-size copy is plain blue, so Skin finds nothing to treat and the picture stays
    // nearly as it was. Without the copy, the same pass must change it visibly, to below 40 dB.
    EXPECT_GT(LumaPsnr(DrawTexture(engine, texture.name(), GL_TEXTURE_2D, skin, kCameraMatrix, noSkin.name()), square_),
              44);
    EXPECT_LT(LumaPsnr(DrawTexture(engine, texture.name(), GL_TEXTURE_2D, skin), square_), 40);
    EXPECT_EQ(DrawTexture(engine, texture.name(), GL_TEXTURE_2D, {}, kCameraMatrix, 0, 5).Y(80, 80), 50);
}

TEST_F(SyncRoads, TheOrientationTurnsABuffer) {
    const Engine engine = CreateFor(square_, kDrawInputBuffer);
    const Frame planar(square_.ToPicture(), ZEL_IMG_YV12);
    // For output column x of the top row, the source pixel is topLeft + x * right. In the third
    // case, column 7 must show source pixel (159, 7).
    const struct {
        int32_t mirror, orientation;
        Point topLeft;  // Where the output's corner comes from.
        Point right;    // And the step that its rows take.
    } cases[] = {
        {0, 0, {0, 0}, {1, 0}},
        {1, 0, {159, 0}, {-1, 0}},
        {2, kDrawTurnClockwise, {159, 0}, {0, 1}},
        {1, kDrawTurnClockwise, {0, 0}, {0, 1}},
        {0, kDrawTurnHalf, {159, 159}, {-1, 0}},
        {0, kDrawTurnCounterClockwise, {0, 159}, {0, -1}},
    };
    for (const auto& [mirror, orientation, topLeft, right] : cases) {
        // One engine goes through all the cases, so each setting must fully replace the one
        // before. The empty corrections leave the luma within 1 of the source, and a sample at
        // every seventh column tells the directions apart.
        engine->ops->ZelDrawSetOrientation(engine.get(), mirror, orientation);
        const Frame turned = DrawBuffer(engine, planar, {});
        for (int x = 0; x < kSquare.size.width; x += 7) {
            ASSERT_NEAR(turned.Y(x, 0), planar.Y(topLeft.x + x * right.x, topLeft.y + x * right.y), 1)
                << mirror << ' ' << orientation;
        }
    }
}

TEST_F(SyncRoads, AnEngineWithoutAContextDrawsIntoItsWindow) {
    const CorrectionParams params = Corrections(kSquare).Tint().Slimming();
    const Frame expected = Expected(Create(kDrawInputImage), params);
    // A GL context is current to one thread, so a new thread starts without one. Creation without
    // a window must therefore fail, while an engine given a window has to manage by itself. The
    // reference picture is drawn beforehand on the test's thread, and the immediate join keeps the
    // captured references valid.
    std::thread([&] {
        ZelDrawEngine* none = nullptr;
        EXPECT_EQ(ZelDrawEngineCreate(&allocator_, nullptr, kDrawInputBuffer, 0, 0, &tuning_, &none), ZEL_FAIL);

        // The window points into this memory, so it is declared before the engine and outlives it.
        std::vector<uint8_t> shown(rgba_.size());
        platform::NativeWindow window{kSquare.size.width, kSquare.size.height, shown.data()};
        const Engine engine = CreateFor(square_, kDrawInputBuffer, &window);
        const ZelImage image = square_.image();
        // This engine draws into its window: output texture 1 is refused and 0 is accepted.
        EXPECT_EQ(engine->ops->ZelDrawProcessBuffer(engine.get(), &image, &params, 1, 0, 0), ZEL_NOT_SUPPORTED);
        EXPECT_EQ(engine->ops->ZelDrawProcessBuffer(engine.get(), &image, &params, 0, 0, 0), ZEL_OK);
        EXPECT_GT(LumaPsnr(FrameOf(shown), expected), 44);
    }).join();
}

}  // namespace
}  // namespace zel::test
