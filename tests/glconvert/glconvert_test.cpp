/*
 * Sends a known picture through QzGlEngine and compares the image that comes back with the same
 * formula that made the picture. Picture() fills a plain or an external texture, Process converts
 * it into a blank CPU image, and ExpectPicture recomputes each pixel from its position, so a
 * shift, a flip or swapped channels show up. The engine works in the context that the fixture made
 * current, except in the test that gives it a window on a thread of its own. Create must come
 * before Process.
 */
#include "glconvert/glconvert.h"

#include <cstring>
#include <filesystem>
#include <thread>

#include "common/image.h"
#include "glsupport/gl_test.h"
#include "support/counting_allocator.h"

namespace zel {
namespace {

using Matrix = std::array<float, 16>;

constexpr Size kSize{36, 22};
constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Column by column, as GL stores matrices: it maps t to 1 - t, so 0.25 becomes 0.75, and leaves s
// alone.
constexpr Matrix kUpsideDown{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};  // What a camera usually gives.

constexpr uint32_t DownloaderFlags(uint32_t kind) {
    return kind << 20;
}

// All three stay within a byte for the whole of kSize: at the last pixel, (35, 21), they are 210,
// 210 and 250 - 140 - 63 = 47.
Rgb ColorAt(int x, int y) {
    return {static_cast<uint8_t>(6 * x), static_cast<uint8_t>(10 * y), static_cast<uint8_t>(250 - 4 * x - 3 * y)};
}

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < kSize.area(); ++i) {
        const Rgb color = ColorAt(i % kSize.width, i / kSize.width);
        rgba.insert(rgba.end(), {color.r, color.g, color.b, 255});
    }
    return rgba;
}

// `image` shows the picture, its top row first unless `flipped`.
void ExpectPicture(const ZelImage& image, bool flipped = false) {
    for (int i = 0; i < kSize.area(); ++i) {
        const int x = i % kSize.width, y = i / kSize.width;
        // Row 0 of a flipped image is compared with row 21 of the picture.
        const Rgb rgb = ColorAt(x, flipped ? kSize.height - 1 - y : y);
        const Yuv yuv = ToYuv(rgb);
        if (image.format == ZEL_IMG_I420) {
            const YuvChannels channels = ChannelsOf(image);
            ASSERT_NEAR(channels.y.At(x, y), yuv.y, 1);
            // Within such a block red changes by up to 6, green by 10 and blue by 7, so the mean
            // lies off the chroma of the single pixel compared here; hence the wider tolerance.
            ASSERT_NEAR(channels.u.At(x / 2, y / 2), yuv.u, 6);  // The mean of four pixels.
            ASSERT_NEAR(channels.v.At(x / 2, y / 2), yuv.v, 6);
            continue;
        }
        const auto expected =
            image.format == ZEL_IMG_RGBA ? std::array{rgb.r, rgb.g, rgb.b} : std::array{yuv.y, yuv.u, yuv.v};
        // The fourth byte of a pixel is not compared.
        for (int byte = 0; byte < 3; ++byte) ASSERT_NEAR(PlaneBytes(image, 0).At(4 * x + byte, y), expected[byte], 1);
    }
}

OwnedImage BlankImage(ZelImageFormat format, Size size = kSize) {
    OwnedImage image = std::move(*OwnedImage::Create(MallocAllocator(), format, size));
    // Cleared so that a conversion that writes nothing cannot pass on old contents.
    std::ranges::fill(image.bytes(), 0);
    return image;
}

class GlConvert : public test::GlTest {
protected:
    // Replaces the engine of an earlier call, which lives until the new one has been created. The
    // library for the cache is the test's own directory, so a second engine in one test can load
    // what the first has compiled.
    ZelStatus Create(uint32_t flags, platform::NativeWindow* window = nullptr) {
        std::strcpy(tuning_.Bin_File_Saving_Path, cacheDirectory().c_str());
        QzGlEngine* created = nullptr;
        const ZelStatus status = QzGlEngineCreate(&allocator_, window, flags, 0, 0, &tuning_, &created);
        // `created` starts as null, so a failure that leaves it alone also empties engine_.
        engine_.reset(created);
        return status;
    }

    // With the default matrix the image has the picture's top row first, with kIdentity its bottom
    // row.
    ZelStatus Process(GLuint texture, GLenum target, const ZelImage& image, const Matrix& matrix = kUpsideDown) {
        return engine_->ops->QzGlProcess(engine_.get(), matrix.data(), texture, target, &image);
    }

    void ExpectToConvert() {
        const gl::Texture texture = test::MakeTexture(kSize, GL_RGBA, Picture());
        const OwnedImage image = BlankImage(ZEL_IMG_RGBA);
        ASSERT_EQ(Process(texture.name(), GL_TEXTURE_2D, image.view()), ZEL_OK);
        ExpectPicture(image.view());
    }

    ZelTuningInterface tuning_{};
    test::CountingAllocator allocator_;
    // Declared last and so destroyed first, while the allocator that its memory came from still
    // exists.
    Component<QzGlEngine> engine_;
};

TEST_F(GlConvert, ConvertsBothKindsOfTextureThroughEveryDownloader) {
    const test::ExternalTexture external(kSize, Picture());
    const gl::Texture plain = test::MakeTexture(kSize, GL_RGBA, Picture());
    const std::pair<GLuint, GLenum> textures[] = {{external.name(), GL_TEXTURE_EXTERNAL_OES},
                                                  {plain.name(), GL_TEXTURE_2D}};
    for (const uint32_t kind : {0, 1, 2}) {
        ASSERT_EQ(Create(DownloaderFlags(kind)), ZEL_OK);
        for (const auto& [name, target] : textures) {
            for (const ZelImageFormat format : {ZEL_IMG_RGBA, ZEL_IMG_444_PACKED4, ZEL_IMG_I420}) {
                SCOPED_TRACE(testing::Message() << std::hex << kind << ' ' << target << ' ' << format);
                const OwnedImage image = BlankImage(format);
                ASSERT_EQ(Process(name, target, image.view()), ZEL_OK);
                ExpectPicture(image.view());
                // Writes into the same image again; a call that did nothing would leave the
                // upright picture and fail.
                ASSERT_EQ(Process(name, target, image.view(), kIdentity), ZEL_OK);
                ExpectPicture(image.view(), /*flipped=*/true);
            }
        }
    }
}

TEST_F(GlConvert, KeepsItsOutputUntilTheSizeChanges) {
    ASSERT_EQ(Create(DownloaderFlags(1)), ZEL_OK);
    EXPECT_EQ(engine_->ops->QzGlGetOutputTexture(engine_.get()), 0u);
    ExpectToConvert();
    const long requests = allocator_.requests();
    ExpectToConvert();
    // A second conversion of the same size and format must do without a single new allocation.
    EXPECT_EQ(allocator_.requests(), requests);
    EXPECT_EQ(test::ReadTexture(engine_->ops->QzGlGetOutputTexture(engine_.get()), kSize), Picture());

    const gl::Texture texture = test::MakeTexture(kSize, GL_RGBA, Picture());
    const OwnedImage half = BlankImage(ZEL_IMG_RGBA, {kSize.width / 2, kSize.height / 2});
    // The new size makes the engine ask for memory, and that request fails. The next call has to
    // recover from it on the same engine.
    allocator_.FailAt(0);
    EXPECT_EQ(Process(texture.name(), GL_TEXTURE_2D, half.view()), ZEL_NO_SYSTEM_RESOURCES);
    ASSERT_EQ(Process(texture.name(), GL_TEXTURE_2D, half.view()), ZEL_OK);
    // Pixel (10, 5) of the half-size image covers columns 20 and 21 of the picture, whose mean red
    // is 6 * 20.5 = 123.
    EXPECT_NEAR(PlaneBytes(half.view(), 0).At(4 * 10, 5), 6 * 20.5, 1);
}

TEST_F(GlConvert, RefusesWhatItCannotConvert) {
    const gl::Texture texture = test::MakeTexture(kSize, GL_RGBA, Picture());
    const OwnedImage rgba = BlankImage(ZEL_IMG_RGBA);
    // An unknown kind of downloader does not stop the creation; the first conversion reports it.
    ASSERT_EQ(Create(DownloaderFlags(5)), ZEL_OK);
    EXPECT_EQ(Process(texture.name(), GL_TEXTURE_2D, rgba.view()), ZEL_FAIL);

    ASSERT_EQ(Create(0), ZEL_OK);
    EXPECT_EQ(Process(texture.name(), GL_TEXTURE_CUBE_MAP, rgba.view()), ZEL_INVALID_ARG);
    EXPECT_EQ(Process(texture.name(), GL_TEXTURE_EXTERNAL_OES, rgba.view()), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(Process(texture.name(), GL_TEXTURE_2D, BlankImage(ZEL_IMG_NV12).view()), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(Process(texture.name(), GL_TEXTURE_2D, {ZEL_IMG_RGBA, 0, 8}), ZEL_NOT_SUPPORTED);
    // The braces leave the planes null, so this image has a valid size but no memory.
    EXPECT_EQ(Process(texture.name(), GL_TEXTURE_2D, {ZEL_IMG_RGBA, 8, 8}), ZEL_INVALID_ARG);
    EXPECT_EQ(engine_->ops->QzGlProcess(engine_.get(), kIdentity.data(), 0, GL_TEXTURE_2D, nullptr), ZEL_INVALID_ARG);
    // None of the refusals may harm the engine or leave a GL error, which TearDown would report.
    ExpectToConvert();

    QzGlEngine* none = nullptr;
    EXPECT_EQ(QzGlEngineCreate(&allocator_, nullptr, 0, 0, 0, nullptr, &none), ZEL_INVALID_ARG);
}

TEST_F(GlConvert, MakesItsOwnContextOnlyOnAWindow) {
    // A context is current on one thread only, so the fixture's does not count here and an engine
    // without a window has nothing to work in.
    std::thread([&] {
        EXPECT_EQ(Create(0), ZEL_FAIL);
        EXPECT_EQ(Create(kQzGlCalibration), ZEL_FAIL);
        // Both failed creations must have given back all they allocated.
        EXPECT_EQ(allocator_.liveBlocks(), 0);

        platform::NativeWindow window{64, 64};
        ASSERT_EQ(Create(0, &window), ZEL_OK);
        ExpectToConvert();
        // Destroyed on the thread where its context is current, which must leave this thread
        // without one.
        engine_.reset();
        EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
        eglReleaseThread();
    }).join();
}

TEST_F(GlConvert, CalibrationWritesTheCacheAndDoesNothingElse) {
    ASSERT_EQ(Create(kQzGlCalibration | DownloaderFlags(2)), ZEL_OK);
    EXPECT_EQ(Process(0, GL_TEXTURE_2D, BlankImage(ZEL_IMG_RGBA).view()), ZEL_NOT_SUPPORTED);

    if (!test::DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver gives no program binaries";
    EXPECT_TRUE(std::filesystem::exists(cacheDirectory() + "/qzglinfo.bin"));
    const int compiled = test::CompiledShaderCount();
    // Calibration ran with another downloader, yet this engine must find every program it needs in
    // the file.
    ASSERT_EQ(Create(0), ZEL_OK);
    EXPECT_EQ(test::CompiledShaderCount(), compiled);
    ExpectToConvert();
}

}  // namespace
}  // namespace zel
