// Small images for the tests of the drawing library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "common/correction_params.h"
#include "common/image.h"

namespace zel::test {

// An image in any format, with bytes after each row that nothing may touch.
class PaddedImage {
public:
    static constexpr uint8_t kPadding = 0xA5;

    PaddedImage(ZelImageFormat format, Size size, int padding = 3) : image_{format, size.width, size.height} {
        for (int i = 0; i < PlaneCountOf(format); ++i) {
            const Size extent = PlaneExtent(format, size, i);
            // The pixels start out with the padding value too. When planes_ grows, the inner
            // vectors move but their bytes stay in place, so pointers to earlier planes remain
            // valid.
            planes_.emplace_back((extent.width + padding) * extent.height, kPadding);
            image_.planes[i] = {extent.width + padding, planes_.back().data()};
        }
    }
    // Moving keeps the buffers where they are. Declaring it also rules out copying, which would
    // leave image_ pointing into the planes of another image.
    PaddedImage(PaddedImage&&) = default;

    static PaddedImage Noise(ZelImageFormat format, Size size, unsigned seed = 1) {
        PaddedImage image(format, size);
        std::minstd_rand random(seed);
        for (int i = 0; i < PlaneCountOf(format); ++i) {
            // Only the pixel bytes are drawn, so the padding keeps its value. Equal seeds give
            // equal images, which lets a test draw the original again.
            const Plane<uint8_t> bytes = PlaneBytes(image.view(), i);
            for (int y = 0; y < bytes.height; ++y)
                std::ranges::generate(bytes.RowSpan(y), [&] { return random() >> 8; });
        }
        return image;
    }

    static PaddedImage Flat(Size size, uint8_t value) {
        PaddedImage image(ZEL_IMG_GRAY, size);
        FillPlane(image.plane(), value);
        return image;
    }

    // A chroma sample takes the colour of the last of its pixels.
    template <typename Paint>
    static PaddedImage Painted(ZelImageFormat format, Size size, Paint colorAt) {
        PaddedImage image(format, size);
        const auto [luma, u, v] = image.channels();
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const Yuv color = colorAt(x, y);
                luma.At(x, y) = color.y;
                // With chroma halved both ways, the pixels from (2, 2) to (3, 3) write the same
                // sample (1, 1), and (3, 3) comes last.
                u.At(x >> ChromaShiftX(format), y >> ChromaShiftY(format)) = color.u;
                v.At(x >> ChromaShiftX(format), y >> ChromaShiftY(format)) = color.v;
            }
        }
        return image;
    }

    Yuv ColorAt(int x, int y) const { return YuvPixels(image_).At(x, y); }
    // Constness ends at the struct: the bytes behind its plane pointers can be written, and tests
    // hand const images to code that changes them.
    const ZelImage& view() const { return image_; }
    Plane<uint8_t> plane() const { return LumaPlane(image_); }
    YuvChannels channels() const { return ChannelsOf(image_); }

    // Includes the padding, so a stray write past a row makes two images differ. Format and size
    // are not compared.
    friend bool operator==(const PaddedImage& a, const PaddedImage& b) { return a.planes_ == b.planes_; }

private:
    std::vector<std::vector<uint8_t>> planes_;
    ZelImage image_;
};

inline constexpr ZelImageFormat kYuvLayouts[] = {ZEL_IMG_NV12,       ZEL_IMG_NV21, ZEL_IMG_I420, ZEL_IMG_422_PLANAR,
                                                 ZEL_IMG_444_PLANAR, ZEL_IMG_YUYV, ZEL_IMG_UYVY};

// Skin of this chroma at any luma, with a spread limit of 50.
inline SkinToneModel SkinModelAbout(int u, int v) {
    SkinToneModel model;
    // There is one row for each of luma, u and v, and its 1 marks the axis that the component
    // falls on. So u lies on axis 0 and v on axis 1, in line with the two means, and luma has axis
    // 2 to itself.
    model.axes = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    model.meanOnAxis0 = u;
    model.meanOnAxis1 = v;
    model.spreadLimit = 50;
    model.toneOffset = -2000;
    return model;
}

// Row by row.
inline std::vector<int> SamplesOf(Channel<const uint8_t> channel) {
    std::vector<int> samples;
    for (int y = 0; y < channel.height; ++y) {
        for (int x = 0; x < channel.width; ++x) samples.push_back(channel.At(x, y));
    }
    return samples;
}

inline std::vector<int> SamplesOf(Plane<const uint8_t> plane) {
    return SamplesOf(Channel<const uint8_t>::Of(plane));
}

// The values of `valueAt(x, y)`, row by row.
template <typename ValueAt>
std::vector<int> Tabulate(Size size, ValueAt valueAt) {
    // Uses the same order as SamplesOf, so the two can be compared directly. Values are kept as
    // int, so an expected value outside the byte range shows as a mismatch instead of wrapping
    // round.
    std::vector<int> samples;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) samples.push_back(valueAt(x, y));
    }
    return samples;
}

}  // namespace zel::test
