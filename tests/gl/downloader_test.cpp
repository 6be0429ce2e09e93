/*
 * Checks that the different ways of copying a shared texture into memory give the same bytes. A
 * test fills a texture with noise, works out the expected image on the CPU from those bytes,
 * downloads into a frame and compares the two whole. The fixture runs each test once per
 * downloader kind and owns the allocator that the textures are made with. Refused images, locking
 * and failing allocations are covered as well.
 */
#include "gl/downloader.h"

#include <random>

#include "common/image.h"
#include "glsupport/gl_test.h"
#include "photo/frame.h"
#include "support/counting_allocator.h"

namespace zel::gl {
namespace {

using photo::Frame;

std::vector<uint8_t> RandomBytes(size_t count) {
    // Seeded with the count, so a texture of a given size holds the same noise in each run.
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// A shared texture full of noise.
struct Noise {
    SharedTexture texture;
    std::vector<uint8_t> bytes;
    int rowBytes = 0;

    // Takes a byte offset within the row, not a pixel: the green of three-byte pixel 2 is byte 7.
    uint8_t At(int byte, int row) const { return bytes[row * rowBytes + byte]; }
};

class Downloader : public test::GlTest, public testing::WithParamInterface<DownloaderKind> {
protected:
    Noise MakeNoise(Size size, ZelImageFormat format) {
        // The description is filled in just far enough to ask which GL format goes with the image
        // format.
        const GLenum textureFormat = DownloadSource{.format = format}.textureFormat();
        Noise noise;
        noise.rowBytes = size.width * TexelBytes(textureFormat);
        noise.bytes = RandomBytes(noise.rowBytes * size.height);
        noise.texture = std::move(*SharedTexture::Create(allocator_, GetParam(), size, format));
        glBindTexture(GL_TEXTURE_2D, noise.texture.name());
        UploadPixels(Rect::Of(size), textureFormat, noise.bytes.data(), noise.rowBytes);
        // The upload has to be complete before a download maps or reads the texture's memory.
        glFinish();
        return noise;
    }

    // A fixture member, so it outlives the textures that the test bodies create from it.
    test::CountingAllocator allocator_;
};

template <typename Visit>
void ForEachPixel(const Frame& frame, Visit visit) {
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) visit(x, y);
    }
}

// Frames are compared with their padding, which no download may touch.
TEST_P(Downloader, UnpacksEvery420LayoutAtAnyWidthAndStride) {
    constexpr Size kPadded = {24, 16};
    for (const ZelImageFormat format : {ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_I420, ZEL_IMG_YV12}) {
        // Each texel carries four bytes, so 6 texels hold a row of 24 luma samples.
        Noise luma = MakeNoise({kPadded.width / 4, kPadded.height}, format);
        Noise chroma = MakeNoise({kPadded.width / 4, kPadded.height / 2}, format);
        // The first case fills the textures exactly. The others are smaller, with widths that are
        // no multiple of 4 or 8 or with odd padding, so that rows need cutting and cannot be
        // copied as one block.
        for (const auto& [size, padding] :
             {std::pair{kPadded, 0}, {{20, 12}, 4}, {{20, 12}, 3}, {{22, 14}, 0}, {{18, 10}, 1}}) {
            Frame expected(size.width, size.height, format, padding);
            // Copied before the expected pixels are written, so both frames have the same padding
            // and it can be compared too.
            Frame frame = expected;
            ForEachPixel(expected, [&](int x, int y) {
                expected.Y(x, y) = luma.At(x, y);
                if (IsSemiPlanar(format)) {
                    // NV21 stores V before U. For x = 5 the pair starts at byte 4, so U is byte 5
                    // and V byte 4; in NV12 they change places.
                    const int uByte = format == ZEL_IMG_NV21;
                    expected.U(x, y) = chroma.At((x & ~1) + uByte, y / 2);
                    expected.V(x, y) = chroma.At((x & ~1) + 1 - uByte, y / 2);
                } else {
                    // A texture row holds two rows of a chroma plane side by side. For y = 6 the
                    // chroma row is 3, found in texture row 1, right half, which starts at byte
                    // 12.
                    const int byte = x / 2 + (y / 2 % 2) * kPadded.width / 2;
                    expected.U(x, y) = chroma.At(byte, y / 4);
                    // V starts below U, at row 4 of the texture. The expectation is the same for
                    // I420 and YV12, so the texture has U first even where the image has V first.
                    expected.V(x, y) = chroma.At(byte, kPadded.height / 4 + y / 4);
                }
            });
            // Each call must fill just its own plane; the comparison comes after both.
            EXPECT_EQ(luma.texture.Download(0, frame.image()), ZEL_OK);
            EXPECT_EQ(chroma.texture.Download(1, frame.image()), ZEL_OK);
            EXPECT_TRUE(frame == expected) << std::hex << format << std::dec << ", " << size.width << " + " << padding;
        }
    }
}

TEST_P(Downloader, ReadsThreeBytePixels) {
    // The texture is two pixels wider than the frame, so the end of each row has to be left out.
    Noise noise = MakeNoise({9, 5}, ZEL_IMG_444_PACKED);
    Frame expected(7, 5, ZEL_IMG_444_PACKED, 2);
    Frame frame = expected;
    ForEachPixel(expected, [&](int x, int y) {
        expected.Y(x, y) = noise.At(3 * x, y);
        expected.U(x, y) = noise.At(3 * x + 1, y);
        expected.V(x, y) = noise.At(3 * x + 2, y);
    });
    EXPECT_EQ(noise.texture.Download(0, frame.image()), ZEL_OK);
    EXPECT_TRUE(frame == expected);
}

TEST_P(Downloader, ReadsFourBytePixelsAsTheyAreOrIntoPlanes) {
    Noise noise = MakeNoise({6, 4}, ZEL_IMG_444_PACKED4);
    std::vector<uint8_t> rgba(noise.bytes.size());
    // The same four-byte texels may be asked for as RGBA, which returns them unchanged in rows of
    // 6 * 4 = 24 bytes.
    EXPECT_EQ(noise.texture.Download(0, {ZEL_IMG_RGBA, 6, 4, {{24, rgba.data()}}}), ZEL_OK);
    EXPECT_EQ(rgba, noise.bytes);

    Frame expected(6, 4, ZEL_IMG_I420, 1);
    Frame frame = expected;
    ForEachPixel(expected, [&](int x, int y) {
        // Chroma is the mean over a block of 2 by 2 pixels, rounded down: 1, 2, 2 and 2 give 7 / 4
        // = 1. The fourth component is not used.
        const auto mean = [&](int component) {
            const int byte = 4 * (x & ~1) + component;
            const int row = y & ~1;
            return (noise.At(byte, row) + noise.At(byte + 4, row) + noise.At(byte, row + 1) +
                    noise.At(byte + 4, row + 1)) /
                   4;
        };
        expected.Y(x, y) = noise.At(4 * x, y);
        expected.U(x, y) = mean(1);
        expected.V(x, y) = mean(2);
    });
    EXPECT_EQ(noise.texture.Download(0, frame.image()), ZEL_OK);
    EXPECT_TRUE(frame == expected);
}

TEST_P(Downloader, RefusesAnImageThatTheTextureCannotFill) {
    const struct {
        ZelImageFormat textureFormat;
        int plane;
        Frame frame;
    } cases[] = {
        {ZEL_IMG_NV21, 0, Frame(18, 4, ZEL_IMG_NV21)},  {ZEL_IMG_NV21, 0, Frame(16, 6, ZEL_IMG_NV21)},
        {ZEL_IMG_NV21, 1, Frame(16, 10, ZEL_IMG_NV21)}, {ZEL_IMG_I420, 1, Frame(16, 10, ZEL_IMG_I420)},
        {ZEL_IMG_NV21, 2, Frame(16, 4, ZEL_IMG_NV21)},  {ZEL_IMG_NV21, 0, Frame(16, 4, ZEL_IMG_NV12)},
        {ZEL_IMG_RGBA, 0, Frame(4, 4, ZEL_IMG_I420)},   {ZEL_IMG_444_PACKED, 0, Frame(5, 4, ZEL_IMG_444_PACKED)},
    };
    for (const auto& [textureFormat, plane, original] : cases) {
        const Frame frame = original;
        EXPECT_EQ(MakeNoise({4, 4}, textureFormat).texture.Download(plane, frame.image()), ZEL_INVALID_ARG);
        // The refusal must come before anything is written, so the frame is compared with its
        // source.
        EXPECT_TRUE(frame == original);
    }
}

TEST_P(Downloader, LocksTheTexelsForReadingAndWriting) {
    constexpr Size kSize = {5, 3};
    for (const ZelImageFormat format : {ZEL_IMG_NV21, ZEL_IMG_444_PACKED}) {
        // The texture name is 0 for now, because the texture's own format is taken from this
        // description first.
        DownloadSource source = {0, kSize, format, kDownloaderRead | kDownloaderWrite};
        const int texelBytes = TexelBytes(source.textureFormat());
        const Result<Texture> texture = CreateTexture(kSize, source.textureFormat(), GL_NEAREST);
        source.texture = texture->name();
        const Owned<TexDownloader> downloader = std::move(*CreateTextureDownloader(allocator_, GetParam(), source));
        // Green of the last pixel, column 4 of row 2. The stride counts texels, so it is
        // multiplied by their size, and it may exceed the width.
        const int lastGreen = (2 * downloader->stride() + 4) * texelBytes + 1;

        downloader->Lock(kDownloaderWrite)[lastGreen] = 77;
        downloader->Unlock();
        // The write has to be visible in the texture after Unlock. This copy is packed RGBA, so
        // the pixel's index is 2 * 5 + 4 = 14.
        EXPECT_EQ(test::ReadTexture(texture->name(), kSize)[14 * 4 + 1], 77);

        // Now the other direction: GL draws into the texture, and the lock must show the new
        // value, 0.2 * 255 = 51, and not the 77 written before.
        bindToFBO(downloader->framebuffer(), texture->name());
        glClearColor(0, 0.2f, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(downloader->Lock(kDownloaderRead)[lastGreen], 51);
        downloader->Unlock();

        // A downloader made for reading alone must answer a lock for writing with null.
        source.usage = kDownloaderRead;
        EXPECT_EQ((*CreateTextureDownloader(allocator_, GetParam(), source))->Lock(kDownloaderWrite), nullptr);
    }
}

TEST_P(Downloader, FailsCleanlyWithoutMemoryOrKind) {
    EXPECT_EQ(SharedTexture::Create(allocator_, DownloaderKindOf(0x500000), {4, 4}, ZEL_IMG_NV21).status(), ZEL_FAIL);
    // Each pass makes a later allocation fail, and the loop ends with the first pass in which none
    // did. The status is thus checked at each allocation that Create makes, and at last for
    // success.
    for (long request = 0; request == 0 || allocator_.hasFailed(); ++request) {
        allocator_.FailAt(request);
        const ZelStatus status = SharedTexture::Create(allocator_, GetParam(), {4, 4}, ZEL_IMG_444_PACKED4).status();
        EXPECT_EQ(status, allocator_.hasFailed() ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK);
    }
}

// All kinds share the same expectations, so a new kind is covered by adding it here.
INSTANTIATE_TEST_SUITE_P(Kinds, Downloader,
                         testing::Values(DownloaderKind::kGraphicBuffer, DownloaderKind::kPixelPackBuffer,
                                         DownloaderKind::kReadPixels));

}  // namespace
}  // namespace zel::gl
