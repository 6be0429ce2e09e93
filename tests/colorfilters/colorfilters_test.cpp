/*
 * Draws noise through the colour filter engine and compares the pixels with a reference worked out
 * on the CPU. The fixture creates an engine with effect 0 and two textures. Tests choose an effect
 * or table, call Apply, and let LargestError read a texture back and measure it against Trilinear.
 * Further tests cover YUV and strided images, refused arguments, and the program cache on disk.
 * Most comparisons allow an error of one or two, for rounding on the GPU.
 */
#include "colorfilters/colorfilters.h"

#include <cmath>
#include <fstream>
#include <random>

#include "colorfilters/lut.h"
#include "colorfilters/texture.h"
#include "common/image.h"
#include "glsupport/gl_test.h"
#include "support/counting_allocator.h"
#include "support/shipped_tuning.h"

namespace zel {
namespace {

using Bytes = std::vector<uint8_t>;

// Both sides are even, so the halved chroma planes of the YUV formats come out whole.
constexpr Size kSize{44, 30};

// The seed alone decides the bytes, so two calls with the same arguments give equal noise.
Bytes Noise(size_t count, uint32_t seed = 1) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Reference for the shader: mixes the eight table nodes around a colour. The table has 8 nodes per
// axis, with red running fastest, so the index is 64 * blue + 8 * green + red. A value of 128 lies
// at 3.51, between node 3 with a weight of 0.49 and node 4 with 0.51.
double Trilinear(const ColorTable& table, const uint8_t* rgb, int channel) {
    double sum = 0;
    for (int corner = 0; corner < 8; ++corner) {
        double weight = 1;
        int index = 0;
        for (int axis = 2; axis >= 0; --axis) {
            const double place = rgb[axis] * 7 / 255.0;
            // The lower node is capped at 6 so that the upper one exists. A value of 255 lies at 7
            // and gives its whole weight to node 7.
            const int node = std::min(static_cast<int>(place), 6) + (corner >> axis & 1);
            weight *= 1 - std::abs(place - node);
            index = index * 8 + node;
        }
        sum += weight * table[3 * index + channel];
    }
    return sum;
}

// An image with three bytes of noise behind each row, and none behind the last.
struct StridedImage {
    // The image points into the vectors of this same object. A copy would still point at the bytes
    // of the original, so the tests keep the object itself alive while they use its image.
    StridedImage(ZelImageFormat format, Size size) : image{format, size.width, size.height} {
        for (int plane = 0; plane < PlaneCountOf(format); ++plane) {
            const Size extent = PlaneExtent(format, size, plane);
            // A gray plane of 44 x 30 has a stride of 47 and 47 * 30 - 3 = 1407 bytes, so reading
            // past the end of the last row leaves the buffer. The seed depends on the plane alone,
            // which makes two images of one format and size identical.
            planes[plane] = Noise((extent.width + 3) * extent.height - 3, plane + 7);
            image.planes[plane] = {extent.width + 3, planes[plane].data()};
        }
    }

    std::array<Bytes, 3> planes;
    ZelImage image;
};

class ColorFilters : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_EQ(Create(0), ZEL_OK);
        input_ = test::MakeTexture(kSize, GL_RGBA, pixels_);
        // The output starts with different noise, so a draw that does nothing cannot pass for a
        // right result.
        output_ = test::MakeTexture(kSize, GL_RGBA, Noise(pixels_.size(), 2));
    }

    ZelStatus Create(int32_t effect) {
        // The old engine goes first, so a failed creation leaves the fixture without one, and
        // blocks counted afterwards cannot belong to a predecessor still in use.
        filter_.reset();
        CfEngine* created = nullptr;
        const ZelStatus status = CfCreate(&allocator_, effect, cacheDirectory().c_str(), &created);
        filter_.reset(created);
        return status;
    }

    ZelStatus SetEffect(int32_t effect) { return filter_->ops->_SetEffect(filter_.get(), effect); }

    ZelStatus Apply(const CfImage& input, const CfImage& output, uint8_t strength = 255, const CfImage* mask = nullptr,
                    int32_t invert = 0) {
        return filter_->ops->CfApply(filter_.get(), &input, mask, invert, strength, &output);
    }

    CfImage input() const { return CfImage::OfTexture(input_.name(), GL_RGBA, kSize); }
    CfImage output() const { return CfImage::OfTexture(output_.name(), GL_RGBA, kSize); }

    // How far `texture` is from the input moved towards the table, each pixel by weightOf(its index).
    template <typename WeightOf>
    double LargestError(const gl::Texture& texture, const ColorTable& table, WeightOf weightOf) const {
        // The comparison is with pixels_, not with the input texture, and so still holds after a
        // test has drawn over that texture. Alpha is left out.
        const Bytes result = test::ReadTexture(texture.name(), kSize);
        double largest = 0;
        for (size_t pixel = 0; pixel < result.size() / 4; ++pixel) {
            const uint8_t* rgb = &pixels_[4 * pixel];
            for (int channel = 0; channel < 3; ++channel) {
                const double expected = std::lerp(rgb[channel], Trilinear(table, rgb, channel), weightOf(pixel));
                largest = std::max(largest, std::abs(result[4 * pixel + channel] - expected));
            }
        }
        return largest;
    }

    static double Whole(size_t) { return 1; }
    static const ColorTable& Table(int effect) { return test::Tuning().colorFilters.lut_3D_effect[effect]; }

    const Bytes pixels_ = Noise(kSize.area() * 4);
    // Must outlive filter_, which is created from it; members are destroyed in reverse order.
    test::CountingAllocator allocator_;
    Component<CfEngine> filter_;
    gl::Texture input_;
    gl::Texture output_;
};

TEST_F(ColorFilters, IdentityChangesNoChannelByMoreThanOne) {
    ASSERT_EQ(Apply(input(), output()), ZEL_OK);
    // A weight of 0 makes the input itself the expected result, whatever the table holds.
    EXPECT_LE(LargestError(output_, Table(0), [](size_t) { return 0.0; }), 1);
}

TEST_F(ColorFilters, BuiltInEffectsInterpolateTheShippedTables) {
    for (int effect = 0; effect < kColorEffectCount; ++effect) {
        SCOPED_TRACE(effect);
        EXPECT_TRUE(std::ranges::equal(colorfilters::CfEffectLut(effect), Table(effect)));
        ASSERT_EQ(SetEffect(effect), ZEL_OK);
        ASSERT_EQ(Apply(input(), output()), ZEL_OK);
        EXPECT_LE(LargestError(output_, Table(effect), Whole), 2);
    }
}

TEST_F(ColorFilters, CustomTableIsCopiedWhateverThePixelStore) {
    // Pixel store settings belong to the caller. Taken over by the upload, a row length of 50 and
    // an alignment of 8 would make it read the table with gaps, so it has to work regardless and
    // leave the alignment at 8.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 50);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    ColorTable table;
    // Setting the same table twice and then another one shows that a repeated upload works and
    // that a new table replaces the old.
    for (const int effect : {7, 7, 11}) {
        table = Table(effect);
        ASSERT_EQ(filter_->ops->CfSetCustomLut(filter_.get(), table.data()), ZEL_OK);
        // Clearing the caller's array before drawing shows that the engine kept its own copy.
        table.fill(0);
        ASSERT_EQ(Apply(input(), output()), ZEL_OK);
        EXPECT_LE(LargestError(output_, Table(effect), Whole), 2);
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
}

TEST_F(ColorFilters, StrengthAndMaskBlendLinearly) {
    ASSERT_EQ(SetEffect(19), ZEL_OK);
    const StridedImage gray(ZEL_IMG_GRAY, kSize);
    const CfImage mask = CfImage::OfImage(gray.image);
    const auto maskAt = [&](size_t pixel) {
        // The mask has three bytes of noise behind its rows, so this goes through the plane's
        // stride and not through a plain pixel index.
        return LumaPlane(gray.image).At(pixel % kSize.width, pixel / kSize.width) / 255.0;
    };
    for (const uint8_t strength : {0, 100, 255}) {
        const double share = strength / 255.0;
        ASSERT_EQ(Apply(input(), output(), strength), ZEL_OK);
        // With a strength of 0 the input must come back exactly; 100 moves each pixel 100 / 255 =
        // 0.39 of the way to the table.
        EXPECT_LE(LargestError(output_, Table(19), [&](size_t) { return share; }), strength == 0 ? 0 : 2);
        ASSERT_EQ(Apply(input(), output(), strength, &mask), ZEL_OK);
        EXPECT_LE(LargestError(output_, Table(19), [&](size_t pixel) { return share * maskAt(pixel); }), 2);
        // Any value other than 0 inverts the mask, not just 1.
        ASSERT_EQ(Apply(input(), output(), strength, &mask, /*invert=*/5), ZEL_OK);
        EXPECT_LE(LargestError(output_, Table(19), [&](size_t pixel) { return share * (1 - maskAt(pixel)); }), 2);
    }
}

TEST_F(ColorFilters, DrawsInPlaceAndOnTheDefaultFramebuffer) {
    ASSERT_EQ(SetEffect(5), ZEL_OK);
    // Input and output are the same texture here. The result can still be checked, because pixels_
    // keeps the original colours.
    ASSERT_EQ(Apply(input(), input()), ZEL_OK);
    EXPECT_LE(LargestError(input_, Table(5), Whole), 2);

    Bytes pixel{10, 200, 90, 255};
    const CfImage dot = CfImage::OfImage({ZEL_IMG_RGBA, 1, 1, {{4, pixel.data()}}});
    // Texture name 0 stands for the default framebuffer. At a strength of 0 the dot must arrive
    // unchanged despite effect 5.
    ASSERT_EQ(Apply(dot, CfImage::OfTexture(0, GL_RGB, {1, 1}), 0), ZEL_OK);
    Bytes shown(4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::ReadPixels({0, 0, 1, 1}, shown.data(), 4);
    EXPECT_EQ(shown, pixel);
}

TEST_F(ColorFilters, YuvImagesGoToRgbAndBack) {
    for (const ZelImageFormat format : {ZEL_IMG_YUYV, ZEL_IMG_NV12, ZEL_IMG_NV21}) {
        SCOPED_TRACE(format);
        const StridedImage source(format, kSize);
        const YuvChannels from = ChannelsOf(source.image);
        for (const Channel<uint8_t>& channel : {from.y, from.u, from.v}) {  // Into the RGB cube.
            for (int i = 0; i < channel.size().area(); ++i) {
                uint8_t& sample = channel.At(i % channel.width, i / channel.width);
                // Squeezes the samples into 96 to 159. Chroma near the neutral 128 keeps the
                // colours away from the limits of RGB, where clipping would lose what the way back
                // needs.
                sample = 96 + sample / 4;
            }
        }
        ASSERT_EQ(Apply(CfImage::OfImage(source.image), output(), 0), ZEL_OK);
        const Bytes rgba = test::ReadTexture(output_.name(), kSize);
        for (int i = 0; i < kSize.area(); ++i) {
            // Two neighbouring pixels share a chroma sample in all three formats. Whether two rows
            // do as well depends on the format, which ChromaShiftY tells.
            const int x = i % kSize.width, y = i / kSize.width, row = y >> ChromaShiftY(format);
            const Rgb expected = ToRgb({from.y.At(x, y), from.u.At(x / 2, row), from.v.At(x / 2, row)});
            ASSERT_NEAR(rgba[4 * i], expected.r, 1);
            ASSERT_NEAR(rgba[4 * i + 1], expected.g, 1);
            ASSERT_NEAR(rgba[4 * i + 2], expected.b, 1);
        }

        const StridedImage result(format, kSize);  // With the same noise behind its rows.
        ASSERT_EQ(Apply(output(), CfImage::OfImage(result.image), 0), ZEL_OK);
        // Compares whole buffers, including the bytes behind the rows. Those started out equal in
        // both images, so a draw that wrote there would show.
        for (size_t plane = 0; plane < source.planes.size(); ++plane) {
            for (size_t i = 0; i < source.planes[plane].size(); ++i) {
                ASSERT_NEAR(result.planes[plane][i], source.planes[plane][i], 1) << plane << ", " << i;
            }
        }
    }
}

TEST_F(ColorFilters, GrayAndRgbaImagesOfOddWidthKeepTheirBytes) {
    constexpr Size kOdd{7, 5};
    for (const ZelImageFormat format : {ZEL_IMG_GRAY, ZEL_IMG_RGBA}) {
        const StridedImage source(format, kOdd);
        Bytes rgba(kOdd.area() * 4);
        // The result is packed, 28 bytes to a row, while the sources have three more bytes behind
        // each row.
        const ZelImage result{ZEL_IMG_RGBA, kOdd.width, kOdd.height, {{kOdd.width * 4, rgba.data()}}};
        ASSERT_EQ(Apply(CfImage::OfImage(source.image), CfImage::OfImage(result), 0), ZEL_OK);
        for (int i = 0; i < kOdd.area() * 4; ++i) {
            // For gray, four result bytes share a source byte, so byte 33 of the result, in row 1,
            // comes from column 1. For RGBA the columns match byte by byte. Alpha is expected to
            // be 255 even where the source held noise.
            const int column = i % (kOdd.width * 4) / (format == ZEL_IMG_GRAY ? 4 : 1);
            ASSERT_EQ(rgba[i], i % 4 == 3 ? 255 : PlaneBytes(source.image, 0).At(column, i / (kOdd.width * 4)));
        }
    }
}

TEST_F(ColorFilters, PlainTextureReadsBack) {
    // The planes are measured in bytes, so an RGBA row is four times as wide as the texture.
    const Size extent{kSize.width * 4, kSize.height};
    auto texture =
        colorfilters::CfTexture::CreateTexture2D(kSize, GL_RGBA, Plane<const uint8_t>::Packed(pixels_.data(), extent));
    ASSERT_TRUE(texture.ok());
    Bytes read(pixels_.size());
    const gl::Framebuffer framebuffer = gl::Framebuffer::Generate();
    EXPECT_EQ(texture->ReadTexture2DPixels(framebuffer.name(), Plane<uint8_t>::Packed(read.data(), extent)), ZEL_OK);
    // No filter is involved, so all four channels must match exactly.
    EXPECT_EQ(read, pixels_);
}

TEST_F(ColorFilters, RefusesWhatItCannotDrawAndStaysUsable) {
    const StridedImage planar(ZEL_IMG_I420, kSize), gray(ZEL_IMG_GRAY, kSize), narrow(ZEL_IMG_NV21, {42, 30});
    const StridedImage huge(ZEL_IMG_GRAY, {65535, 1});
    const gl::Texture volume = gl::GenerateTexture(GL_TEXTURE_3D, GL_LINEAR);
    // A type that is neither image nor texture. As an input it is an invalid argument, but as an
    // output it gives ZEL_FAIL.
    const CfImage unknown{.type = CF_IMAGE_TYPE{2}};
    const struct {
        CfImage input, output;
        ZelStatus status;
    } cases[] = {
        {CfImage::OfImage(planar.image), output(), ZEL_FMT_NOT_SUPPORTED},
        {input(), CfImage::OfImage(gray.image), ZEL_FMT_NOT_SUPPORTED},
        {CfImage::OfImage(narrow.image), output(), ZEL_INVALID_ARG},
        {input(), CfImage::OfImage(narrow.image), ZEL_INVALID_ARG},
        {input(), CfImage::OfImage({ZEL_IMG_RGBA, 8, 8}), ZEL_INVALID_ARG},
        {CfImage::OfImage(huge.image), output(), ZEL_INVALID_ARG},
        {CfImage::OfTexture(input_.name(), GL_ALPHA, kSize), output(), ZEL_NOT_SUPPORTED},
        {input(), CfImage::OfTexture(volume.name(), GL_RGB, kSize), ZEL_NOT_SUPPORTED},
        {unknown, output(), ZEL_INVALID_ARG},
        {input(), unknown, ZEL_FAIL},
    };
    for (const auto& refused : cases)
        EXPECT_EQ(Apply(refused.input, refused.output), refused.status) << &refused - cases;
    EXPECT_EQ(SetEffect(-1), ZEL_INVALID_ARG);
    // The refusals above must not have changed the engine: it still draws, and with effect 0
    // rather than the refused -1.
    EXPECT_EQ(Apply(input(), output()), ZEL_OK);
    EXPECT_LE(LargestError(output_, Table(0), Whole), 2);

    // Indices run from 0, so the count is the first one out of range. Create has released the old
    // engine by then, so a block still alive would be a leak.
    EXPECT_EQ(Create(kColorEffectCount), ZEL_INVALID_ARG);
    EXPECT_EQ(allocator_.liveBlocks(), 0);
}

TEST_F(ColorFilters, LoadsFromItsCacheAndRebuildsABrokenOne) {
    // The cache holds linked programs, so without binaries from the driver there is nothing to
    // load.
    if (!test::DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver gives no program binaries";

    const auto compilations = [&] {
        const int before = test::CompiledShaderCount();
        EXPECT_EQ(Create(3), ZEL_OK);
        // Drawing is part of the measurement, so shaders compiled as late as the first draw are
        // counted too.
        EXPECT_EQ(Apply(input(), output()), ZEL_OK);
        EXPECT_LE(LargestError(output_, Table(3), Whole), 2);
        return test::CompiledShaderCount() - before;
    };
    // SetUp has already created an engine with this cache directory, so even the first engine here
    // finds its programs stored.
    EXPECT_EQ(compilations(), 0);

    const std::string path = cacheDirectory() + "/color_filters_glinfo.bin";
    // Overwrites 100 bytes near the end and keeps the length. The temporary stream is closed at
    // the end of the statement, so the damage is on disk before the next engine reads the file.
    // That engine compiles its 24 shaders and stores them again, which the last call confirms.
    std::fstream(path).seekp(-200, std::ios::end) << std::string(100, 'x');
    EXPECT_EQ(compilations(), 24);
    EXPECT_EQ(compilations(), 0);
}

}  // namespace
}  // namespace zel
