/*
 * Sums up the colours in the middle of a face, together with their squares and cross products, so
 * that mean and covariance follow without a second look at the pixels. Sampling crops the face,
 * steps through the crop's columns, tests the chroma and adds the luma pixels that share it. Being
 * plain sums, the results of several faces can be added up and weighted.
 */
#include "cpuengine/skin/skin_sampling.h"

#include <algorithm>

#include "common/image.h"

namespace zel::cpuengine {
namespace {

// Both operators below run over this list; a sum missing here would not be added, and would come
// out of ScaledBy as 0.
constexpr std::array kSums = {&SkinSums::y,  &SkinSums::u,  &SkinSums::v,  &SkinSums::yy, &SkinSums::uu,
                              &SkinSums::vv, &SkinSums::yu, &SkinSums::yv, &SkinSums::uv, &SkinSums::count};

bool MayBeSkin(int32_t u, int32_t v) {
    const bool isBlue = u >= 169 && v >= 104 && v <= 152;
    const bool isGrey = u >= 119 && u <= 137 && v >= 119 && v <= 137;
    return !isBlue && !isGrey;
}

void AddSample(int32_t y, int32_t u, int32_t v, SkinSums& sums) {
    sums.y += y;
    sums.u += u;
    sums.v += v;
    sums.yy += y * y;
    sums.uu += u * u;
    sums.vv += v * v;
    sums.yu += y * u;
    sums.yv += y * v;
    sums.uv += u * v;
    ++sums.count;
}

}  // namespace

SkinSums& SkinSums::operator+=(const SkinSums& other) {
    for (const auto sum : kSums) this->*sum += other.*sum;
    return *this;
}

// The count shrinks with the sums, so the mean stays about the same while the weight against other
// sums changes. Fractions are cut off: a count of 5 at 0.5 becomes 2.
SkinSums SkinSums::ScaledBy(double factor) const {
    SkinSums scaled;
    for (const auto sum : kSums) scaled.*sum = static_cast<int64_t>(static_cast<double>(this->*sum) * factor);
    return scaled;
}

bool CanSampleSkin(ZelImageFormat format) {
    return format == ZEL_IMG_I420 || format == ZEL_IMG_NV12 || format == ZEL_IMG_422_PLANAR ||
           format == ZEL_IMG_444_PLANAR;
}

Rect SkinCrop(const Rect& face, Size imageSize) {
    const Rect middle = face.GrownBy(-(face.width / 6), -(face.height / 10));
    const int32_t x = std::max(middle.x, 0);
    const int32_t y = std::max(middle.y, 0);
    // Clearing the lowest bit keeps chroma blocks of two by two pixels whole. The sampling loop
    // relies on the even height when it reads the second row of a block.
    return {x & ~1, y & ~1, std::min(middle.width, imageSize.width - x) & ~1,
            std::min(middle.height, imageSize.height - y) & ~1};
}

SkinSums GetCovarianceMatrix_YUVPlanar(const ZelImage& image, const Rect& face, uint32_t step) {
    const Rect crop = SkinCrop(face, SizeOf(image));
    if (crop.empty()) return {};

    const YuvChannels channels = ChannelsOf(image);
    const int shiftX = ChromaShiftX(image.format);
    const int shiftY = ChromaShiftY(image.format);
    const int32_t rowsPerChroma = 1 << shiftY;
    SkinSums sums;
    int64_t column = 0;  // The stepping runs on from one row into the next.
    // Taking off the width carries the remainder over: with a width of 8 and a step of 3, one row
    // takes columns 0, 3 and 6 and the next 1, 4 and 7. A step wider than the crop skips whole
    // rows.
    for (int32_t y = crop.y; y < crop.bottom(); y += rowsPerChroma, column -= crop.width) {
        for (; column < crop.width; column += step) {
            const int32_t x = crop.x + static_cast<int32_t>(column);
            const int32_t u = channels.u.At(x >> shiftX, y >> shiftY);
            const int32_t v = channels.v.At(x >> shiftX, y >> shiftY);
            if (!MayBeSkin(u, v)) continue;
            // With chroma at half height, one chroma sample goes with two luma rows and adds two
            // to the count.
            for (int32_t row = y; row < y + rowsPerChroma; ++row) AddSample(channels.y.At(x, row), u, v, sums);
        }
    }
    return sums;
}

}  // namespace zel::cpuengine
